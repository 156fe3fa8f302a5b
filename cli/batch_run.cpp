#include "cli/batch_run.h"

#include "cli/terminal_host.h"
#include "engine/product.h"
#include "engine/run_conversion.h"
#include "settings/defaults.h"

#include <ostream>
#include <unordered_set>

namespace quorvane::cli {
namespace {

engine::ConversionSettings SettingsFor(const Options& options) {
    engine::ConversionSettings settings = settings::FirstStartSettings();
    settings.FileList = options.inputs;
    settings.OutFile = options.outFile;
    settings.Title = options.title;
    settings.FileAddCheck = options.join.value_or(settings.FileAddCheck);
    settings.AutoSepCheck = options.split;
    return settings;
}

void PrintPages(const std::vector<std::string>& pages, std::ostream& out) {
    std::unordered_set<std::string> printed;
    for (const std::string& page : pages)
        if (printed.insert(page).second)
            out << page << '\n';
    out << std::flush;
}

} // namespace

int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
             std::ostream& err, bool inIsTerminal, bool errIsTerminal) {
    ParsedOptions parsed = ParseOptions(arguments);
    if (!parsed.error.empty()) {
        err << "quorvane-convert: " << parsed.error << '\n';
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        out << UsageText();
        return 0;
    }
    if (options.version) {
        out << "quorvane-convert (" << engine::kProductName << ") " << engine::kVersionText
            << '\n';
        return 0;
    }

    TerminalHost host(options, {in, err, inIsTerminal, errIsTerminal});
    engine::RunResult result = engine::RunConversion(SettingsFor(options), host);
    if (result.outcome != engine::RunOutcome::Succeeded)
        return 1;
    PrintPages(result.OutFileList, out);
    return 0;
}

} // namespace quorvane::cli

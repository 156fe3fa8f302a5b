#include "cli/batch_run.h"

#include "archive/archive_layout.h"
#include "cli/settings_output.h"
#include "cli/terminal_host.h"
#include "cli/terminal_text.h"
#include "engine/interfaces/product.h"
#include "engine/run/run_conversion.h"
#include "search/search_index.h"
#include "settings/batch_settings.h"
#include "sources/file_text_sources.h"

#include <ostream>

namespace quorvane::cli {
namespace {

settings::BatchSettings SettingsSource(const Options& options) {
    if (options.noSettings)
        return settings::FirstStartBatchSettings();
    if (options.settingsFile)
        return settings::LoadBatchSettings(*options.settingsFile);
    return settings::LoadBatchSettings(std::nullopt);
}

// The choices of the command line that a settings file also keeps: each given one wins.
void OverrideFileChoices(const Options& options, engine::ConversionSettings& settings) {
    settings.FileAddCheck = options.join.value_or(settings.FileAddCheck);
    settings.InputCode = options.inputEncoding.value_or(settings.InputCode);
    settings.PageCode = options.pageEncoding.value_or(settings.PageCode);
    settings.PageForm = options.pageForm.value_or(settings.PageForm);
    settings.CharsetMeta = settings.CharsetMeta || options.charsetMeta;
    settings.MailMode = settings.MailMode || options.mail;
    settings.NavLinks = settings.NavLinks || options.navLinks;
    settings.TextLinks = settings.TextLinks || options.textLinks;
    settings.ThreadIndex = settings.ThreadIndex || options.threadIndex;
    settings.MailHeaders = options.mailHeaders.value_or(settings.MailHeaders);
    settings.IndexOrder = options.indexOrder.value_or(settings.IndexOrder);
    settings.SaveAttachments = options.saveAttachments.value_or(settings.SaveAttachments);
    settings.HideAddresses = settings.HideAddresses || options.hideAddresses;
    settings.SearchIndex = settings.SearchIndex || options.search;
}

// The settings of the file the options name (or the user's own, or none), with the choices
// of the command line applied. A warning about the file goes to `err`.
settings::BatchSettings ReadBatchSettings(const Options& options, std::ostream& err) {
    settings::BatchSettings batch = SettingsSource(options);
    if (!batch.warning.empty())
        err << "quorvane-convert: warning: " << batch.warning << '\n';
    OverrideFileChoices(options, batch.settings);
    return batch;
}

// What the command line adds to the settings: the texts, the page and the title, and
// splitting, none of which a settings file keeps.
engine::ConversionSettings SettingsFor(const Options& options, engine::ConversionSettings settings) {
    settings.FileList = options.inputs;
    settings.OutFile = options.outFile;
    settings.Title = options.title;
    settings.AutoSepCheck = options.split;
    return settings;
}

// The run lists each page once.
void PrintPages(const engine::PageList& pages, std::ostream& out, bool outIsTerminal) {
    for (const std::string& page : pages)
        out << (outIsTerminal ? EscapeControlCharacters(page) : page) << '\n';
    out << std::flush;
}

// Texts cut short by a refused overwrite are told even with -q: the run did not do all it was
// asked to.
void ReportCutShort(const std::vector<engine::CutShortText>& texts, std::ostream& err) {
    err << "quorvane-convert: " << texts.size()
        << (texts.size() == 1 ? " text was" : " texts were") << " not converted to the end: ";
    for (std::size_t i = 0; i < texts.size(); ++i)
        err << (i > 0 ? ", " : "") << texts[i].input << " (stopped at " << texts[i].page
            << ", not overwritten)";
    err << '\n' << std::flush;
}

int ExitStatusOf(const engine::RunResult& result, std::ostream& out, std::ostream& err,
                 bool outIsTerminal) {
    if (result.outcome != engine::RunOutcome::Succeeded) {
        // A run that failed part-way may have replaced pages already (its report says how far
        // it got): they are listed as a successful run lists its pages.
        PrintPages(result.OutFileList, out, outIsTerminal);
        if (result.failure && result.failure->kind == engine::RunFailure::Kind::Unasked)
            err << "quorvane-convert: cannot ask whether to overwrite " << result.failure->path
                << "; use --overwrite=yes or --overwrite=no\n"
                << std::flush;
        return 1;
    }
    PrintPages(result.OutFileList, out, outIsTerminal);
    if (result.cutShort.empty())
        return 0;
    ReportCutShort(result.cutShort, err);
    return 3;
}

} // namespace

int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
             std::ostream& err, bool inIsTerminal, bool errIsTerminal, bool outIsTerminal) {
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

    settings::BatchSettings batch = ReadBatchSettings(options, err);
    if (!batch.error.empty()) {
        err << "quorvane-convert: " << batch.error << '\n';
        return 2;
    }
    if (options.printSettings || options.saveSettingsFile)
        return ShowSettings(options, batch, out, err, outIsTerminal);
    TerminalHost host(options, {in, err, inIsTerminal, errIsTerminal});
    sources::FileTextSources texts;
    engine::RunEnvironment environment;
    environment.sources = &texts;
    archive::ArchiveLayout mail;
    environment.mail = &mail;
    environment.decodeThreads = options.jobs.value_or(0);
    const engine::ConversionSettings settings = SettingsFor(options, std::move(batch.settings));
    std::unique_ptr<search::SearchIndexBuilder> searchIndex = search::SearchIndexFor(settings);
    environment.pageTexts = searchIndex.get();
    engine::RunResult result = engine::RunConversion(settings, host, environment);
    return ExitStatusOf(result, out, err, outIsTerminal);
}

} // namespace quorvane::cli

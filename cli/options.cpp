#include "cli/options.h"

#include <array>
#include <string_view>

namespace quorvane::cli {
namespace {

enum class Id {
    Output,
    Title,
    Join,
    NoJoin,
    Split,
    Settings,
    NoSettings,
    PrintSettings,
    Overwrite,
    Quiet,
    Help,
    Version,
};

struct OptionSpec {
    Id id;
    char shortName; // 0 when there is none
    std::string_view longName;
    bool takesValue;
};

constexpr std::array<OptionSpec, 12> kOptions{{
    {Id::Output, 'o', "output", true},
    {Id::Title, 't', "title", true},
    {Id::Join, 0, "join", false},
    {Id::NoJoin, 0, "no-join", false},
    {Id::Split, 0, "split", false},
    {Id::Settings, 0, "settings", true},
    {Id::NoSettings, 0, "no-settings", false},
    {Id::PrintSettings, 0, "print-settings", false},
    {Id::Overwrite, 0, "overwrite", true},
    {Id::Quiet, 'q', "quiet", false},
    {Id::Help, 'h', "help", false},
    {Id::Version, 0, "version", false},
}};

const OptionSpec* FindLong(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.longName == name)
            return &spec;
    return nullptr;
}

const OptionSpec* FindShort(char name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.shortName != 0 && spec.shortName == name)
            return &spec;
    return nullptr;
}

// Applies one option; returns an error text or "".
std::string Apply(Options& options, const OptionSpec& spec, const std::string& value) {
    switch (spec.id) {
    case Id::Output:
        options.outFile = value;
        break;
    case Id::Title:
        options.title = value;
        break;
    case Id::Join:
        options.join = true;
        break;
    case Id::NoJoin:
        options.join = false;
        break;
    case Id::Split:
        options.split = true;
        break;
    case Id::Settings:
        options.settingsFile = value;
        break;
    case Id::NoSettings:
        options.noSettings = true;
        break;
    case Id::PrintSettings:
        options.printSettings = true;
        break;
    case Id::Overwrite:
        if (value == "ask")
            options.overwrite = OverwriteAnswer::Ask;
        else if (value == "yes")
            options.overwrite = OverwriteAnswer::Yes;
        else if (value == "no")
            options.overwrite = OverwriteAnswer::No;
        else
            return "invalid argument '" + value + "' for '--overwrite' (use ask, yes or no)";
        break;
    case Id::Quiet:
        options.quiet = true;
        break;
    case Id::Help:
        options.help = true;
        break;
    case Id::Version:
        options.version = true;
        break;
    }
    return "";
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : args_(arguments) {}

    ParsedOptions Run() {
        ParsedOptions parsed;
        while (next_ < args_.size() && parsed.error.empty()) {
            const std::string& arg = args_[next_++];
            if (arg == "--") {
                while (next_ < args_.size())
                    parsed.options.inputs.push_back(args_[next_++]);
            } else if (arg.rfind("--", 0) == 0) {
                parsed.error = ParseLong(parsed.options, arg.substr(2));
            } else if (arg.size() > 1 && arg[0] == '-') {
                parsed.error = ParseShortGroup(parsed.options, arg.substr(1));
            } else {
                parsed.options.inputs.push_back(arg);
            }
        }
        if (parsed.error.empty())
            parsed.error = CheckComplete(parsed.options);
        return parsed;
    }

private:
    std::string ParseLong(Options& options, const std::string& text) {
        std::size_t equals = text.find('=');
        std::string name = text.substr(0, equals);
        const OptionSpec* spec = FindLong(name);
        if (!spec)
            return "unrecognized option '--" + name + "'";
        if (!spec->takesValue) {
            if (equals != std::string::npos)
                return "option '--" + name + "' doesn't allow an argument";
            return Apply(options, *spec, "");
        }
        if (equals != std::string::npos)
            return Apply(options, *spec, text.substr(equals + 1));
        if (next_ == args_.size())
            return "option '--" + name + "' requires an argument";
        return Apply(options, *spec, args_[next_++]);
    }

    std::string ParseShortGroup(Options& options, const std::string& group) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            const OptionSpec* spec = FindShort(group[i]);
            if (!spec)
                return std::string("invalid option -- '") + group[i] + "'";
            if (!spec->takesValue) {
                if (std::string error = Apply(options, *spec, ""); !error.empty())
                    return error;
                continue;
            }
            if (i + 1 < group.size())
                return Apply(options, *spec, group.substr(i + 1));
            if (next_ == args_.size())
                return std::string("option requires an argument -- '") + group[i] + "'";
            return Apply(options, *spec, args_[next_++]);
        }
        return "";
    }

    static std::string CheckComplete(const Options& options) {
        if (options.help || options.version)
            return "";
        if (options.settingsFile && options.noSettings)
            return "--settings and --no-settings cannot be used together";
        if (options.settingsFile && options.settingsFile->empty())
            return "--settings needs a file name";
        if (options.printSettings)
            return "";
        if (options.outFile.empty())
            return "no output file: give the main page with -o FILE";
        if (options.inputs.empty())
            return "no input files";
        return "";
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

} // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    return Parser(arguments).Run();
}

std::string UsageText() {
    return "Usage: quorvane-convert [OPTIONS] -o OUTFILE INPUT...\n"
           "Converts text files and mail archives (code page 932) into HTML pages.\n"
           "\n"
           "  -o, --output FILE         the main page; required\n"
           "  -t, --title TEXT          the page title (default: empty)\n"
           "      --join | --no-join    join several inputs into the main page, or write one\n"
           "                            page per input under an index (default: join)\n"
           "      --split               split texts at marker lines into child pages\n"
           "      --settings FILE       read the settings from FILE (default: the user's\n"
           "                            settings file, ~/.config/Quorvane/Quorvane.INI)\n"
           "      --no-settings         use the first-start settings\n"
           "      --print-settings      print the settings a run would use, and exit\n"
           "      --overwrite=ask|yes|no  whether to overwrite existing child pages\n"
           "                            (default: ask; with no terminal on stdin the run\n"
           "                            stops at the question as a failure, and the pages\n"
           "                            it was writing stay as they were)\n"
           "  -q, --quiet               no progress, no notices\n"
           "  -h, --help                show this help and exit\n"
           "      --version             show the version and exit\n"
           "\n"
           "Prints every page written, the main page first. Each page replaces the old one\n"
           "only when it is complete; an interrupted or failed run leaves the main page as\n"
           "it was. A second run into a folder that a run is writing to fails at once.\n"
           "\n"
           "Exit status: 0 when the pages were written; 1 when the run was refused or\n"
           "failed, also when it had to ask about overwriting a page with no terminal to\n"
           "ask on; 2 for a usage error; 3 when the pages were written but a text was cut\n"
           "short because a child page was not overwritten (--overwrite=no, or answered\n"
           "No), which is told on stderr even with -q; 130 or 143 when interrupted by\n"
           "SIGINT or SIGTERM.\n";
}

} // namespace quorvane::cli

/*
 * Turns the command-line arguments of a batch run into an Options value, or into a one-line error
 * in the style of getopt_long. kOptions maps each option to its short and long spelling and says
 * whether it takes a value. Parser walks the arguments once: each option is looked up, then handed
 * with its value to Apply, which sets the field of Options or passes the value to a Choose
 * function that checks it. The first error ends the walk. Only a command line without errors gets
 * the final check for the options a run needs. UsageText is the help text and is not read by the
 * parser.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quorvane::cli {
namespace {

// One tag for each entry of kOptions; Apply switches on it. A new option needs a tag here, an
// entry in kOptions (whose size is written out) and a case in Apply.
enum class Id {
    Output,
    Title,
    Join,
    NoJoin,
    Split,
    Settings,
    NoSettings,
    PrintSettings,
    SaveSettings,
    Overwrite,
    InputEncoding,
    PageEncoding,
    CharsetMeta,
    Mail,
    NavLinks,
    TextLinks,
    PageForm,
    ThreadIndex,
    MailHeaders,
    IndexOrder,
    Attachments,
    NoAttachments,
    HideAddresses,
    Search,
    Jobs,
    Quiet,
    Help,
    Version,
};

// One row of the option table: FindLong and FindShort return a pointer into kOptions, so the rows
// must stay in static storage.
struct OptionSpec {
    Id id;
    char shortName; // 0 when there is none
    std::string_view longName;
    bool takesValue;
};

// The 28 entries match the 28 tags of Id one to one. Only -o, -t, -q and -h have short names. An
// option with takesValue gets its value after "=", as the next argument, or as the rest of a short
// group.
constexpr std::array<OptionSpec, 28> kOptions{{
    {Id::Output, 'o', "output", true},
    {Id::Title, 't', "title", true},
    {Id::Join, 0, "join", false},
    {Id::NoJoin, 0, "no-join", false},
    {Id::Split, 0, "split", false},
    {Id::Settings, 0, "settings", true},
    {Id::NoSettings, 0, "no-settings", false},
    {Id::PrintSettings, 0, "print-settings", false},
    {Id::SaveSettings, 0, "save-settings", true},
    {Id::Overwrite, 0, "overwrite", true},
    {Id::InputEncoding, 0, "input-encoding", true},
    {Id::PageEncoding, 0, "page-encoding", true},
    {Id::CharsetMeta, 0, "charset-meta", false},
    {Id::Mail, 0, "mail", false},
    {Id::NavLinks, 0, "nav-links", false},
    {Id::TextLinks, 0, "text-links", false},
    {Id::PageForm, 0, "page-form", true},
    {Id::ThreadIndex, 0, "thread-index", false},
    {Id::MailHeaders, 0, "mail-headers", true},
    {Id::IndexOrder, 0, "index-order", true},
    {Id::Attachments, 0, "attachments", false},
    {Id::NoAttachments, 0, "no-attachments", false},
    {Id::HideAddresses, 0, "hide-addresses", false},
    {Id::Search, 0, "search", false},
    {Id::Jobs, 0, "jobs", true},
    {Id::Quiet, 'q', "quiet", false},
    {Id::Help, 'h', "help", false},
    {Id::Version, 0, "version", false},
}};

// Matches only the whole name, so "--out" is unrecognized rather than taken as an abbreviation of
// --output. Text after "=" is cut off by ParseLong before this call.
const OptionSpec* FindLong(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.longName == name)
            return &spec;
    return nullptr;
}

// The shortName != 0 test keeps a NUL character in a group from matching the options that have no
// short name.
const OptionSpec* FindShort(char name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.shortName != 0 && spec.shortName == name)
            return &spec;
    return nullptr;
}

// The values an option with a fixed set of values accepts, spelt exactly so.
template <typename Value> struct NamedValue {
    std::string_view name;
    Value value;
};

// The order of each table is the order its names are listed in Choose's error text.
constexpr NamedValue<OverwriteAnswer> kOverwriteAnswers[] = {
    {"ask", OverwriteAnswer::Ask}, {"yes", OverwriteAnswer::Yes}, {"no", OverwriteAnswer::No}};
constexpr NamedValue<engine::InputEncoding> kInputEncodings[] = {
    {"auto", engine::InputEncoding::Auto},    {"cp932", engine::InputEncoding::Cp932},
    {"euc-jp", engine::InputEncoding::EucJp}, {"iso-2022-jp", engine::InputEncoding::Iso2022Jp},
    {"utf-8", engine::InputEncoding::Utf8},   {"utf-16", engine::InputEncoding::Utf16}};
constexpr NamedValue<engine::PageEncoding> kPageEncodings[] = {
    {"shift_jis", engine::PageEncoding::ShiftJis}, {"utf-8", engine::PageEncoding::Utf8}};
constexpr NamedValue<engine::PageFormKind> kPageForms[] = {
    {"classic", engine::PageFormKind::Classic}, {"html5", engine::PageFormKind::Html5}};
constexpr NamedValue<engine::IndexOrderKind> kIndexOrders[] = {
    {"archive", engine::IndexOrderKind::Archive},
    {"date", engine::IndexOrderKind::Date},
    {"date-desc", engine::IndexOrderKind::DateDescending}};

// Sets `target` to the value named `value`, or explains which values `option` takes:
//   "invalid argument 'maybe' for '--overwrite' (use ask, yes or no)"
template <typename Value, std::size_t N, typename Target>
std::string Choose(const NamedValue<Value> (&values)[N], std::string_view option,
                   const std::string& value, Target& target) {
    // The first exact match wins and the function returns "", which leaves the caller's error
    // empty.
    for (const NamedValue<Value>& named : values) {
        if (named.name == value) {
            target = named.value;
            return "";
        }
    }
    // Joins the names as a sentence: the first with no separator, the last with " or ", the rest
    // with ", ". With 3 names that gives "ask, yes or no"; with 2 it gives "classic or html5".
    std::string names;
    for (std::size_t i = 0; i < N; ++i)
        names.append(i == 0 ? "" : i + 1 == N ? " or " : ", ").append(values[i].name);
    return "invalid argument '" + value + "' for '--" + std::string(option) + "' (use " + names +
           ")";
}

// A header's name as a message writes it: printable ASCII but the colon (RFC 5322).
bool IsHeaderName(std::string_view name) {
    // A negative or high char fails the range test whether char is signed or not, so every
    // non-ASCII byte is refused, as are blanks and control characters.
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return c > ' ' && c < 0x7F && c != ':'; });
}

// Sets `target` to a list of header names separated by commas, blanks around a name allowed
// ("From, To"), or explains what a name may hold. An empty list is a list: no header shows.
std::string ChooseHeaders(std::string_view option, const std::string& value,
                          std::optional<std::string>& target) {
    // An empty value skips the loop and is stored as the empty list. Otherwise each name between
    // commas is checked. The loop ends once start passes the end: for "From, To", start goes 0, 5,
    // 9, and the string has size 8.
    for (std::size_t start = 0; start <= value.size() && !value.empty();) {
        // When no comma is left, find returns npos and min clamps it to the size, so the last name
        // runs to the end of the value.
        std::size_t comma = std::min(value.find(',', start), value.size());
        std::string_view name = std::string_view(value).substr(start, comma - start);
        const std::size_t first = name.find_first_not_of(" \t");
        // Trims blanks and tabs at both ends. A name of only blanks becomes empty and fails
        // IsHeaderName, just as an empty name does. So "From,,To" and "From," are both refused.
        name = first == std::string_view::npos
                   ? std::string_view()
                   : name.substr(first, name.find_last_not_of(" \t") - first + 1);
        if (!IsHeaderName(name))
            return "invalid argument '" + value + "' for '--" + std::string(option) +
                   "' (use header names separated by commas, such as From,To,Cc,Date,Subject)";
        start = comma + 1;
    }
    // The value is stored as typed, with its blanks, not as the trimmed names.
    target = value;
    return "";
}

// The most threads --jobs takes: far beyond any processor count, and low enough that a typing
// slip is told rather than run.
constexpr unsigned kMostJobs = 1024;

// Sets `target` to a number of threads from 1 to kMostJobs, written in decimal digits, or
// explains what the option takes.
std::string ChooseJobs(std::string_view option, const std::string& value,
                       std::optional<unsigned>& target) {
    // At most 4 digits are allowed, so jobs stays under 10000 and the multiply cannot overflow. A
    // non-digit still adds to jobs, but valid stays false and the result is thrown away. "0012" is
    // taken as 12; "0" and "1025" are refused by the range test.
    unsigned jobs = 0;
    bool valid = !value.empty() && value.size() <= 4;
    for (char c : value) {
        valid = valid && c >= '0' && c <= '9';
        jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    }
    if (!valid || jobs < 1 || jobs > kMostJobs)
        return "invalid argument '" + value + "' for '--" + std::string(option) +
               "' (use a number of threads from 1 to " + std::to_string(kMostJobs) + ")";
    target = jobs;
    return "";
}

// Applies one option; returns an error text or "".
std::string Apply(Options& options, const OptionSpec& spec, const std::string& value) {
    // A flag sets its field and breaks to return "". A valued option that Choose checks returns
    // Choose's result. A repeated option overwrites the earlier one, so "--join --no-join" leaves
    // join false and the last -o wins.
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
    case Id::SaveSettings:
        options.saveSettingsFile = value;
        break;
    case Id::Overwrite:
        return Choose(kOverwriteAnswers, spec.longName, value, options.overwrite);
    case Id::InputEncoding:
        return Choose(kInputEncodings, spec.longName, value, options.inputEncoding);
    case Id::PageEncoding:
        return Choose(kPageEncodings, spec.longName, value, options.pageEncoding);
    case Id::CharsetMeta:
        options.charsetMeta = true;
        break;
    case Id::Mail:
        options.mail = true;
        break;
    case Id::NavLinks:
        options.navLinks = true;
        break;
    case Id::TextLinks:
        options.textLinks = true;
        break;
    case Id::PageForm:
        return Choose(kPageForms, spec.longName, value, options.pageForm);
    case Id::ThreadIndex:
        options.threadIndex = true;
        break;
    case Id::MailHeaders:
        return ChooseHeaders(spec.longName, value, options.mailHeaders);
    case Id::IndexOrder:
        return Choose(kIndexOrders, spec.longName, value, options.indexOrder);
    // --attachments and --no-attachments share one optional field, so the one given last counts.
    // With neither, the settings keep their own choice.
    case Id::Attachments:
        options.saveAttachments = true;
        break;
    case Id::NoAttachments:
        options.saveAttachments = false;
        break;
    case Id::HideAddresses:
        options.hideAddresses = true;
        break;
    case Id::Search:
        options.search = true;
        break;
    case Id::Jobs:
        return ChooseJobs(spec.longName, value, options.jobs);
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

// Holds a reference to the argument list and an index into it. ParseLong and ParseShortGroup
// advance that index when they take the next argument as a value, so an option's value is never
// also read as an input. A Parser must not outlive the vector it was given.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : args_(arguments) {}

    ParsedOptions Run() {
        ParsedOptions parsed;
        // Stops at the first error, so the options after it are not read and that error is the one
        // reported.
        while (next_ < args_.size() && parsed.error.empty()) {
            const std::string& arg = args_[next_++];
            // Everything after "--" is an input, even text that starts with "-".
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
        // The check for a complete command line runs only when every argument parsed, so a bad
        // option is never hidden behind "no input files".
        if (parsed.error.empty())
            parsed.error = CheckComplete(parsed.options);
        return parsed;
    }

private:
    // `text` has the leading "--" already removed. When there is no "=", substr(0, npos) keeps the
    // whole text as the name.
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
        // Without "=", the next argument is taken as the value whatever it holds: "--title -q"
        // gives the title "-q" and does not set quiet.
        if (next_ == args_.size())
            return "option '--" + name + "' requires an argument";
        return Apply(options, *spec, args_[next_++]);
    }

    // Walks the letters left to right and applies each flag. The first letter that takes a value
    // ends the group: "-oFILE" takes the rest of the group as the value, and "-qo FILE" takes the
    // next argument. A bad letter ends the parse, even after the earlier letters were applied.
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

    // The order of the checks sets which message is shown. --help and --version skip every check.
    // Conflicts and empty settings names are checked next. A run that only prints or saves
    // settings needs no -o and no input. An empty value such as "--output=" ends up as "no output
    // file".
    static std::string CheckComplete(const Options& options) {
        if (options.help || options.version)
            return "";
        if (options.settingsFile && options.noSettings)
            return "--settings and --no-settings cannot be used together";
        if (options.settingsFile && options.settingsFile->empty())
            return "--settings needs a file name";
        if (options.saveSettingsFile && options.saveSettingsFile->empty())
            return "--save-settings needs a file name";
        if (options.printSettings || options.saveSettingsFile)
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

// A Parser is built and run for each call, so no state is kept between calls.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    return Parser(arguments).Run();
}

// The option names and value lists here must be kept in step with kOptions and the value tables by
// hand, since nothing derives one from the other.
std::string UsageText() {
    return "Usage: quorvane-convert [OPTIONS] -o OUTFILE INPUT...\n"
           "Converts Japanese text files and mail archives into HTML pages.\n"
           "\n"
           "  -o, --output FILE         the main page; required\n"
           "  -t, --title TEXT          the page title (default: empty)\n"
           "      --join | --no-join    join several inputs into the main page, or write one\n"
           "                            page per input under an index (default: join)\n"
           "      --split               split texts at marker lines into child pages\n"
           "      --settings FILE       read the settings from FILE, which must exist\n"
           "                            (default: ~/.config/Quorvane/Quorvane.INI, if any)\n"
           "      --no-settings         use the first-start settings\n"
           "      --print-settings      show the settings a run would use, to read (UTF-8;\n"
           "                            control characters as \\xNN on a terminal); exit\n"
           "      --save-settings FILE  save them as a settings file (code page 932) to use\n"
           "                            with --settings or in the window; exit\n"
           "      --overwrite=ask|yes|no  whether to overwrite existing child pages\n"
           "                            (default: ask; with no terminal on stdin the run\n"
           "                            stops at the question as a failure, and the pages\n"
           "                            it was writing stay as they were)\n"
           "  -q, --quiet               no progress, no notices\n"
           "  -h, --help                show this help and exit\n"
           "      --version             show the version and exit\n"
           "\n"
           "Encodings, mail and page options; each overrides the settings file's choice. With\n"
           "their defaults, code page 932 text gives the same pages as ever.\n"
           "      --input-encoding=auto|cp932|euc-jp|iso-2022-jp|utf-8|utf-16\n"
           "                            the encoding of the texts read (inputs, header and\n"
           "                            footer files); auto (the default) tells UTF-16 and\n"
           "                            UTF-8 by a byte order mark, then ISO-2022-JP, UTF-8\n"
           "                            and EUC-JP by their bytes, and reads anything else\n"
           "                            as cp932, unchanged\n"
           "      --page-encoding=shift_jis|utf-8  the encoding of the pages written\n"
           "                            (default: shift_jis)\n"
           "      --charset-meta        declare the charset in every page (UTF-8 pages\n"
           "                            always do)\n"
           "      --mail                read each input as mail (an mbox archive or one\n"
           "                            message), headers and bodies decoded; with --split,\n"
           "                            one message a child page\n"
           "      --nav-links           links on child pages to the previous and next one\n"
           "                            and back to their row of the index\n"
           "      --text-links          URLs and mail addresses in the text become links\n"
           "      --page-form=classic|html5  pages as ever, or HTML5 with a style sheet\n"
           "                            (default: classic)\n"
           "      --thread-index        with --mail and --split, a page of the messages by\n"
           "                            thread beside the index page\n"
           "      --mail-headers=LIST   with --mail, the headers each message shows, names\n"
           "                            separated by commas\n"
           "                            (default: From,To,Cc,Date,Subject)\n"
           "      --index-order=archive|date|date-desc\n"
           "                            with --mail and --split, the order of the index,\n"
           "                            the thread page and the links between the\n"
           "                            messages' pages (default: archive)\n"
           "      --attachments | --no-attachments  with --mail, save attachments beside the\n"
           "                            pages under NAME-files/ and link them, or only list\n"
           "                            them (default: save)\n"
           "      --hide-addresses      with --mail, show mail addresses without their\n"
           "                            domain (taro@...) and link none of them\n"
           "      --search              a search page NAME-search.htm beside a page that\n"
           "                            holds an index (with --split, or one page per\n"
           "                            input), and a search box on the index; it works\n"
           "                            from a local folder too, with JavaScript\n"
           "      --jobs=N              with --mail, decode messages on N threads, the one\n"
           "                            that writes the pages among them (1 to 1024); the\n"
           "                            pages are the same for every N (default: as many\n"
           "                            as the processors the program may use)\n"
           "\n"
           "Prints every page written, the main page first. Each page replaces the old one\n"
           "only when it is complete; an interrupted or failed run leaves the main page as\n"
           "it was. A second run into a folder that a run is writing to fails at once. A\n"
           "settings file in UTF-8 with a byte order mark or in UTF-16 is read, with a\n"
           "warning.\n"
           "\n"
           "Exit status: 0 when the pages were written; 1 when the run was refused or\n"
           "failed, also when it had to ask about overwriting a page with no terminal to\n"
           "ask on, or when standard output could not be written; 2 for a usage error or a\n"
           "settings file that cannot be read; 3 when the pages were written but a text\n"
           "was cut short because a child page was not overwritten (--overwrite=no, or\n"
           "answered No), which is told on stderr even with -q; 130 or 143 when\n"
           "interrupted by SIGINT or SIGTERM.\n";
}

} // namespace quorvane::cli

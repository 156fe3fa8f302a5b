#include "cli/options.h"

#include <gtest/gtest.h>

namespace quorvane::cli {
namespace {

using Args = std::vector<std::string>;

// Checks ParseOptions, which turns a list of argument strings into a ParsedOptions holding the
// Options read and an error string that is empty on success. The tests cover the getopt_long
// spellings accepted, each setting's value or its unset state, the range allowed for --jobs, and
// the exact one-line message for each kind of bad input. An unset choice is an empty optional or
// false, which keeps the settings file's choice. Most cases end with "-o o a", so the required
// output and input are present and only the option under test can produce an error.
TEST(ParseOptions, AcceptsTheGetoptLongForms) {
    const struct {
        const char* why;
        Args args;
        std::string outFile;
        Args inputs;
    } cases[] = {
        {"options after inputs", {"a.txt", "-o", "out.htm", "b.txt"}, "out.htm", {"a.txt", "b.txt"}},
        {"attached short value", {"-oout.htm", "a.txt"}, "out.htm", {"a.txt"}},
        {"long value after =", {"--output=out.htm", "a.txt"}, "out.htm", {"a.txt"}},
        {"long value as next argument", {"--output", "out.htm", "a.txt"}, "out.htm", {"a.txt"}},
        {"grouped short options", {"-qo", "out.htm", "a.txt"}, "out.htm", {"a.txt"}},
        {"-- ends the options", {"-o", "out.htm", "--", "-q", "--split"}, "out.htm",
         {"-q", "--split"}},
        {"a lone dash is an input", {"-o", "out.htm", "-"}, "out.htm", {"-"}},
        {"a value may begin with a dash", {"-o", "-odd.htm", "a"}, "-odd.htm", {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ParsedOptions parsed = ParseOptions(c.args);
        // An empty error means the parse succeeded; only then are the fields compared.
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.outFile, c.outFile);
        EXPECT_EQ(parsed.options.inputs, c.inputs);
    }
}

// One parse sets every plain switch and value at once, so no setting can be overlooked.
TEST(ParseOptions, ReadsEverySetting) {
    ParsedOptions parsed = ParseOptions({"-t", "日記", "--no-join", "--split", "--no-settings",
                                         "--overwrite=yes", "-q", "-o", "o", "a"});
    ASSERT_EQ(parsed.error, "");
    const Options& o = parsed.options;
    // The title passes through as given, its UTF-8 bytes unchanged.
    EXPECT_EQ(o.title, "日記");
    EXPECT_EQ(o.join, false);
    EXPECT_TRUE(o.split && o.noSettings && o.quiet);
    EXPECT_EQ(o.overwrite, OverwriteAnswer::Yes);
    // With both switches given the later one wins, here --join after --no-join.
    EXPECT_EQ(ParseOptions({"--no-join", "--join", "-o", "o", "a"}).options.join, true)
        << "the last of --join and --no-join counts";
    // join is an optional, so with neither switch given it holds no value rather than false.
    EXPECT_FALSE(ParseOptions({"-o", "o", "a"}).options.join.has_value());
    // --overwrite also takes its value as the next argument.
    EXPECT_EQ(ParseOptions({"--overwrite", "no", "-o", "o", "a"}).options.overwrite,
              OverwriteAnswer::No);
}

TEST(ParseOptions, ReadsTheEncodingMailAndPageOptions) {
    using engine::InputEncoding;
    ParsedOptions none = ParseOptions({"-o", "o", "a"});
    // Not given, each of these tests false: the optionals are empty and the flags are off.
    EXPECT_FALSE(none.options.inputEncoding || none.options.pageEncoding || none.options.pageForm)
        << "unset keeps the settings file's choice";
    EXPECT_FALSE(none.options.charsetMeta || none.options.mail || none.options.navLinks ||
                 none.options.textLinks || none.options.threadIndex);

    // Every accepted --input-encoding name in the one lowercase spelling ParseOptions takes, since
    // "UTF-8" is refused in the error test below.
    const std::pair<const char*, InputEncoding> encodings[] = {
        {"auto", InputEncoding::Auto},    {"cp932", InputEncoding::Cp932},
        {"euc-jp", InputEncoding::EucJp}, {"iso-2022-jp", InputEncoding::Iso2022Jp},
        {"utf-8", InputEncoding::Utf8},   {"utf-16", InputEncoding::Utf16}};
    for (auto [name, encoding] : encodings) {
        SCOPED_TRACE(name);
        ParsedOptions parsed =
            ParseOptions({std::string("--input-encoding=") + name, "-o", "o", "a"});
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.inputEncoding, encoding);
    }

    // All the page and mail switches at once; here --page-encoding takes its value as the next
    // argument.
    ParsedOptions all =
        ParseOptions({"--page-encoding", "utf-8", "--charset-meta", "--mail", "--nav-links",
                      "--text-links", "--page-form=html5", "--thread-index", "-o", "o", "a"});
    ASSERT_EQ(all.error, "");
    EXPECT_EQ(all.options.pageEncoding, engine::PageEncoding::Utf8);
    EXPECT_EQ(all.options.pageForm, engine::PageFormKind::Html5);
    EXPECT_TRUE(all.options.charsetMeta && all.options.mail && all.options.navLinks &&
                all.options.textLinks && all.options.threadIndex);
    // The other value of each choice: shift_jis as the page encoding, with classic accepted as the
    // page form in the same parse.
    EXPECT_EQ(ParseOptions({"--page-encoding=shift_jis", "--page-form=classic", "-o", "o", "a"})
                  .options.pageEncoding,
              engine::PageEncoding::ShiftJis);
}

TEST(ParseOptions, ReadsTheMailAndSearchOptions) {
    ParsedOptions none = ParseOptions({"-o", "o", "a"});
    EXPECT_FALSE(none.options.mailHeaders || none.options.indexOrder ||
                 none.options.saveAttachments)
        << "unset keeps the settings file's choice";
    EXPECT_FALSE(none.options.hideAddresses || none.options.search);

    // The three --index-order values and the kinds they map to.
    const std::pair<const char*, engine::IndexOrderKind> orders[] = {
        {"archive", engine::IndexOrderKind::Archive},
        {"date", engine::IndexOrderKind::Date},
        {"date-desc", engine::IndexOrderKind::DateDescending}};
    for (auto [name, order] : orders) {
        SCOPED_TRACE(name);
        ParsedOptions parsed = ParseOptions({std::string("--index-order=") + name, "-o", "o", "a"});
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.indexOrder, order);
    }

    // mailHeaders keeps the text exactly as given, blanks and tabs around names included, and an
    // empty list is a set value distinct from unset; the pair of attachment switches works like
    // --join, the last one counting.
    const struct {
        const char* why;
        Args args;
        std::optional<std::string> headers;
        std::optional<bool> attachments;
    } cases[] = {
        {"a list as given", {"--mail-headers=Subject,From"}, "Subject,From", std::nullopt},
        {"blanks around names", {"--mail-headers", " X-Mailer ,\tDate"}, " X-Mailer ,\tDate",
         std::nullopt},
        {"no header at all", {"--mail-headers="}, "", std::nullopt},
        {"attachments saved", {"--attachments"}, std::nullopt, true},
        {"the last of the pair counts", {"--attachments", "--no-attachments"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Args args = c.args;
        // Appends the required output and input after each case's own arguments.
        args.insert(args.end(), {"-o", "o", "a"});
        ParsedOptions parsed = ParseOptions(args);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.mailHeaders, c.headers);
        EXPECT_EQ(parsed.options.saveAttachments, c.attachments);
    }

    ParsedOptions switches = ParseOptions({"--hide-addresses", "--search", "-o", "o", "a"});
    EXPECT_TRUE(switches.options.hideAddresses && switches.options.search);
}

// jobs is an optional unsigned that stays empty when the option is not given.
TEST(ParseOptions, JobsTakesANumberOfThreads) {
    EXPECT_FALSE(ParseOptions({"-o", "o", "a"}).options.jobs) << "unset: every processor";
    const struct {
        const char* value;
        std::optional<unsigned> jobs; // none: refused
    } cases[] = {
        {"1", 1u},           {"8", 8u},          {"1024", 1024u},   {"0007", 7u},
        {"0", std::nullopt}, {"1025", std::nullopt}, {"99999", std::nullopt},
        {"", std::nullopt},  {"-2", std::nullopt},  {"2x", std::nullopt}, {" 2", std::nullopt},
    };
    // 1 to 1024 are taken, leading zeros too ("0007" gives 7); zero, more than 1024, an empty
    // value, a sign, trailing text and a leading blank are refused and leave jobs empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ParsedOptions parsed = ParseOptions({std::string("--jobs=") + c.value, "-o", "o", "a"});
        EXPECT_EQ(parsed.options.jobs, c.jobs);
        // The message quotes the value as typed, so an empty value shows as ''.
        EXPECT_EQ(parsed.error, c.jobs ? ""
                                       : "invalid argument '" + std::string(c.value) +
                                             "' for '--jobs' (use a number of threads from 1 "
                                             "to 1024)");
    }
    // --jobs also takes its value as a separate argument.
    EXPECT_EQ(ParseOptions({"--jobs", "3", "-o", "o", "a"}).options.jobs, 3u);
}

// Unknown options, missing values and values given to switches use getopt_long's wording; a
// refused value is followed by the choices accepted; the rest cover output, inputs and settings
// files. "--out" shows that a prefix of "--output" is not taken as an abbreviation.
TEST(ParseOptions, ExplainsWhatIsWrongInOneLine) {
    const struct {
        const char* why;
        Args args;
        std::string error;
    } cases[] = {
        {"unknown long option", {"--bogus", "-o", "o", "a"}, "unrecognized option '--bogus'"},
        {"no abbreviations", {"--out", "o", "a"}, "unrecognized option '--out'"},
        {"unknown short option", {"-x", "-o", "o", "a"}, "invalid option -- 'x'"},
        {"missing short value", {"a", "-o"}, "option requires an argument -- 'o'"},
        {"missing long value", {"a", "--title"}, "option '--title' requires an argument"},
        {"value on a switch", {"--split=1", "-o", "o", "a"},
         "option '--split' doesn't allow an argument"},
        {"bad overwrite answer", {"--overwrite=maybe", "-o", "o", "a"},
         "invalid argument 'maybe' for '--overwrite' (use ask, yes or no)"},
        {"unknown input encoding", {"--input-encoding=latin1", "-o", "o", "a"},
         "invalid argument 'latin1' for '--input-encoding' (use auto, cp932, euc-jp, "
         "iso-2022-jp, utf-8 or utf-16)"},
        {"encoding names are spelt as listed", {"--input-encoding=UTF-8", "-o", "o", "a"},
         "invalid argument 'UTF-8' for '--input-encoding' (use auto, cp932, euc-jp, "
         "iso-2022-jp, utf-8 or utf-16)"},
        {"an empty encoding", {"--page-encoding=", "-o", "o", "a"},
         "invalid argument '' for '--page-encoding' (use shift_jis or utf-8)"},
        {"unknown page form", {"--page-form", "xhtml", "-o", "o", "a"},
         "invalid argument 'xhtml' for '--page-form' (use classic or html5)"},
        {"missing page form", {"-o", "o", "a", "--page-form"},
         "option '--page-form' requires an argument"},
        {"value on an extension switch", {"--mail=yes", "-o", "o", "a"},
         "option '--mail' doesn't allow an argument"},
        {"unknown index order", {"--index-order=newest", "-o", "o", "a"},
         "invalid argument 'newest' for '--index-order' (use archive, date or date-desc)"},
        {"an empty header name", {"--mail-headers=From,,Date", "-o", "o", "a"},
         "invalid argument 'From,,Date' for '--mail-headers' (use header names separated by "
         "commas, such as From,To,Cc,Date,Subject)"},
        {"a header name with a colon", {"--mail-headers=From:", "-o", "o", "a"},
         "invalid argument 'From:' for '--mail-headers' (use header names separated by "
         "commas, such as From,To,Cc,Date,Subject)"},
        {"a blank inside a header name", {"--mail-headers=Reply To", "-o", "o", "a"},
         "invalid argument 'Reply To' for '--mail-headers' (use header names separated by "
         "commas, such as From,To,Cc,Date,Subject)"},
        {"a trailing comma", {"--mail-headers=From,", "-o", "o", "a"},
         "invalid argument 'From,' for '--mail-headers' (use header names separated by "
         "commas, such as From,To,Cc,Date,Subject)"},
        {"value on the attachments switch", {"--no-attachments=1", "-o", "o", "a"},
         "option '--no-attachments' doesn't allow an argument"},
        {"no output", {"a"}, "no output file: give the main page with -o FILE"},
        {"empty output", {"-o", "", "a"}, "no output file: give the main page with -o FILE"},
        {"no input", {"-o", "o"}, "no input files"},
        {"two sources of settings", {"--settings", "a.ini", "--no-settings", "-o", "o", "a"},
         "--settings and --no-settings cannot be used together"},
        {"empty settings file name", {"--settings=", "-o", "o", "a"},
         "--settings needs a file name"},
        {"empty name to save the settings in", {"--save-settings="},
         "--save-settings needs a file name"},
    };
    // Only the error text is compared here, not which options were read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ParseOptions(c.args).error, c.error);
    }
}

// --help, --version, --save-settings and --print-settings parse without -o or an input, and still
// record their file names.
TEST(ParseOptions, HelpVersionAndPrintOrSaveSettingsNeedNothingElse) {
    EXPECT_EQ(ParseOptions({"--help"}).error, "");
    EXPECT_EQ(ParseOptions({"--save-settings", "s.ini"}).error, "");
    EXPECT_EQ(ParseOptions({"--save-settings", "s.ini"}).options.saveSettingsFile, "s.ini");
    EXPECT_EQ(ParseOptions({"--print-settings", "--settings", "x.ini"}).error, "");
    EXPECT_EQ(ParseOptions({"--print-settings", "--settings", "x.ini"}).options.settingsFile,
              "x.ini");
    EXPECT_TRUE(ParseOptions({"-h"}).options.help);
    EXPECT_TRUE(ParseOptions({"--version"}).options.version);
}

} // namespace
} // namespace quorvane::cli

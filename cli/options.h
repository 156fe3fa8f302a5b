#pragma once

#include "engine/interfaces/conversion_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::cli {

enum class OverwriteAnswer { Ask, Yes, No };

// What the command line asks of one batch run.
struct Options {
    std::string outFile;
    std::string title;
    std::optional<bool> join; // --join / --no-join; unset keeps the settings' choice
    bool split = false;
    std::optional<std::string> settingsFile; // --settings FILE
    bool noSettings = false;
    bool printSettings = false;
    std::optional<std::string> saveSettingsFile; // --save-settings FILE
    // The extension settings. Each overrides the settings file's choice when given; a switch
    // that is not given keeps it.
    std::optional<engine::InputEncoding> inputEncoding; // --input-encoding=
    std::optional<engine::PageEncoding> pageEncoding;   // --page-encoding=
    bool charsetMeta = false;                           // --charset-meta
    bool mail = false;                                  // --mail
    bool navLinks = false;                              // --nav-links
    bool textLinks = false;                             // --text-links
    std::optional<engine::PageFormKind> pageForm;       // --page-form=
    bool threadIndex = false;                           // --thread-index
    std::optional<std::string> mailHeaders;             // --mail-headers=
    std::optional<engine::IndexOrderKind> indexOrder;   // --index-order=
    std::optional<bool> saveAttachments;                // --attachments / --no-attachments
    bool hideAddresses = false;                         // --hide-addresses
    bool search = false;                                // --search
    // --jobs=N: the threads that decode mail; unset: as many as the processors allow.
    std::optional<unsigned> jobs;
    OverwriteAnswer overwrite = OverwriteAnswer::Ask;
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> inputs;
};

struct ParsedOptions {
    Options options;
    std::string error; // a one-line reason when the command line is unusable
};

// Parses the arguments after the program name the way getopt_long does: options and inputs in
// any order, "--" ends the options, "-oFILE", "-o FILE", "--output=FILE" and "--output FILE"
// all work, short options group ("-qo FILE"). Long options must be spelt out in full. Checks
// that -o names a file and that there is an input, unless --help, --version, --print-settings
// or --save-settings is given, and that --settings and --no-settings are not both given.
//   ParseOptions({"in.txt", "-o", "out.htm"}).options.inputs == {"in.txt"}
[[nodiscard]] ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// The text --help prints.
[[nodiscard]] std::string UsageText();

} // namespace quorvane::cli

/*
 * Handles --save-settings and --print-settings for one run, saving first and then printing; a
 * failed save is reported on err and makes the status 1 but does not stop the printing.
 */
#include "cli/settings_output.h"

#include "cli/terminal_text.h"
#include "settings/profile_file.h"

#include <ostream>

namespace quorvane::cli {

int ShowSettings(const Options& options, const settings::BatchSettings& batch, std::ostream& out,
                 std::ostream& err, bool outIsTerminal) {
    int status = 0;
    if (options.saveSettingsFile) {
        settings::ProfileWrite saved =
            settings::SaveSettingsForRun(batch, *options.saveSettingsFile);
        if (!saved) {
            err << "quorvane-convert: cannot write settings file \"" << *options.saveSettingsFile
                << "\": " << settings::ProfileFileReason(saved.error) << '\n';
            status = 1;
        }
    }
    if (options.printSettings) {
        std::string text = settings::FormatSettingsForPrint(batch);
        // Raw text goes to a pipe or a file; only a terminal gets the escaped form.
        out << (outIsTerminal ? EscapeControlCharacters(text) : text) << std::flush;
    }
    return status;
}

} // namespace quorvane::cli

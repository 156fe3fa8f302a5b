#pragma once

// Mail read from files written for the test: the options the mail tests read with, and a
// reader of one file's items.

#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <string>

namespace quorvane::testing {


inline engine::TextOptions MailOptions(engine::PageEncoding page = engine::PageEncoding::Utf8) {
    engine::TextOptions options;
    options.mail = true;
    options.page = page;
    options.mailHeaders = {"From", "To", "Cc", "Date", "Subject"};
    return options;
}

// Writes `bytes` as file `name` in `dir` and reads it as a mail text.
inline Items ReadMailFile(const TempFolder& dir, const std::string& name,
                          const std::string& bytes, const engine::TextOptions& options = MailOptions()) {
    const std::string path = dir / name;
    WriteBytes(path, bytes);
    sources::FileTextSources sources;
    return ReadMail(sources, {path}, options);
}


// A dated separator line, as mail programs write them between messages.
constexpr const char* kSeparator = "From a@example.jp Mon Jan  1 10:00:00 2024\n";

} // namespace quorvane::testing

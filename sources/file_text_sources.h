#pragma once

#include "engine/interfaces/text_source.h"
#include "sources/encoding_cache.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvane::sources {

// The texts of a run, read from files: texts in code page 932, EUC-JP, ISO-2022-JP, UTF-8 or
// UTF-16, detected or as chosen, converted into the page's encoding as they are read; and, in
// mail mode, inputs that are mail archives (mbox) or single messages, given as the lines of
// their decoded messages.
//
// One object serves one run on one thread: it keeps the encodings it detected, keyed by each
// file's device, inode, size and modification time, so that a text opened again is not examined
// again. The sources it opens use that memory and must not outlive it. Objects on different
// threads are independent. Mail inputs are counted by scanning them for their messages, so
// that a run decodes each message once.
//
//   FileTextSources sources;
//   int error = 0;
//   auto text = sources.Open("mail.txt", engine::TextRole::Input, options, error);
//   std::string_view line;
//   while (text && text->Next(line)) { ... }
class FileTextSources final : public engine::TextSources {
public:
    FileTextSources();
    ~FileTextSources() override;

    [[nodiscard]] std::unique_ptr<engine::TextSource> Open(const std::string& path,
                                                           engine::TextRole role,
                                                           const engine::TextOptions& options,
                                                           int& error) override;

    // A text whose line ends are single bytes (every encoding but UTF-16) has the lines of its
    // bytes, whatever it decodes to, so they are counted without being read as lines at all,
    // and before its encoding is known. Mail and UTF-16 are counted as Open gives them.
    [[nodiscard]] bool CountLines(const std::string& path, engine::TextRole role,
                                  const engine::TextOptions& options, std::int64_t& count,
                                  int& error) override;

    // Mail mode: the inputs as one mail text (see MailTextSource).
    [[nodiscard]] std::unique_ptr<engine::TextSource>
    OpenMail(const std::vector<std::string>& paths, const engine::TextOptions& options, int& error,
             std::size_t& failed) override;

    // Mail mode: the messages of the inputs, counted by a scan that decodes none of them.
    [[nodiscard]] bool CountMessages(const std::vector<std::string>& paths,
                                     const engine::TextOptions& options, std::int64_t& count,
                                     int& error, std::size_t& failed) override;

private:
    // Whether `path` is read as UTF-16: chosen so, or marked so by a byte order mark when its
    // encoding is detected. Returns false and sets `error` when the file cannot be read.
    bool ReadsAsUtf16(const std::string& path, const engine::TextOptions& options, bool& utf16,
                      int& error);
    std::unique_ptr<engine::TextSource> OpenText(const std::string& path,
                                                 const engine::TextOptions& options, int& error);

    EncodingCache cache_;
};

} // namespace quorvane::sources

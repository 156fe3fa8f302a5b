/*
 * Provides the default way of reading a run's texts. ByteSources opens each path through a
 * LineReader wrapped in ByteTextSource. That source passes each line through unchanged or, for
 * UTF-8 pages, converts it from code page 932 into a buffer reused from line to line.
 */
#include "engine/text_source.h"

#include "engine/cp932.h"
#include "engine/line_reader.h"

namespace quorvane::engine {
namespace {

class ByteTextSource final : public TextSource {
public:
    explicit ByteTextSource(PageEncoding page) : utf8Page_(page == PageEncoding::Utf8) {}
    bool Open(const std::string& path, int& error) { return reader_.Open(path, error); }
    bool Next(std::string_view& line) override {
        if (!reader_.Next(line))
            return false;
        if (utf8Page_) {
            utf8_.clear();
            AppendUtf8FromCp932(line, utf8_);
            // The line now points into utf8_, so it stays valid only until the next call rewrites
            // that buffer.
            line = utf8_;
        }
        return true;
    }
    int Error() const override { return reader_.Error(); }

private:
    LineReader reader_;
    bool utf8Page_;
    std::string utf8_;
};

class ByteSources final : public TextSources {
public:
    std::unique_ptr<TextSource> Open(const std::string& path, TextRole, const TextOptions& options,
                                     int& error) override {
        auto source = std::make_unique<ByteTextSource>(options.page);
        if (!source->Open(path, error))
            return nullptr;
        return source;
    }

    // Only the line ends are counted, so a line of any length takes no memory.
    bool CountLines(const std::string& path, TextRole, const TextOptions&, std::int64_t& count,
                    int& error) override {
        // Qualified, since the member of the same name would otherwise hide the free function.
        return engine::CountLines(path, count, error);
    }
};

} // namespace

bool TextSources::CountLines(const std::string& path, TextRole role, const TextOptions& options,
                             std::int64_t& count, int& error) {
    std::unique_ptr<TextSource> source = Open(path, role, options, error);
    if (!source)
        return false;
    count = 0;
    std::string_view line;
    while (source->Next(line))
        ++count;
    // Checked after the loop to tell a clean end (0, success) from a read failure that also
    // stopped Next.
    error = source->Error();
    return error == 0;
}

TextSources& ByteTextSources() {
    // One instance, built on the first call and shared by every run that uses it.
    static ByteSources sources;
    return sources;
}

} // namespace quorvane::engine

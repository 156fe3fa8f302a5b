/*
 * Chooses and opens the text source for each file of a run. Mail inputs go to MailTextSource,
 * UTF-16 files to Utf16TextSource, and the rest to LineTextSource. The encoding comes first from
 * the setting, then from cache_ under the file's version, then from a byte order mark. OpenText
 * stores a mark it finds in cache_, so later opens and counts of that file skip the read. Open,
 * CountLines and OpenMail turn std::bad_alloc into ENOMEM instead of letting it out.
 */
#include "sources/file_text_sources.h"

#include "engine/texts/line_reader.h"
#include "sources/file_detection.h"
#include "sources/line_text_source.h"
#include "sources/mail_text_source.h"
#include "sources/utf16_text_source.h"

#include <new>

namespace quorvane::sources {
namespace {

// The encoding a setting names; Utf16 is settled by the byte order mark.
std::optional<Encoding> ChosenEncoding(engine::InputEncoding input) {
    // Auto gives no encoding, which leaves the choice to the cache and the byte order mark.
    switch (input) {
    case engine::InputEncoding::Auto:
        return std::nullopt;
    case engine::InputEncoding::Cp932:
        return Encoding::Cp932;
    case engine::InputEncoding::EucJp:
        return Encoding::EucJp;
    case engine::InputEncoding::Iso2022Jp:
        return Encoding::Iso2022Jp;
    case engine::InputEncoding::Utf8:
        return Encoding::Utf8;
    case engine::InputEncoding::Utf16:
        // Utf16 is taken as little-endian here; OpenText lets a byte order mark make it
        // big-endian.
        return Encoding::Utf16Le;
    }
    // Reached only for a value outside the listed ones.
    return std::nullopt;
}

bool IsUtf16(Encoding encoding) {
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

} // namespace

FileTextSources::FileTextSources() = default;
FileTextSources::~FileTextSources() = default;

std::unique_ptr<engine::TextSource> FileTextSources::Open(const std::string& path,
                                                          engine::TextRole role,
                                                          const engine::TextOptions& options,
                                                          int& error) {
    try {
        // Only an input in mail mode is read as mail; any other role is read as plain text even
        // with options.mail set.
        if (options.mail && role == engine::TextRole::Input) {
            std::size_t failed = 0;
            // The single path is opened as a one-file mail set, and the count of failed inputs is
            // not passed on.
            return MailTextSource::Open({path}, options, error, failed);
        }
        return OpenText(path, options, error);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        return nullptr;
    }
}

bool FileTextSources::CountLines(const std::string& path, engine::TextRole role,
                                 const engine::TextOptions& options, std::int64_t& count,
                                 int& error) {
    try {
        bool utf16 = false;
        // Mail and UTF-16 texts fall back to the base class count. Only texts whose line ends are
        // single bytes are counted from the file's bytes.
        if (options.mail && role == engine::TextRole::Input)
            return TextSources::CountLines(path, role, options, count, error);
        if (!ReadsAsUtf16(path, options, utf16, error))
            return false;
        if (utf16)
            return TextSources::CountLines(path, role, options, count, error);
        return engine::CountLines(path, count, error);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        return false;
    }
}

std::unique_ptr<engine::TextSource> FileTextSources::OpenMail(const std::vector<std::string>& paths,
                                                              const engine::TextOptions& options,
                                                              int& error, std::size_t& failed) {
    try {
        return MailTextSource::Open(paths, options, error, failed);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        return nullptr;
    }
}

bool FileTextSources::CountMessages(const std::vector<std::string>& paths,
                                    const engine::TextOptions&, std::int64_t& count, int& error,
                                    std::size_t& failed) {
    // The options are not used; the scan depends only on the paths.
    return MailTextSource::Count(paths, count, error, failed);
}

bool FileTextSources::ReadsAsUtf16(const std::string& path, const engine::TextOptions& options,
                                   bool& utf16, int& error) {
    // Follows the same order as OpenText (setting, cache, mark), but nothing found here is stored
    // in cache_.
    std::optional<Encoding> encoding = ChosenEncoding(options.input);
    if (!encoding) {
        FileVersion version;
        if (!ReadFileVersion(path, version, error))
            return false;
        encoding = cache_.Find(version);
    }
    // A file that is neither chosen nor cached is read for its mark. No mark leaves Other, which
    // counts as not UTF-16.
    if (!encoding) {
        Encoding marked = Encoding::Other;
        if (!ReadByteOrderMark(path, marked, error))
            return false;
        encoding = marked;
    }
    utf16 = IsUtf16(*encoding);
    return true;
}

std::unique_ptr<engine::TextSource>
FileTextSources::OpenText(const std::string& path, const engine::TextOptions& options, int& error) {
    LineTextSource::Setup setup;
    setup.path = path;
    setup.page = options.page;
    setup.cache = &cache_;
    // The version is read first because it keys cache_ and travels to LineTextSource in setup.
    if (!ReadFileVersion(path, setup.version, error))
        return nullptr;
    setup.encoding = ChosenEncoding(options.input);
    if (!setup.encoding)
        setup.encoding = cache_.Find(setup.version);
    // The mark is read when the encoding is unknown, and also when UTF-16 was chosen or cached,
    // since the mark's byte order overrides theirs.
    if (!setup.encoding || IsUtf16(*setup.encoding)) {
        // A byte order mark decides before anything else, and UTF-16 needs its reader from the
        // first byte on.
        Encoding marked = Encoding::Other;
        if (!ReadByteOrderMark(path, marked, error))
            return nullptr;
        // A mark only fills an unknown encoding, and it is cached then. A chosen or cached
        // encoding is never replaced, and a file without a mark goes on with no encoding.
        if (marked != Encoding::Other && !setup.encoding) {
            setup.encoding = marked;
            cache_.Remember(setup.version, marked);
        }
        // For example, with UTF-16 chosen and the file starting FE FF, it opens as Utf16Be; with
        // no mark it opens as Utf16Le.
        if (setup.encoding && IsUtf16(*setup.encoding))
            return Utf16TextSource::Open(path, IsUtf16(marked) ? marked : *setup.encoding,
                                         options.page, error);
    }
    // Every text that is not UTF-16 is read by LineTextSource, which gets cache_ through setup.
    return LineTextSource::Open(setup, error);
}

} // namespace quorvane::sources

#pragma once

#include "engine/text_source.h"
#include "sources/encoding_cache.h"

#include <memory>
#include <string>
#include <string_view>

namespace quorvane::sources {

// The lines of the mail input read last, kept in an unnamed temporary file, so that the run's
// second reading of an input (converting after counting) replays them instead of parsing and
// decoding the archive again. Only a reading that went to the end without an error is kept,
// and only one input at a time, so the file never holds more than one input's lines. Where no
// temporary file can be made or written, nothing is kept and inputs are parsed each time.
class MailLineCache {
public:
    // What the lines depend on: the version of the file and the options that shape them.
    struct Key {
        FileVersion version;
        engine::PageEncoding page = engine::PageEncoding::ShiftJis;
        std::string messageMarker;

        bool operator==(const Key& other) const {
            return version.Key() == other.version.Key() && page == other.page &&
                   messageMarker == other.messageMarker;
        }
    };

    class File;

    // Takes down the lines of one reading as they are given out.
    class Recorder {
    public:
        Recorder(MailLineCache& cache, const Key& key, std::shared_ptr<File> file);
        void AddMessage(const engine::MessageInfo& info);
        void AddLine(std::string_view line);
        // The reading reached the end of the text without an error: keep its lines.
        void Finish();

    private:
        MailLineCache& cache_;
        Key key_;
        std::shared_ptr<File> file_;
        std::string record_;
    };

    MailLineCache();
    ~MailLineCache();

    // A recorder for a reading of `key`, or nullptr when no temporary file can be made.
    [[nodiscard]] std::unique_ptr<Recorder> Record(const Key& key);

    // A source that gives the kept lines of `key` again, or nullptr when they are not kept.
    [[nodiscard]] std::unique_ptr<engine::TextSource> Replay(const Key& key);

private:
    Key key_;
    std::shared_ptr<File> kept_;
};

} // namespace quorvane::sources

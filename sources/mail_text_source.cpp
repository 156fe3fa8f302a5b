#include "sources/mail_text_source.h"

#include "engine/page_encoding.h"
#include "sources/guarded_read.h"
#include "sources/page_text.h"

namespace quorvane::sources {

std::unique_ptr<engine::TextSource> MailTextSource::Open(const std::string& path,
                                                         const engine::TextOptions& options,
                                                         MailLineCache& cache, int& error) {
    MailLineCache::Key key;
    if (!ReadFileVersion(path, key.version, error))
        return nullptr;
    key.page = options.page;
    key.messageMarker = options.messageMarker;
    if (auto replay = cache.Replay(key))
        return replay;
    std::unique_ptr<MailTextSource> source(new MailTextSource(options));
    if (!source->archive_.Open(path, error))
        return nullptr;
    source->recorder_ = cache.Record(key);
    return source;
}

const engine::MessageInfo* MailTextSource::Message() const {
    return started_ ? &info_ : nullptr;
}

bool MailTextSource::Next(std::string_view& line) {
    return ReadGuarded(error_, [&] { return NextLine(line); });
}

bool MailTextSource::NextLine(std::string_view& line) {
    if (!GiveLine(line)) {
        if (recorder_ && error_ == 0)
            recorder_->Finish();
        recorder_.reset();
        return false;
    }
    if (recorder_)
        recorder_->AddLine(line);
    return true;
}

bool MailTextSource::GiveLine(std::string_view& line) {
    while (!markerDue_ && pos_ >= page_.size()) {
        if (!LoadMessage())
            return false;
        if (recorder_)
            recorder_->AddMessage(info_);
    }
    if (markerDue_) {
        markerDue_ = false;
        line = options_.messageMarker;
        return true;
    }
    const std::size_t end = page_.find('\n', pos_);
    line = std::string_view(page_).substr(pos_, end - pos_);
    pos_ = end + 1;
    const std::string& marker = options_.messageMarker;
    if (!marker.empty() && BodyBeginsWith(line, marker)) {
        const std::size_t blanks = line.find_first_not_of(' ');
        quoted_.assign(line.substr(0, blanks));
        quoted_ += marker.front() == '>' ? '|' : '>';
        quoted_ += line.substr(blanks);
        line = quoted_;
    }
    return true;
}

bool MailTextSource::LoadMessage() {
    lines_.Clear();
    page_.clear();
    pos_ = 0;
    switch (archive_.Next()) {
    case MailArchive::Item::Message:
        messageLines_.Add(archive_.message(), lines_, summary_);
        break;
    case MailArchive::Item::Unparsed:
        summary_.Clear();
        messageLines_.AddUnparsed(archive_.unparsed(), lines_);
        break;
    case MailArchive::Item::End:
        return false;
    case MailArchive::Item::Failed:
        error_ = archive_.Error();
        return false;
    }
    SetInfo(summary_);
    if (options_.page == engine::PageEncoding::Utf8)
        lines_.SwapText(page_);
    else
        engine::AppendPageText(lines_.Text(), options_.page, page_);
    // In an archive each message starts with the marker; without one, an empty line sets a
    // message apart from the one before, so that the two do not run together.
    markerDue_ = archive_.IsArchive() && (!options_.messageMarker.empty() || started_);
    started_ = true;
    return true;
}

std::string MailTextSource::PageText(std::string_view utf8) const {
    std::string text;
    engine::AppendPageText(utf8, options_.page, text);
    return text;
}

void MailTextSource::SetInfo(const MessageSummary& summary) {
    info_.number = started_ ? info_.number + 1 : 1;
    info_.messageId = PageText(summary.messageId);
    info_.inReplyTo = PageText(summary.inReplyTo);
    info_.references.clear();
    for (const std::string& id : summary.references)
        info_.references.push_back(PageText(id));
    info_.subject = PageText(summary.subject);
    info_.from = PageText(summary.from);
    info_.date = PageText(summary.date);
}

} // namespace quorvane::sources

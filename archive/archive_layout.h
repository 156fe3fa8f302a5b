#pragma once

#include "engine/interfaces/mail_layout.h"

namespace quorvane::archive {

// Mail mode's pages as this library lays them out: each message's header block, body,
// forwarded messages and attachments (ConvertMail), and the thread page beside an index page
// (ThreadPage). A run takes it through RunEnvironment::mail; it keeps nothing between runs.
class ArchiveLayout final : public engine::MailLayout {
public:
    engine::ConvertedText
    ConvertMail(engine::RunContext& run, const std::vector<std::string>& paths,
                const std::string& indexPage, std::uint64_t& rowNumber,
                const std::function<void(std::size_t input)>& onInput) override;
    [[nodiscard]] std::unique_ptr<engine::MailThreadPage>
    NewThreadPage(engine::PageEncoding encoding) override;
};

} // namespace quorvane::archive

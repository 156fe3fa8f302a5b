/*
 * Implements MailLayout by passing ConvertMail through to archive::ConvertMail with its arguments
 * unchanged, and by making a new ThreadPage in the given encoding for each thread page asked for.
 */
#include "archive/archive_layout.h"

#include "archive/mail_conversion.h"
#include "archive/thread_page.h"

namespace quorvane::archive {

engine::ConvertedText
ArchiveLayout::ConvertMail(engine::RunContext& run, const std::vector<std::string>& paths,
                           const std::string& indexPage, std::uint64_t& rowNumber,
                           const std::function<void(std::size_t input)>& onInput) {
    return archive::ConvertMail(run, paths, indexPage, rowNumber, onInput);
}

std::unique_ptr<engine::MailThreadPage>
ArchiveLayout::NewThreadPage(engine::PageEncoding encoding) {
    // Each call returns a fresh page owned by the caller.
    return std::make_unique<ThreadPage>(encoding);
}

} // namespace quorvane::archive

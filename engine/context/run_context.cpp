#include "engine/context/run_context.h"

#include "engine/context/run_checks.h"

#include <algorithm>

namespace quorvane::engine {
namespace {

// The header names of a comma-separated list, blanks around them trimmed, empty ones left out.
std::vector<std::string> HeaderNames(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        std::string_view name = list.substr(0, comma);
        list.remove_prefix(std::min(comma + 1, list.size()));
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
            name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.remove_suffix(1);
        if (!name.empty())
            names.emplace_back(name);
    }
    return names;
}

MessageOrder MessageOrderOf(IndexOrderKind order) {
    switch (order) {
    case IndexOrderKind::Date: return MessageOrder::Date;
    case IndexOrderKind::DateDescending: return MessageOrder::DateDescending;
    case IndexOrderKind::Archive: break;
    }
    return MessageOrder::Archive;
}

// Messages come in the order of the index they are listed in; unlisted, as the archive has them.
TextOptions TextOptionsFor(const ConversionSettings& s, bool splitting,
                           const RunEnvironment& environment) {
    TextOptions options;
    options.decodeThreads = environment.decodeThreads;
    options.input = s.InputCode;
    options.page = s.PageCode;
    options.mail = s.MailMode;
    if (s.MailMode) {
        options.mailHeaders = HeaderNames(s.MailHeaders);
        options.order = splitting ? MessageOrderOf(s.IndexOrder) : MessageOrder::Archive;
        options.attachmentContents = s.SaveAttachments;
    }
    return options;
}

// A thread page lists the messages of split mail archives; without mail or splitting there is
// nothing to list, and nothing is written.
std::unique_ptr<MailThreadPage> ThreadPageFor(const ConversionSettings& s, bool splitting,
                                              MailLayout* mail) {
    if (!s.ThreadIndex || !s.MailMode || !splitting || !mail)
        return nullptr;
    return mail->NewThreadPage(s.PageCode);
}

} // namespace

RunContext::RunContext(const ConversionSettings& s, ConversionHost& h,
                       const RunEnvironment& environment)
    : realFiles_(environment.files ? nullptr : NewRealPageFiles()), settings(s), text(s), host(h),
      pageFiles(environment.files ? *environment.files : *realFiles_), page(pageFiles, failure),
      indexMode(IsIndexMode(s)), splitting(IsSplitting(s)),
      capturing((indexMode || splitting) && !s.MailMode),
      hidesAddresses(s.MailMode && s.HideAddresses), marksText(s.TextLinks || hidesAddresses),
      mail(environment.mail),
      sources(environment.sources ? *environment.sources : ByteTextSources()),
      textOptions(TextOptionsFor(s, splitting, environment)),
      threads(ThreadPageFor(s, splitting, mail)),
      pageTexts(indexMode || splitting ? environment.pageTexts : nullptr),
      additions(pageTexts ? pageTexts->Additions(s.OutFile) : PageAdditions()),
      localTime_(environment.localTime), stop_(environment.stop) {
    for (const std::string& file : FilesReadBy(settings))
        files.AddRead(file);
}

RunContext::~RunContext() = default;

std::tm RunContext::LocalTime() const {
    if (localTime_)
        return localTime_();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool RunContext::IsTaken(const std::string& path) const {
    FileIdentity file = files.Identify(path);
    return files.IsRead(file) || files.IsWritten(file);
}

bool RunContext::StartPage(const std::string& path, const FileIdentity& file) {
    files.AddWritten(file);
    // A page that could not even be started replaces nothing and is not listed.
    if (!page.Start(path, !file.onDisk))
        return false;
    OutFileList.Add(path);
    return true;
}

} // namespace quorvane::engine

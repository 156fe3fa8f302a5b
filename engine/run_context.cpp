#include "engine/run_context.h"

#include "engine/run_checks.h"
#include "engine/thread_page.h"

namespace quorvane::engine {
namespace {

// In mail mode every message of an archive starts with the split marker, so that splitting
// puts one message on each child page.
TextOptions TextOptionsFor(const ConversionSettings& s, const EncodedSettings& text,
                           bool splitting) {
    TextOptions options;
    options.input = s.InputCode;
    options.page = s.PageCode;
    options.mail = s.MailMode;
    if (splitting)
        options.messageMarker = text.SepCheckText;
    return options;
}

// A thread page lists the messages of split mail archives; without mail or splitting there is
// nothing to list, and nothing is written.
std::unique_ptr<ThreadPage> ThreadPageFor(const ConversionSettings& s, bool splitting) {
    if (!s.ThreadIndex || !s.MailMode || !splitting)
        return nullptr;
    return std::make_unique<ThreadPage>(s.PageCode);
}

} // namespace

RunContext::RunContext(const ConversionSettings& s, ConversionHost& h,
                       const RunEnvironment& environment)
    : realFiles_(environment.files ? nullptr : NewRealPageFiles()), settings(s), text(s), host(h),
      page(environment.files ? *environment.files : *realFiles_, failure),
      indexMode(IsIndexMode(s)), splitting(s.AutoSepCheck && !s.SepCheckText.empty()),
      capturing(indexMode || splitting),
      sources(environment.sources ? *environment.sources : ByteTextSources()),
      textOptions(TextOptionsFor(s, text, splitting)), threads(ThreadPageFor(s, splitting)),
      localTime_(environment.localTime) {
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

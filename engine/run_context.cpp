#include "engine/run_context.h"

#include "engine/run_checks.h"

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

} // namespace

RunContext::RunContext(const ConversionSettings& s, ConversionHost& h,
                       const RunEnvironment& environment)
    : realFiles_(environment.files ? nullptr : NewRealPageFiles()), settings(s), text(s), host(h),
      page(environment.files ? *environment.files : *realFiles_, failure),
      indexMode(IsIndexMode(s)), splitting(s.AutoSepCheck && !s.SepCheckText.empty()),
      capturing(indexMode || splitting),
      sources(environment.sources ? *environment.sources : ByteTextSources()),
      textOptions(TextOptionsFor(s, text, splitting)), localTime_(environment.localTime) {
    for (const std::string& file : FilesReadBy(settings))
        files.AddRead(file);
}

std::tm RunContext::LocalTime() const {
    if (localTime_)
        return localTime_();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool RunContext::StartPage(const std::string& path, const FileIdentity& file) {
    OutFileList.push_back(path);
    files.AddWritten(file);
    return page.Start(path, !file.onDisk);
}

} // namespace quorvane::engine

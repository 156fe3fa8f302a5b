#include "engine/run_context.h"

#include "engine/run_checks.h"

namespace quorvane::engine {

RunContext::RunContext(const ConversionSettings& s, ConversionHost& h,
                       const RunEnvironment& environment)
    : settings(s), text(s), host(h),
      page(environment.files ? *environment.files : RealPageFiles(), failure),
      indexMode(IsIndexMode(s)), splitting(s.AutoSepCheck && !s.SepCheckText.empty()),
      capturing(indexMode || splitting), localTime_(environment.localTime) {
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

#include "sources/gmime_support.h"

#include <mutex>

namespace quorvane::sources {

void EnsureGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

} // namespace quorvane::sources

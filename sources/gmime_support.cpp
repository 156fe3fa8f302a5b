/*
 * Runs GMime's initialisation and registers the message stream class once, whichever thread calls
 * first.
 */
#include "sources/gmime_support.h"

#include "sources/message_stream.h"

#include <mutex>

namespace quorvane::sources {

void EnsureGMime() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_mime_init();
        MakeMessageStreamClass();
    });
}

} // namespace quorvane::sources

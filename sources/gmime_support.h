#pragma once

#include <gmime/gmime.h>

#include <memory>

namespace quorvane::sources {

// Initialises GMime once for the process, on first use. GMime stays initialised to the end:
// its one-time globals are still referenced then, so they are not leaks.
void EnsureGMime();

struct GObjectUnref {
    void operator()(void* object) const {
        if (object)
            g_object_unref(object);
    }
};

// Owns one reference to a GObject (a stream, a parser, a message).
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace quorvane::sources

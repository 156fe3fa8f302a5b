#pragma once

#include "engine/interfaces/capture_state.h"

namespace quorvane::engine {

// What became of one converted text.
struct ConvertedText {
    bool split = false;             // it met a marker line
    CaptureState beforeFirstMarker; // its capture before the first marker, when split
    CaptureState firstMessage;      // mail mode: what its first message shows in an index row
};

} // namespace quorvane::engine

#pragma once

#include "engine/interfaces/product.h"
#include "ui/qt_text.h"

#include <QString>

namespace quorvane::app {

// The product name and version text, as the windows show them.
inline QString ProductName() {
    return ui::FromUtf8(engine::kProductName);
}

inline QString VersionText() {
    return ui::FromUtf8(engine::kVersionText);
}

} // namespace quorvane::app

#pragma once

#include <QString>

#include <string_view>

namespace quorvane::ui {

// The settings store and the engine speak UTF-8 bytes; the windows speak QString.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace quorvane::ui

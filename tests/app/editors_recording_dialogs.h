/*
 * Stands in for the dialog service in tests. Every file, font and colour request comes back
 * cancelled, and every yes/no question is answered no. Error messages and beeps are kept in public
 * fields for the test to check.
 */
#pragma once

#include "ui/dialog_service.h"

#include <QStringList>

namespace quorvane::testing {

// A dialog layer that records the error boxes and beeps and cancels every other dialog.
class RecordingDialogs final : public ui::DialogService {
public:
    // Each message passed to ShowError, in the order it came.
    QStringList errors;
    int beeps = 0;

    QStringList OpenFileDialog(QWidget*, const ui::FileDialogRequest&) override { return {}; }
    QString SaveFileDialog(QWidget*, const ui::FileDialogRequest&) override { return {}; }
    std::optional<QString> ChooseFontName(QWidget*, const QString&, unsigned, int) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> ChooseColor(QWidget*, const QString&, int) override {
        return std::nullopt;
    }
    void ShowError(QWidget*, const QString& message) override { errors.append(message); }
    bool AskYesNo(QWidget*, const QString&, ui::Sound) override { return false; }
    void Beep(ui::Sound) override { ++beeps; }
};

} // namespace quorvane::testing

#pragma once

#include "ui/dialog_service.h"

#include <functional>

namespace quorvane::ui {

// The common dialogs as Qt's own: QFileDialog, QColorDialog, QFontDialog and QMessageBox.
class QtDialogService final : public DialogService {
public:
    // `showHelpTopic` is called with a dialog's help context when the user presses F1 in a file
    // dialog that asked for a Help button; the application shell passes its help viewer.
    explicit QtDialogService(std::function<void(int)> showHelpTopic = {});

    QStringList OpenFileDialog(QWidget* parent, const FileDialogRequest& request) override;
    QString SaveFileDialog(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> ChooseFontName(QWidget* parent, const QString& title,
                                          const QString& currentFace, unsigned options,
                                          int helpContext) override;
    std::optional<std::uint32_t> ChooseColor(QWidget* parent, const QString& title,
                                             int helpContext) override;
    void ShowError(QWidget* parent, const QString& message) override;
    void ShowWarning(QWidget* parent, const QString& message) override;
    bool AskYesNo(QWidget* parent, const QString& message, Sound sound) override;
    void Beep(Sound sound) override;

private:
    std::function<void(int)> showHelpTopic_;
};

// The text of a message box: each CR LF, lone CR or lone LF starts a new line.
[[nodiscard]] QString MessageLines(const QString& message);

} // namespace quorvane::ui

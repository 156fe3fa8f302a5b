#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QWidget;

namespace quorvane::ui {

// Option bits of the file dialogs, as the pickers and commands pass them (bit 0 has the value 1).
namespace file_dialog_option {
inline constexpr unsigned kAskBeforeReplacing = 1u << 1;
inline constexpr unsigned kHideReadOnly = 1u << 2;
inline constexpr unsigned kShowHelp = 1u << 4;
inline constexpr unsigned kSeveralFiles = 1u << 9;
inline constexpr unsigned kFolderMustExist = 1u << 11;
inline constexpr unsigned kFileMustExist = 1u << 12;
inline constexpr unsigned kExplorerStyle = 1u << 19;
inline constexpr unsigned kLongNames = 1u << 21;
} // namespace file_dialog_option

struct FileDialogRequest {
    QString title;
    // Pairs of a description and a pattern, all separated by "|", the first pair offered first:
    //   "HTML ﾌｧｲﾙ(*.HTM)|*.htm|すべてのﾌｧｲﾙ (*.*)|*.*"
    QString filter;
    unsigned options = 0;
    int helpContext = 0; // the help topic of the dialog, 0 for none
};

// The system sounds. `None` asks for silence, for a question whose caller has already sounded.
enum class Sound { Default, Stop, Exclamation, None };

// The common dialogs and message boxes, each modal to `parent`. The program uses Qt's dialogs
// (QtDialogService); tests put scripted answers in its place.
class DialogService {
public:
    virtual ~DialogService() = default;

    // The files chosen, as full paths in the order the dialog gave them: one path, or several
    // when the options allow several files. Empty when the user cancelled.
    [[nodiscard]] virtual QStringList OpenFileDialog(QWidget* parent,
                                                     const FileDialogRequest& request) = 0;
    // The full path chosen for saving; empty when the user cancelled.
    [[nodiscard]] virtual QString SaveFileDialog(QWidget* parent,
                                                 const FileDialogRequest& request) = 0;
    // The family name of the chosen font, as a page's FONT FACE line can use it (no foundry);
    // nothing when the user cancelled. The dialog opens on `currentFace`, the face name the
    // field holds, or on the window's font when that is empty or not installed.
    [[nodiscard]] virtual std::optional<QString>
    ChooseFontName(QWidget* parent, const QString& title, const QString& currentFace,
                   unsigned options, int helpContext) = 0;
    // The chosen colour as a number with red in bits 0-7, green in bits 8-15 and blue in bits
    // 16-23; nothing when the user cancelled.
    [[nodiscard]] virtual std::optional<std::uint32_t>
    ChooseColor(QWidget* parent, const QString& title, int helpContext) = 0;

    // The error box: the stop sound, then a message with the stop icon, one OK button and the
    // caption "Quorvane".
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
    // A notice that needs no answer (what a run could not show as it stands): the exclamation
    // sound, then a message with the warning icon, one OK button and the caption "Quorvane".
    virtual void ShowWarning(QWidget* parent, const QString& message) = 0;
    // A question before something is lost or replaced: `sound`, then the stop icon, Yes and No
    // with No the default, the caption "Quorvane". Each CR or LF of `message` starts a new line.
    [[nodiscard]] virtual bool AskYesNo(QWidget* parent, const QString& message, Sound sound) = 0;
    virtual void Beep(Sound sound) = 0;
};

} // namespace quorvane::ui

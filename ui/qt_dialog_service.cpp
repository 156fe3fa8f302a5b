#include "ui/qt_dialog_service.h"

#include "ui/file_filter.h"
#include "ui/help_context.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>
#include <QSortFilterProxyModel>

namespace quorvane::ui {

namespace {

const QString kCaption = QStringLiteral("Quorvane");

// Messages name the user's files, whose names may hold "<" and ">": shown as markup, a name
// like "<b>old</b>.txt" would lose its brackets.
void ShowAsWritten(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

} // namespace

QtDialogService::QtDialogService(std::function<void(int)> showHelpTopic)
    : showHelpTopic_(std::move(showHelpTopic)) {}

namespace {

// Programs here carry no ".exe": a choice that asks for "*.exe" lists the files that can be
// run instead, whatever their names, and the folders to reach them.
bool IsProgramChoice(const FileFilterChoice& choice) {
    return choice.pattern.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0;
}

class ProgramsOnly final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetActive(bool active) {
        if (active == active_)
            return;
        active_ = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!active_)
            return true;
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QFileInfo entry = files->fileInfo(files->index(row, 0, parent));
        return entry.isDir() || entry.isExecutable();
    }

private:
    bool active_ = false;
};

void SetNameFilters(QFileDialog& dialog, const QString& filter) {
    const QList<FileFilterChoice> choices = ParseFileFilter(filter);
    QStringList names = QtNameFilters(filter);
    // The dialog names the chosen filter with or without its hidden pattern.
    QStringList programNames;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (IsProgramChoice(choices[i])) {
            names[i] = choices[i].description + QStringLiteral(" (*)");
            programNames << names[i] << choices[i].description;
        }
    }
    dialog.setNameFilters(names);
    if (programNames.isEmpty())
        return;
    auto* programsOnly = new ProgramsOnly(&dialog);
    dialog.setProxyModel(programsOnly);
    auto listFor = [programsOnly, programNames](const QString& chosen) {
        programsOnly->SetActive(programNames.contains(chosen));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, programsOnly, listFor);
    listFor(dialog.selectedNameFilter());
}

// Qt's own dialog takes a name in a folder that does not exist; where the caller asks for an
// existing folder, the dialog says so and stays open, as it does for a missing file.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* parent, const FileDialogRequest& request)
        : QFileDialog(parent),
          folderMustExist_((request.options & file_dialog_option::kFolderMustExist) != 0) {}

    void accept() override {
        if (folderMustExist_) {
            for (const QString& file : selectedFiles()) {
                QFileInfo chosen(file);
                if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
                    QMessageBox warning(QMessageBox::Warning, windowTitle(),
                                        QStringLiteral("フォルダがありません: ") +
                                            QDir::toNativeSeparators(chosen.absolutePath()),
                                        QMessageBox::Ok, this);
                    ShowAsWritten(warning);
                    warning.exec();
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

private:
    bool folderMustExist_;
};

// A file dialog set up from a request; `save` chooses the save dialog.
void Prepare(QFileDialog& dialog, const FileDialogRequest& request, bool save,
             const std::function<void(int)>& showHelpTopic) {
    using namespace file_dialog_option;
    dialog.setWindowTitle(request.title);
    // Qt's own dialog honours the case-blind patterns on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    SetNameFilters(dialog, request.filter);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         (request.options & kAskBeforeReplacing) == 0);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        bool several = (request.options & kSeveralFiles) != 0;
        bool mustExist = (request.options & kFileMustExist) != 0;
        dialog.setFileMode(several
                               ? QFileDialog::ExistingFiles
                               : (mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    }
    if ((request.options & kShowHelp) != 0 && request.helpContext != 0 && showHelpTopic) {
        auto* help = new QShortcut(QKeySequence::HelpContents, &dialog);
        int topic = request.helpContext;
        QObject::connect(help, &QShortcut::activated, &dialog,
                         [showHelpTopic, topic] { showHelpTopic(topic); });
    }
}

} // namespace

QStringList QtDialogService::OpenFileDialog(QWidget* parent, const FileDialogRequest& request) {
    FileDialog dialog(parent, request);
    Prepare(dialog, request, false, showHelpTopic_);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogService::SaveFileDialog(QWidget* parent, const FileDialogRequest& request) {
    FileDialog dialog(parent, request);
    Prepare(dialog, request, true, showHelpTopic_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogService::ChooseFontName(QWidget* parent, const QString& title,
                                                       unsigned /*options*/, int helpContext) {
    QFontDialog dialog(QApplication::font(), parent);
    dialog.setWindowTitle(title);
    // F1 anywhere in the dialog opens its topic: the help key looks up the controls' window.
    SetHelpContext(&dialog, helpContext);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont().family();
}

std::optional<std::uint32_t> QtDialogService::ChooseColor(QWidget* parent, const QString& title,
                                                          int helpContext) {
    QColorDialog dialog(Qt::white, parent);
    dialog.setWindowTitle(title);
    SetHelpContext(&dialog, helpContext);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QColor color = dialog.selectedColor();
    return static_cast<std::uint32_t>(color.red()) |
           (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

QString MessageLines(const QString& message) {
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void QtDialogService::ShowError(QWidget* parent, const QString& message) {
    Beep(Sound::Stop);
    QMessageBox box(QMessageBox::Critical, kCaption, MessageLines(message), QMessageBox::Ok,
                    parent);
    ShowAsWritten(box);
    box.exec();
}

bool QtDialogService::AskYesNo(QWidget* parent, const QString& message, Sound sound) {
    Beep(sound);
    QMessageBox box(QMessageBox::Critical, kCaption, MessageLines(message),
                    QMessageBox::Yes | QMessageBox::No, parent);
    ShowAsWritten(box);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogService::Beep(Sound sound) {
    // The desktop offers one system sound to programs; every kind uses it.
    if (sound != Sound::None)
        QApplication::beep();
}

} // namespace quorvane::ui

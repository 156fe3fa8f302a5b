#include "ui/qt_dialog_service.h"

#include "ui/file_filter.h"
#include "ui/font_names.h"
#include "ui/help_context.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLocale>
#include <QMessageBox>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QTreeView>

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

// What a file dialog lists: the folder as Qt's file model reads it, with its detail columns in
// the program's language. The model writes sizes and dates in the system's locale, and Qt's
// translation has no word for a folder's type; the program's locale is Japanese whatever the
// desktop's. It can also list only the files that can be run (and the folders to reach them).
class DialogFileList final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Which files the list keeps, besides the folders; empty: those the dialog's name filter
    // passes.
    using FileRule = std::function<bool(const QFileInfo&)>;
    void SetFileRule(FileRule rule) {
        if (!rule && !rule_)
            return;
        rule_ = std::move(rule);
        invalidateFilter();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        enum Column { Name, Size, Type, Modified };
        if (role != Qt::DisplayRole || index.column() == Name)
            return QSortFilterProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo entry = Files()->fileInfo(source);
        switch (index.column()) {
        case Size:
            return entry.isDir() ? QString() : QLocale().formattedDataSize(entry.size());
        case Type:
            if (entry.isDir())
                return QStringLiteral("フォルダー");
            break;
        case Modified:
            return QLocale().toString(Files()->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QSortFilterProxyModel::data(index, role);
    }

    // The file model sorts by each column's real value (sizes as numbers, folders first); the
    // list follows its order rather than sorting the texts it shows.
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!rule_)
            return true;
        const QFileInfo entry = Files()->fileInfo(Files()->index(row, 0, parent));
        return entry.isDir() || rule_(entry);
    }

private:
    const QFileSystemModel* Files() const {
        return static_cast<const QFileSystemModel*>(sourceModel());
    }

    FileRule rule_;
};

void SetNameFilters(QFileDialog& dialog, const QString& filter) {
    const QList<FileFilterChoice> choices = ParseFileFilter(filter);
    QStringList names = QtNameFilters(filter);
    // The choices whose files Qt's name filter cannot pick, by the names the dialog may give
    // them: with or without the hidden pattern.
    QHash<QString, DialogFileList::FileRule> rules;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        DialogFileList::FileRule rule;
        if (IsProgramChoice(choices[i])) {
            names[i] = choices[i].description + QStringLiteral(" (*)");
            rule = [](const QFileInfo& entry) { return entry.isExecutable(); };
        } else if (ListsNamesWithoutExtension(choices[i].pattern)) {
            rule = [pattern = choices[i].pattern](const QFileInfo& entry) {
                return ChoiceMatches(pattern, entry.fileName());
            };
        }
        if (rule) {
            rules.insert(names[i], rule);
            rules.insert(choices[i].description, rule);
        }
    }
    dialog.setNameFilters(names);
    auto* files = new DialogFileList(&dialog);
    dialog.setProxyModel(files);
    if (rules.isEmpty())
        return;
    auto listFor = [files, rules](const QString& chosen) {
        files->SetFileRule(rules.value(chosen));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, files, listFor);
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

// Qt's dialog gives the detail columns (size, type, date) fixed widths, too narrow for what they
// show in either language ("92…イト"): each is sized to its contents and heading whenever the
// list changes, once the change has settled.
void SizeColumnsToContents(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr || view->model() == nullptr)
        return;
    auto* settle = new QTimer(view);
    settle->setSingleShot(true);
    settle->setInterval(0);
    QObject::connect(settle, &QTimer::timeout, view, [view] {
        for (int column = 1; column < view->header()->count(); ++column)
            view->resizeColumnToContents(column);
    });
    QAbstractItemModel* list = view->model();
    auto refit = [settle] { settle->start(); };
    QObject::connect(list, &QAbstractItemModel::rowsInserted, settle, refit);
    QObject::connect(list, &QAbstractItemModel::layoutChanged, settle, refit);
    QObject::connect(list, &QAbstractItemModel::modelReset, settle, refit);
    QObject::connect(list, &QAbstractItemModel::dataChanged, settle, refit);
    refit();
}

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
    SizeColumnsToContents(dialog);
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
                                                       const QString& currentFace,
                                                       unsigned /*options*/, int helpContext) {
    // The dialog finds a family only by the name it lists it under.
    QFont current = QApplication::font();
    current.setFamilies({ListedFamily(currentFace)});
    QFontDialog dialog(current, parent);
    dialog.setWindowTitle(title);
    // F1 anywhere in the dialog opens its topic: the help key looks up the controls' window.
    SetHelpContext(&dialog, helpContext);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog lists families by the names of the desktop's language; the field keeps the
    // one name the family has everywhere, so that a page does not depend on who picked it.
    return DatabaseFamilyName(FaceName(dialog.selectedFont().family()));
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

void QtDialogService::ShowWarning(QWidget* parent, const QString& message) {
    Beep(Sound::Exclamation);
    QMessageBox box(QMessageBox::Warning, kCaption, MessageLines(message), QMessageBox::Ok, parent);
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

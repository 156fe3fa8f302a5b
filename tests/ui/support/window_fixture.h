#pragma once

#include "settings/profile_document.h"
#include "settings/settings_file.h"
#include "tests/ui/support/recording_shell.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTest>

namespace quorvane::testing {

// A main window on scripted dialogs and a recording shell, opened as the shell opens it: the
// first-start settings loaded (from an empty document, so no test touches the user's file),
// then InputPending cleared.
struct WindowFixture {
    ScriptedDialogs dialogs;
    RecordingShell shell;
    ui::MainWindow window{dialogs, shell};

    explicit WindowFixture(const settings::ProfileDocument& settings = {}) {
        settings::LoadSettings(window, settings);
        window.SetInputPending(false);
    }

    template <typename Control = QWidget> Control* Find(const char* name) const {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        if (control == nullptr)
            qFatal("no control %s", name);
        return control;
    }
    QLineEdit* Entry(const char* name) const { return Find<QLineEdit>(name); }
    QListWidget* List(const char* name) const { return Find<QListWidget>(name); }
    QAbstractButton* Button(const char* name) const { return Find<QAbstractButton>(name); }
    bool Enabled(const char* name) const { return Find(name)->isEnabled(); }

    void Click(const char* name) const { Button(name)->click(); }
    // Waits, handling the window's events, until the run it started has ended and the window
    // has said all it had to say of it. False if it has not after a minute.
    [[nodiscard]] bool WaitForRun() const {
        return QTest::qWaitFor([this] { return !window.Running(); }, 60000);
    }
    // The 実行 command to its end.
    [[nodiscard]] bool RunToTheEnd() {
        window.RunExec();
        return WaitForRun();
    }
    void Type(const char* entry, const QString& text) const { Entry(entry)->setText(text); }

    QStringList Entries(const char* list) const {
        QStringList entries;
        for (int i = 0; i < List(list)->count(); ++i)
            entries.append(List(list)->item(i)->text());
        return entries;
    }
    void Fill(const char* list, const QStringList& entries) const {
        List(list)->clear();
        List(list)->addItems(entries);
    }
    int Selected(const char* list) const {
        const QModelIndexList selected = List(list)->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.constFirst().row();
    }
    // Selects as a click on the entry does.
    void Select(const char* list, int index) const { List(list)->setCurrentRow(index); }
};

} // namespace quorvane::testing

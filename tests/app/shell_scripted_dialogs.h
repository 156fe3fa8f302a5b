/*
 * Common dialogs for shell tests. Each open dialog and each yes/no question takes the next answer
 * from a queue the test fills beforehand, and each request, question or error is recorded for the
 * test to check afterwards. An empty open-answer queue reads as cancelled, and an empty yes/no
 * queue as No. The save, font and colour dialogs always return nothing, and beeps do nothing.
 */
#pragma once

#include "ui/dialog_service.h"

#include <QList>
#include <QStringList>

#include <deque>

namespace quorvane::testing {

// Common dialogs that answer from a script and remember what they were asked.
class ShellScriptedDialogs final : public ui::DialogService {
public:
    struct Question {
        QString message;
        ui::Sound sound;
    };

    std::deque<QStringList> openAnswers; // one entry per open dialog; empty = cancelled
    std::deque<bool> yesNoAnswers;       // one entry per question
    QList<ui::FileDialogRequest> openRequests;
    QStringList errors;
    QList<Question> questions;

    QStringList OpenFileDialog(QWidget*, const ui::FileDialogRequest& request) override {
        openRequests.append(request);
        return Next(openAnswers, QStringList{});
    }
    QString SaveFileDialog(QWidget*, const ui::FileDialogRequest&) override { return {}; }
    std::optional<QString> ChooseFontName(QWidget*, const QString&, unsigned, int) override {
        return std::nullopt;
    }
    std::optional<std::uint32_t> ChooseColor(QWidget*, const QString&, int) override {
        return std::nullopt;
    }
    void ShowError(QWidget*, const QString& message) override { errors.append(message); }
    bool AskYesNo(QWidget*, const QString& message, ui::Sound sound) override {
        questions.append({message, sound});
        return Next(yesNoAnswers, false);
    }
    void Beep(ui::Sound) override {}

private:
    // Answers are used in the order they were queued, each only once. An empty queue gives the
    // fallback on every call.
    template <typename T> static T Next(std::deque<T>& answers, T fallback) {
        if (answers.empty())
            return fallback;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace quorvane::testing

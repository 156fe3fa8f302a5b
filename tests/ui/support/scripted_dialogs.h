#pragma once

#include "ui/dialog_service.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane::testing {

// A DialogService that answers from queues instead of showing dialogs, and records what was
// asked. An empty queue answers as a cancelled dialog (or No).
class ScriptedDialogs : public ui::DialogService {
public:
    struct FileRequest {
        bool save = false;
        ui::FileDialogRequest request;
    };

    std::deque<QStringList> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<std::optional<QString>> fontAnswers;
    std::deque<std::optional<std::uint32_t>> colourAnswers;
    std::deque<bool> yesNoAnswers;

    std::vector<FileRequest> fileRequests;
    QStringList fontTitles;
    QStringList fontFaces; // the face the font dialog was to open on
    QStringList colourTitles;
    QStringList errors;
    QStringList warnings;
    QStringList questions;
    std::vector<ui::Sound> questionSounds;
    std::vector<ui::Sound> beeps;
    // Called when a question is asked, before it is answered: a test looks at the window then.
    std::function<void()> onQuestion;

    QStringList OpenFileDialog(QWidget*, const ui::FileDialogRequest& request) override {
        fileRequests.push_back({false, request});
        return Next(openAnswers, QStringList());
    }
    QString SaveFileDialog(QWidget*, const ui::FileDialogRequest& request) override {
        fileRequests.push_back({true, request});
        return Next(saveAnswers, QString());
    }
    std::optional<QString> ChooseFontName(QWidget*, const QString& title,
                                          const QString& currentFace, unsigned, int) override {
        fontTitles.append(title);
        fontFaces.append(currentFace);
        return Next(fontAnswers, std::optional<QString>());
    }
    std::optional<std::uint32_t> ChooseColor(QWidget*, const QString& title, int) override {
        colourTitles.append(title);
        return Next(colourAnswers, std::optional<std::uint32_t>());
    }
    void ShowError(QWidget*, const QString& message) override { errors.append(message); }
    void ShowWarning(QWidget*, const QString& message) override { warnings.append(message); }
    bool AskYesNo(QWidget*, const QString& message, ui::Sound sound) override {
        questions.append(message);
        questionSounds.push_back(sound);
        if (onQuestion)
            onQuestion();
        return Next(yesNoAnswers, false);
    }
    void Beep(ui::Sound sound) override { beeps.push_back(sound); }

private:
    template <typename T> static T Next(std::deque<T>& queue, T answer) {
        if (!queue.empty()) {
            answer = queue.front();
            queue.pop_front();
        }
        return answer;
    }
};

} // namespace quorvane::testing

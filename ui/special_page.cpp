/*
 * Builds the special-settings tab from frames at fixed positions on the page's canvas.
 * AddCaptureFrame builds the three capture frames from the name tables; the skip frame, the
 * splitting frame and the three command buttons follow. Every control is stored in the page's
 * public members for other code to connect.
 */
#include "ui/special_page.h"

#include "ui/controls.h"

#include <QGroupBox>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quorvane::ui {
namespace {

// The names of one capture frame's controls, which differ only in their prefixes.
struct CaptureNames {
    // The frame's caption; the other strings are the object names given to its controls.
    const char* frameCaption;
    // The frame's left edge. The three tables put the frames at 8, 168 and 328, each 153 wide, so
    // they stand side by side with 7 between them.
    int frameX;
    const char* label;
    const char* title;
    const char* entry;
    const char* add;
    const char* replace;
    const char* list;
    const char* up;
    const char* down;
    const char* remove;
};

constexpr CaptureNames kSubject{
    "件名",        8,       "Label17", "SubjectTitle", "SubjectText", "SubjectAdd", "SubRep",
    "SubjectList", "SubUp", "SubDown", "SubjectDel"};
constexpr CaptureNames kSender{"送信者",       168,           "Label18",    "SendNameTitle",
                               "SendNameText", "SendNameAdd", "SendRep",    "SendNameList",
                               "SendUp",       "SendDown",    "SendNameDel"};
constexpr CaptureNames kDate{"日付",    328,        "Label19", "DateTitle", "DateText", "DateAdd",
                             "DateRep", "DateList", "DateUp",  "DateDown",  "DateDel"};

// Lays out one frame at y 24 and 145 high: the heading label and entry, the value entry, the add
// and update buttons, the list, and the up, down and delete buttons beside the list.
SpecialPage::CaptureGroup AddCaptureFrame(QWidget* page, const CaptureNames& names) {
    QWidget* frame = AddFrame(page, names.frameCaption, {names.frameX, 24, 153, 145});
    SpecialPage::CaptureGroup group;
    AddLabel(frame, names.label, "表題", {8, 16, 33, 17});
    group.title = AddEntry(frame, names.title, {40, 16, 105, 18});
    group.entry = AddEntry(frame, names.entry, {8, 40, 137, 18});
    group.add = AddButton(frame, names.add, "▼", {8, 56, 97, 17});
    group.replace = AddButton(frame, names.replace, "更新", {104, 56, 41, 17});
    group.list = AddList(frame, names.list, {8, 72, 97, 64});
    group.up = AddButton(frame, names.up, "↑", {112, 80, 33, 17});
    group.down = AddButton(frame, names.down, "↓", {112, 96, 33, 17});
    group.remove = AddButton(frame, names.remove, "DEL", {112, 120, 33, 17});
    return group;
}

} // namespace

SpecialPage::SpecialPage(QWidget* tabControl) : TabPage(tabControl) {
    setObjectName(QStringLiteral("SpecialPage"));
    QWidget* page = Canvas();
    subject = AddCaptureFrame(page, kSubject);
    sender = AddCaptureFrame(page, kSender);
    date = AddCaptureFrame(page, kDate);

    // The skip frame sits under the subject frame. It has the same entry, add, update, list and
    // delete layout, but a check takes the heading's place and there are no up or down buttons.
    QWidget* skip = AddFrame(page, "スキップ", {8, 176, 153, 145});
    skipCheck = AddCheck(skip, "SkipCheck", "スキップ", {8, 16, 105, 17}, true);
    skipText = AddEntry(skip, "SkipText", {8, 32, 137, 18});
    skipAdd = AddButton(skip, "SkipAdd", "▼", {8, 48, 97, 17});
    skipRep = AddButton(skip, "SkipRep", "更新", {104, 48, 41, 17});
    skipList = AddList(skip, "SkipList", {8, 64, 97, 64});
    skipDel = AddButton(skip, "SkipDel", "DEL", {112, 112, 33, 17});

    // Starts at 168 and is 313 wide, so it ends at 481, under the right edge of the date frame.
    QWidget* splitting = AddFrame(page, "自動分割  ", {168, 176, 313, 121});
    AddLabel(splitting, "Label20", "分割識別", {8, 16, 57, 17});
    sepCheckText = AddEntry(splitting, "SepCheckText", {72, 16, 233, 18});
    sepLineDel = AddCheck(splitting, "SepLineDel", "分割識別行は削除", {72, 40, 145, 17}, true);
    AddLabel(splitting, "Label21", "ファイル名 ", {8, 96, 65, 17});
    childFileName = AddEntry(splitting, "ChildFileName", {72, 96, 233, 18});
    // Only this entry gets an explicit white background.
    SetEntryBackground(childFileName, Qt::white);

    // The three buttons share y 304 below the splitting frame, and the last one also ends at 481.
    reset = AddButton(page, "Command5", "初期化(&I)", {168, 304, 89, 25});
    sepRead = AddButton(page, "SepRead", "特殊設定読込(&R)", {264, 304, 105, 25});
    sepSave = AddButton(page, "SepSave", "特殊設定保存(&W)", {376, 304, 105, 25});

    GiveHelpContext(this, 500);
}

} // namespace quorvane::ui

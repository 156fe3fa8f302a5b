/*
 * Builds the extension tab and stores its controls in the page's public fields. It has three
 * frames (text and page encodings, mail, page options) and a hint line under them. Each drop-down
 * and the mail header entry get a label whose access key focuses them. The constructor ends by
 * passing help topic 600 to GiveHelpContext.
 */
#include "ui/extension_page.h"

#include "ui/controls.h"
#include "ui/pinned_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace quorvane::ui {
namespace {

// A label whose access key moves the focus to `control`.
QLabel* AddLabelFor(QWidget* parent, const char* name, const char* caption, const QRect& place,
                    QWidget* control) {
    QLabel* label = AddLabel(parent, name, caption, place);
    // setBuddy sends the label's "&" access key to `control`, so the control has to exist before
    // this is called.
    label->setBuddy(control);
    return label;
}

} // namespace

ExtensionPage::ExtensionPage(QWidget* tabControl) : TabPage(tabControl) {
    setObjectName(QStringLiteral("ExtensionPage"));
    QWidget* page = Canvas();

    // The drop-downs list their choices in the order of the indexes the settings file keeps.
    QWidget* codes = AddFrame(page, "文字コード", {8, 24, 481, 69});
    // Created before its label, because AddLabelFor needs the control to make it the label's
    // buddy; each label here follows the control it points to.
    inputCode =
        AddDropDown(codes, "InputCode",
                    {"自動判別", "Shift_JIS (CP932)", "EUC-JP", "ISO-2022-JP", "UTF-8", "UTF-16"},
                    {96, 18, 153, 21});
    AddLabelFor(codes, "Label22", "入力ﾃｷｽﾄ(&N)", {8, 20, 85, 17}, inputCode);
    pageCode = AddDropDown(codes, "PageCode", {"Shift_JIS", "UTF-8"}, {352, 18, 121, 21});
    AddLabelFor(codes, "Label23", "出力ページ(&P)", {264, 20, 85, 17}, pageCode);
    // PinnedCheck is built directly rather than through AddCheck, and is the one check box here
    // kept under its own class.
    charsetMeta = new PinnedCheck(codes, "CharsetMeta", "ページに文字コードを明記 (META)(&M)",
                                  {96, 44, 377, 17});

    QWidget* mail = AddFrame(page, "メール", {8, 98, 481, 115});
    // AddCheck's last argument is false here and for every check box on this tab except
    // SaveAttachments, which alone passes true.
    mailMode = AddCheck(mail, "MailMode", "入力ﾌｧｲﾙをメールとして読む (mbox・eml)(&L)",
                        {8, 16, 465, 17}, false);
    mailHeaders = AddEntry(mail, "MailHeaders", {144, 40, 329, 18});
    // This label and the index order label are kept in fields, unlike the tab's other labels, so
    // code outside the constructor can reach them together with their controls.
    mailHeadersLabel =
        AddLabelFor(mail, "Label26", "表示するヘッダー(&D)", {24, 41, 117, 17}, mailHeaders);
    indexOrder =
        AddDropDown(mail, "IndexOrder", {"アーカイブの順", "日付の古い順", "日付の新しい順"},
                    {144, 64, 129, 21});
    indexOrderLabel =
        AddLabelFor(mail, "Label27", "目次の並び順(&O)", {24, 66, 117, 17}, indexOrder);
    threadIndex =
        AddCheck(mail, "ThreadIndex", "スレッド目次を作る(&T)", {288, 66, 185, 17}, false);
    saveAttachments =
        AddCheck(mail, "SaveAttachments", "添付ファイルを保存する(&S)", {24, 90, 249, 17}, true);
    hideAddresses =
        AddCheck(mail, "HideAddresses", "アドレスの @ 以降を隠す(&B)", {288, 90, 185, 17}, false);

    QWidget* pages = AddFrame(page, "ページ", {8, 218, 481, 91});
    navLinks = AddCheck(pages, "NavLinks", "分割したページに「前へ」「目次」「次へ」のリンク(&V)",
                        {8, 16, 465, 17}, false);
    textLinks = AddCheck(pages, "TextLinks", "本文の URL とメールアドレスをリンクにする(&U)",
                         {8, 40, 465, 17}, false);
    pageForm = AddDropDown(pages, "PageForm", {"従来の形式", "HTML5"}, {96, 64, 153, 21});
    AddLabelFor(pages, "Label24", "ページの形式(&F)", {8, 66, 85, 17}, pageForm);
    searchIndex = AddCheck(pages, "SearchIndex", "検索ページを作る(&Q)", {264, 66, 209, 17}, false);

    QLabel* hint = AddLabel(
        page, "Label25", "既定のままなら、Shift_JIS のテキストからこれまでと同じページを作ります。",
        {16, 312, 465, 17});
    // The hint takes the same kHintMaroon colour as the hint line on the header tab.
    SetCaptionColour(hint, kHintMaroon);

    GiveHelpContext(this, 600);
}

} // namespace quorvane::ui

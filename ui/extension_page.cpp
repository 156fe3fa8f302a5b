#include "ui/extension_page.h"

#include "ui/controls.h"
#include "ui/pinned_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace quorvane::ui {

ExtensionPage::ExtensionPage(QWidget* tabControl) : TabPage(tabControl) {
    setObjectName(QStringLiteral("ExtensionPage"));
    QWidget* page = Canvas();

    // The drop-downs list their choices in the order of the indexes the settings file keeps.
    QWidget* codes = AddFrame(page, "文字コード", {8, 24, 481, 97});
    AddLabel(codes, "Label22", "入力ﾃｷｽﾄ", {8, 20, 89, 17});
    inputCode =
        AddDropDown(codes, "InputCode",
                    {"自動判別", "Shift_JIS (CP932)", "EUC-JP", "ISO-2022-JP", "UTF-8", "UTF-16"},
                    {104, 18, 153, 21});
    AddLabel(codes, "Label23", "出力ページ", {8, 46, 89, 17});
    pageCode = AddDropDown(codes, "PageCode", {"Shift_JIS", "UTF-8"}, {104, 44, 153, 21});
    charsetMeta = new PinnedCheck(codes, "CharsetMeta", "ページに文字コードを明記 (META)",
                                  {104, 70, 297, 17});

    QWidget* mail = AddFrame(page, "メール", {8, 128, 481, 65});
    mailMode = AddCheck(mail, "MailMode", "入力ﾌｧｲﾙをメールとして読む (mbox・eml)",
                        {8, 16, 393, 17}, false);
    threadIndex = AddCheck(mail, "ThreadIndex", "スレッド目次のページを作る (自動分割のとき)",
                           {24, 40, 377, 17}, false);

    QWidget* pages = AddFrame(page, "ページ", {8, 200, 481, 93});
    navLinks = AddCheck(pages, "NavLinks", "分割したページに「前へ」「目次」「次へ」のリンク",
                        {8, 16, 457, 17}, false);
    textLinks = AddCheck(pages, "TextLinks", "本文の URL とメールアドレスをリンクにする",
                         {8, 40, 457, 17}, false);
    AddLabel(pages, "Label24", "ページの形式", {8, 66, 89, 17});
    pageForm = AddDropDown(pages, "PageForm", {"従来の形式", "HTML5"}, {104, 64, 153, 21});

    QLabel* hint = AddLabel(
        page, "Label25", "既定のままなら、Shift_JIS のテキストからこれまでと同じページを作ります。",
        {16, 300, 465, 17});
    SetCaptionColour(hint, kHintMaroon);

    GiveHelpContext(this, 600);
}

} // namespace quorvane::ui

// The font picker's dialog on a Japanese desktop, where the font list names families in
// Japanese ("IPA Pゴシック") and a family two foundries make carries the foundry after its name.

#include "tests/support/temp_folder.h"
#include "ui/font_names.h"
#include "ui/japanese_fonts.h"
#include "ui/qt_dialog_service.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>
#include <functional>

using namespace quorvane::ui;

namespace {

// Runs `act` on the font dialog once it is shown.
void WhenFontDialog(std::function<void(QFontDialog&)> act) {
    QTimer::singleShot(10, [act = std::move(act)]() mutable {
        if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()))
            act(*dialog);
        else
            WhenFontDialog(std::move(act));
    });
}

// `font` (TrueType bytes) as another foundry's: the foundry is the vendor id in the OS/2 table.
QByteArray WithVendor(QByteArray font, const char vendor[4]) {
    const auto* bytes = reinterpret_cast<const uchar*>(font.constData());
    const int tables = qFromBigEndian<quint16>(bytes + 4);
    for (int i = 0; i < tables; ++i) {
        const int record = 12 + 16 * i;
        if (font.mid(record, 4) == "OS/2") {
            const int table = static_cast<int>(qFromBigEndian<quint32>(bytes + record + 8));
            font.replace(table + 58, 4, QByteArray(vendor, 4));
            return font;
        }
    }
    return {};
}

// A font of one foundry and of no Japanese name, where Debian installs it (fontconfig brings it).
const QString kDejaVuSansFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

} // namespace

class FontDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InstallJapaneseFonts();
        ipaGothic_ = QFontInfo(QFont(QStringLiteral("IPAGothic"))).family();
        ipaPGothic_ = QFontInfo(QFont(QStringLiteral("IPAPGothic"))).family();
        if (ipaPGothic_ == QStringLiteral("IPAPGothic"))
            QSKIP("the font list does not name IPAPGothic in Japanese here");
    }

    void FaceNamesLeaveTheFoundryOut_data() {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("face");
        QTest::newRow("foundry") << "D050000L [URW ]" << "D050000L";
        QTest::newRow("Japanese name and foundry") << "IPAゴシック [IPA ]" << "IPAゴシック";
        QTest::newRow("no foundry") << "IPA Pゴシック" << "IPA Pゴシック";
        QTest::newRow("brackets of the name itself") << "[x]" << "[x]";
    }
    void FaceNamesLeaveTheFoundryOut() {
        QFETCH(QString, listed);
        QFETCH(QString, face);
        QCOMPARE(FaceName(listed), face);
    }

    // The field holds the name a page uses, often the English one; the dialog lists the family
    // in Japanese and must open on it, not on the first family of its list.
    void TheDialogOpensOnTheFieldsFont_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("windowFont"); // the dialog opens on the window's font
        QTest::newRow("English name") << "IPAGothic" << false;
        QTest::newRow("letter case as typed") << "ipagothic" << false;
        QTest::newRow("the listed name") << "IPAゴシック" << false;
        QTest::newRow("a list of faces, the first installed counts")
            << "Osaka, IPAGothic, IPAPGothic" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("not installed") << "ＭＳ 明朝" << true;
    }
    void TheDialogOpensOnTheFieldsFont() {
        QFETCH(QString, field);
        QFETCH(bool, windowFont);
        QtDialogService dialogs;
        QString opened;
        WhenFontDialog([&](QFontDialog& dialog) {
            opened = FaceName(dialog.currentFont().family());
            dialog.reject();
        });
        QVERIFY(!dialogs.ChooseFontName(nullptr, QStringLiteral("フォント名を設定"), field, 1, 102));
        QCOMPARE(opened, windowFont ? ipaPGothic_ : ipaGothic_);
    }

    // The dialog lists IPAGothic as "IPAゴシック" here; what the field gets is the name the
    // font database has for the family whatever the language, so that a page's FONT FACE does
    // not depend on who picked it.
    void TheFamilyIsWrittenAsTheDatabaseNamesIt_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        QTest::newRow("OK without a change") << "IPAGothic" << "IPAGothic";
        QTest::newRow("the listed name") << "IPAゴシック" << "IPAGothic";
        QTest::newRow("proportional") << "IPAPGothic" << "IPAPGothic";
    }
    void TheFamilyIsWrittenAsTheDatabaseNamesIt() {
        QFETCH(QString, field);
        QFETCH(QString, written);
        QtDialogService dialogs;
        WhenFontDialog([](QFontDialog& dialog) { dialog.accept(); });
        QCOMPARE(dialogs.ChooseFontName(nullptr, QStringLiteral("フォント名を設定"), field, 1, 102),
                 std::optional<QString>(written));
        QCOMPARE(DatabaseFamilyName(QStringLiteral("ＭＳ 明朝")), QStringLiteral("ＭＳ 明朝"));
    }

    // A family that two foundries make is listed once for each, "DejaVu Sans [QvTx]"; what the
    // field gets is the family's name, which a browser can match.
    void TheChosenFontIsWrittenWithoutItsFoundry() {
        QFile file(kDejaVuSansFile);
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("DejaVu Sans is not where Debian installs it");
        quorvane::testing::TempFolder folder;
        const QString copy = QString::fromStdString(folder / "other-foundry.ttf");
        QFile other(copy);
        QVERIFY(other.open(QIODevice::WriteOnly));
        const QByteArray patched = WithVendor(file.readAll(), "QvTx");
        QVERIFY(!patched.isEmpty());
        other.write(patched);
        other.close();
        const int id = QFontDatabase::addApplicationFont(copy);
        QVERIFY(id >= 0);
        const QString family = QStringLiteral("DejaVu Sans");
        const QString entry = family + QStringLiteral(" [QvTx]");
        QVERIFY2(QFontDatabase::families().contains(entry),
                 qPrintable(QFontDatabase::families().join(", ")));

        QtDialogService dialogs;
        QString opened;
        WhenFontDialog([&](QFontDialog& dialog) {
            opened = dialog.currentFont().family();
            dialog.setCurrentFont(QFont(entry));
            dialog.accept();
        });
        std::optional<QString> chosen =
            dialogs.ChooseFontName(nullptr, QStringLiteral("フォント名を設定"), family, 1, 102);
        QFontDatabase::removeApplicationFont(id);
        QVERIFY2(opened.startsWith(family + QStringLiteral(" [")), qPrintable(opened));
        QCOMPARE(chosen, std::optional<QString>(family));
    }

private:
    QString ipaGothic_;
    QString ipaPGothic_;
};

// The font list names families in the desktop's language, which Qt takes from the environment
// when the application starts.
int main(int argc, char** argv) {
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    ::unsetenv("LANGUAGE");
    QApplication application(argc, argv);
    FontDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "font_dialog_test.moc"

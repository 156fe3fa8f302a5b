// The window's language: Qt's standard buttons in Japanese whatever the desktop's language, and
// the system's reasons in messages in the desktop's language where the system has it.
#include "app/desktop_language.h"
#include "app/shell_messages.h"
#include "tests/app/editors_modal_watcher.h"
#include "tests/support/temp_folder.h"
#include "ui/qt_dialog_service.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <clocale>
#include <optional>

using namespace quorvane;

namespace {

// Sets an environment variable for the object's life (or removes it, for no value).
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : name_(name),
          saved_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                 : std::nullopt) {
        Set(value);
    }
    ~ScopedVariable() { Set(saved_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }

    const char* name_;
    std::optional<QByteArray> saved_;
};

} // namespace

class ShellLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // The Japanese locale is built here, so that the test needs no locale set up on the
    // machine, only the C library's locale sources (the package "locales").
    void initTestCase() {
        locales_.emplace();
        QCOMPARE(QProcess::execute(QStringLiteral("localedef"),
                                   {QStringLiteral("-i"), QStringLiteral("ja_JP"),
                                    QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                    LocaleFolder() + QStringLiteral("/ja_JP.UTF-8")}),
                 0);
    }

    // Offscreen Qt, as the program on any desktop, takes Qt's Japanese translation.
    void QuestionButtonsAreJapanese() {
        QVERIFY(app::InstallQtJapanese(*QCoreApplication::instance()));
        ui::QtDialogService dialogs;
        QString yes;
        QString no;
        testing::ModalWatcher watcher([&](QWidget& modal) {
            auto& box = static_cast<QMessageBox&>(modal);
            yes = box.button(QMessageBox::Yes)->text();
            no = box.button(QMessageBox::No)->text();
            box.button(QMessageBox::No)->click();
        });
        QVERIFY(!dialogs.AskYesNo(nullptr, QStringLiteral("終了しますか？"), ui::Sound::None));
        QVERIFY(watcher.sawDialog());
        QVERIFY2(yes.startsWith(QStringLiteral("はい")), qPrintable(yes));
        QVERIFY2(no.startsWith(QStringLiteral("いいえ")), qPrintable(no));
    }

    // A Japanese desktop gets the C library's Japanese reasons; a desktop whose language has
    // no messages here, or whose locale is not installed, keeps the English ones.
    void SystemReasonsFollowTheDesktopLanguage_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("Japanese desktop") << QByteArray("ja_JP.UTF-8") << true;
        QTest::newRow("no messages in that language") << QByteArray("C.UTF-8") << false;
        QTest::newRow("locale not installed") << QByteArray("xx_XX.UTF-8") << false;
    }
    void SystemReasonsFollowTheDesktopLanguage() {
        QFETCH(QByteArray, locale);
        QFETCH(bool, japanese);
        ScopedVariable path("LOCPATH", LocaleFolder().toLocal8Bit());
        ScopedVariable all("LC_ALL", locale);
        ScopedVariable preference("LANGUAGE", std::nullopt);
        std::setlocale(LC_ALL, "C");

        app::AdoptDesktopLocale();
        const QString message =
            app::SettingsNotSavedMessage(QStringLiteral("/x/Quorvane.INI"), ENOENT);
        std::setlocale(LC_ALL, "C");

        const QString english = QStringLiteral("(No such file or directory)");
        QVERIFY2(message.contains(english) == !japanese, qPrintable(message));
        if (japanese)
            QVERIFY2(message.contains(QStringLiteral("ファイル")), qPrintable(message));
    }

private:
    QString LocaleFolder() const { return QString::fromStdString(locales_->path().string()); }

    std::optional<testing::TempFolder> locales_;
};

QTEST_MAIN(ShellLanguageTest)
#include "shell_language_test.moc"

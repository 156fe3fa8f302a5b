/*
 * Builds the texts the application shell shows. The two not-saved messages share one line naming
 * the settings file and the reason for an error number. SettingsFilePath supplies the path that
 * these texts and the form message name.
 */
#include "app/shell_messages.h"

#include "settings/profile_file.h"
#include "settings/settings_file.h"

namespace quorvane::app {
namespace {

QString CannotWrite(const QString& path, int error) {
    return QStringLiteral("設定ファイルに書き込めません: %1 (%2)")
        .arg(path, QString::fromStdString(settings::ProfileFileReason(error)));
}

} // namespace

QString UnconvertedInputQuestion() {
    // The three lines are separated by a bare CR, not LF.
    return QStringLiteral("入力したデータが存在します。\r"
                          "[実行]を行わないで終了してもよろしいですか？\r"
                          "入力したデータは失われます。");
}

QString SettingsFilePath() {
    std::filesystem::path path = settings::ResolveProfilePath(settings::kSettingsFileName);
    // An empty path means no folder was found for the file, so the bare name is shown. It is
    // converted by its size rather than by a terminating null.
    if (path.empty())
        return QString::fromUtf8(settings::kSettingsFileName.data(),
                                 static_cast<qsizetype>(settings::kSettingsFileName.size()));
    return QString::fromStdString(path.string());
}

QString SettingsFileFormMessage(const QString& path, settings::ProfileTextForm form) {
    // Every form other than Utf16 is named as UTF-8 with a BOM. The start-up code calls this only
    // for forms other than Cp932.
    const QString formName = form == settings::ProfileTextForm::Utf16
                                 ? QStringLiteral("UTF-16")
                                 : QStringLiteral("UTF-8 (BOM 付き)");
    // %2 occurs twice, and arg fills both places with the form's name.
    return QStringLiteral("設定ファイルが想定の形式 (Shift_JIS) ではありません: %1 (%2)\n"
                          "設定は %2 として読み込みました。設定を保存するときに Shift_JIS の形式で"
                          "書き直します。")
        .arg(path, formName);
}

QString SettingsNotSavedMessage(const QString& path, int error) {
    return QStringLiteral("設定を保存できませんでした。\n") + CannotWrite(path, error);
}

QString EnvironmentNotSavedMessage(const QString& path, int error) {
    return QStringLiteral("環境設定を保存できませんでした。\n") + CannotWrite(path, error);
}

} // namespace quorvane::app

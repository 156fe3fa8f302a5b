#include "app/shell_messages.h"

#include "engine/run_messages.h"
#include "settings/profile_file.h"
#include "settings/settings_file.h"

namespace quorvane::app {
namespace {

QString CannotWrite(const QString& path, int error) {
    return QStringLiteral("設定ファイルに書き込めません: %1 (%2)")
        .arg(path, QString::fromStdString(engine::SystemReason(error)));
}

} // namespace

QString UnconvertedInputQuestion() {
    return QStringLiteral("入力したデータが存在します。\r"
                          "[実行]を行わないで終了してもよろしいですか？\r"
                          "入力したデータは失われます。");
}

QString SettingsFilePath() {
    std::filesystem::path path = settings::ResolveProfilePath(settings::kSettingsFileName);
    if (path.empty())
        return QString::fromUtf8(settings::kSettingsFileName.data(),
                                 static_cast<qsizetype>(settings::kSettingsFileName.size()));
    return QString::fromStdString(path.string());
}

QString SettingsNotSavedMessage(const QString& path, int error) {
    return QStringLiteral("設定を保存できませんでした。\n") + CannotWrite(path, error);
}

QString EnvironmentNotSavedMessage(const QString& path, int error) {
    return QStringLiteral("環境設定を保存できませんでした。\n") + CannotWrite(path, error);
}

} // namespace quorvane::app

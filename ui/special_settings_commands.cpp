/*
 * Carries out the special-settings tab's save, read and reset commands on the shared settings
 * fields. The file dialogs are described by the two request builders, and a failed save is
 * reported in an error box.
 */
#include "ui/special_settings_commands.h"

#include "settings/profile_file.h"
#include "settings/special_settings.h"

namespace quorvane::ui {
namespace {

FileDialogRequest Request(unsigned options) {
    // Both dialogs share the title, filter and help context and differ only in their options; the
    // filter alternates descriptions and patterns, separated by "|".
    return {QStringLiteral("設定ファイル"),
            QStringLiteral("設定 ﾌｧｲﾙ(*.INI)|*.ini|すべてのﾌｧｲﾙ (*.*)|*.*"), options, 100};
}

} // namespace

FileDialogRequest SpecialSettingsSaveRequest() {
    return Request(2627606);
}

FileDialogRequest SpecialSettingsReadRequest() {
    return Request(2627604);
}

QString SpecialSettingsNotSavedMessage(const QString& path, int error) {
    return QStringLiteral("特殊設定を保存できません: ") + path + QStringLiteral(" (") +
           QString::fromStdString(settings::ProfileFileReason(error)) + QLatin1Char(')');
}

SpecialSettingsCommands::SpecialSettingsCommands(QWidget* window, settings::SettingsFields& fields,
                                                 DialogService& dialogs)
    : window_(window), fields_(fields), dialogs_(dialogs) {}

void SpecialSettingsCommands::Save() {
    QString path = dialogs_.SaveFileDialog(window_, SpecialSettingsSaveRequest());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    settings::ProfileWrite written = settings::WriteSpecialSettings(fields_, path.toStdString());
    // The write result tests false on failure and carries the error code for the message.
    if (!written)
        dialogs_.ShowError(window_, SpecialSettingsNotSavedMessage(path, written.error));
}

void SpecialSettingsCommands::Read() {
    QStringList paths = dialogs_.OpenFileDialog(window_, SpecialSettingsReadRequest());
    // Only the first chosen file is read; an empty list or an empty first entry counts as
    // cancelled.
    if (paths.isEmpty() || paths.constFirst().isEmpty())
        return;
    settings::ReadSpecialSettings(fields_, paths.constFirst().toStdString());
}

void SpecialSettingsCommands::Reset() {
    settings::ResetSpecialSettings(fields_);
}

} // namespace quorvane::ui

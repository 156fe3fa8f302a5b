/*
 * Builds the Japanese error texts that the editor launcher shows: fixed texts for the known
 * association codes, and "what: name (reason)" for failed starts.
 */
#include "app/editors/editor_messages.h"

#include "app/editors/file_associations.h"

namespace quorvane::app {
namespace {

QString WithNameAndReason(const QString& what, const QString& name, const QString& reason) {
    // For example, ("A", "kate", "not found") becomes "A: kate (not found)".
    return what + QStringLiteral(": ") + name + QStringLiteral(" (") + reason + QStringLiteral(")");
}

} // namespace

QString AssociationFailureMessage(int code) {
    switch (code) {
    case kLookupOutOfMemory:
        return QStringLiteral("メモリー不足により実行できません。");
    case kLookupFileNotFound:
        return QStringLiteral("関連付けされたファイルが見つかりませんでした。");
    case kLookupPathNotFound:
        return QStringLiteral("関連付けされたパスが見つかりません。");
    case kLookupNoAssociation:
        return QStringLiteral("指定されたファイルに対する関連付けがありません。");
    // This covers kAssociationFound and every unlisted code; the caller then shows no box.
    default:
        return {};
    }
}

QString EditorNotStartedMessage(const QString& program, const QString& reason) {
    return WithNameAndReason(QStringLiteral("エディタを起動できません"), program, reason);
}

QString AssociatedProgramNotStartedMessage(const QString& program, const QString& reason) {
    return WithNameAndReason(QStringLiteral("関連付けされたプログラムを起動できません"), program,
                             reason);
}

} // namespace quorvane::app

#include "ui/font_names.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace quorvane::ui {
namespace {

// The entry the dialog lists for an installed family, foundry and all: asked for a family that
// several foundries make, the dialog finds none of its entries by the bare name.
QString EntryFor(const QString& family) {
    const QStringList listed = QFontDatabase::families();
    if (listed.contains(family))
        return family;
    for (const QString& entry : listed)
        if (FaceName(entry) == family)
            return entry;
    return family;
}

// The family that `name` stands for, as the font database names it in the desktop's language;
// an alias or another language's name of the family resolves to it too.
QString ResolvedFamily(const QString& name) {
    return QFontInfo(QFont(name)).family();
}

} // namespace

QString FaceName(const QString& listed) {
    if (!listed.endsWith(QLatin1Char(']')))
        return listed;
    const qsizetype open = listed.lastIndexOf(QStringLiteral(" ["));
    return open > 0 ? listed.left(open) : listed;
}

QString ListedFamily(const QString& face) {
    for (const QString& name : face.split(QLatin1Char(','))) {
        const QString trimmed = FaceName(name.trimmed());
        if (!trimmed.isEmpty() && QFontDatabase::hasFamily(trimmed))
            return EntryFor(ResolvedFamily(trimmed));
    }
    return EntryFor(QFontInfo(QApplication::font()).family());
}

} // namespace quorvane::ui

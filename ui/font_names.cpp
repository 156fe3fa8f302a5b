#include "ui/font_names.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>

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

QString DatabaseFamilyName(const QString& family) {
    const QByteArray name = family.toUtf8();
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                    &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr), &FcObjectSetDestroy);
    if (!pattern || !objects)
        return family;
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.constData()));
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
    if (!fonts || fonts->nfont == 0)
        return family;
    FcPattern* font = fonts->fonts[0];
    int chosen = 0;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILYLANG, i, &value) == FcResultMatch; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(value), "en") == 0) {
            chosen = i;
            break;
        }
    }
    if (FcPatternGetString(font, FC_FAMILY, chosen, &value) != FcResultMatch)
        return family;
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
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

#include "ui/japanese_fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace quorvane::ui {
namespace {

// The Japanese gothics that a Linux desktop commonly carries, best first.
const QStringList kFixedCandidates = {
    QStringLiteral("IPAGothic"),   QStringLiteral("Noto Sans Mono CJK JP"),
    QStringLiteral("IPAexGothic"), QStringLiteral("VL Gothic"),
    QStringLiteral("TakaoGothic"), QStringLiteral("Noto Sans CJK JP"),
};
const QStringList kProportionalCandidates = {
    QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"),
    QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),     QStringLiteral("IPAGothic"),
};

// Asked by name, since the list of families is in the desktop's language: on a Japanese desktop
// it names IPAPGothic "IPA Pゴシック".
QStringList Installed(const QStringList& candidates) {
    QStringList found;
    for (const QString& candidate : candidates)
        if (QFontDatabase::hasFamily(candidate))
            found.append(candidate);
    return found;
}

} // namespace

void InstallJapaneseFonts() {
    const QStringList fixed = Installed(kFixedCandidates);
    const QStringList proportional = Installed(kProportionalCandidates);
    QFont::insertSubstitutions(QString::fromUtf8(kFixedGothic), fixed);
    QFont::insertSubstitutions(QString::fromUtf8(kProportionalGothic), proportional);

    QFont font = QApplication::font();
    if (!proportional.isEmpty())
        font.setFamilies(proportional + fixed);
    font.setPointSizeF(9);
    QApplication::setFont(font);
}

} // namespace quorvane::ui

#include "core/system/Fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace Fonts {

namespace {

struct StandIns
{
    QStringList faces; // the names asked for
    QStringList onScreen;
    QStringList onPaper;
};

// Noto comes first on screen: it has a bold of its own. The IPA faces have only a regular one,
// and the bold that Qt thickens from it shows in small text only (the board thickens its large
// characters itself). Paper needs no bold, and the IPA faces' characters read back as printed.
const QList<StandIns>& standIns()
{
    static const QList<StandIns> table{
        {{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック")},
         {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
          QStringLiteral("IPAGothic")},
         {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}},
        {{QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("ＭＳ 明朝"),
          QStringLiteral("ＤＦ中楷書体")},
         {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho"),
          QStringLiteral("IPAMincho")},
         {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")}},
    };
    return table;
}

bool isInstalledOnScreen(const QString& face)
{
    if (QFontDatabase::hasFamily(face))
        return true;
    for (const StandIns& group : standIns()) {
        if (!group.faces.contains(face))
            continue;
        for (const QString& standIn : group.onScreen) {
            if (QFontDatabase::hasFamily(standIn))
                return true;
        }
    }
    return false;
}

} // namespace

// Qt consults a substitute only when the face asked for is not installed, and takes the first
// of its substitutes that is, so the table can be filled without asking the font database what
// is there (which costs start-up time).
void installSubstitutions()
{
    for (const StandIns& group : standIns()) {
        for (const QString& face : group.faces)
            QFont::insertSubstitutions(face, group.onScreen);
    }
}

QFont screenFace(const QString& face, int pixelSize)
{
    QFont font(face);
    font.setPixelSize(pixelSize);
    if (isInstalledOnScreen(face))
        font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QStringList printFamilies(const QString& face)
{
    if (QFontDatabase::hasFamily(face))
        return {face};
    for (const StandIns& group : standIns()) {
        if (group.faces.contains(face))
            return group.onPaper + QStringList{face};
    }
    return {face};
}

} // namespace Fonts

#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>

namespace Fonts {

// Qt consults a substitute only when the face asked for is not installed, and takes the first
// of its substitutes that is, so the table can be filled without asking the font database what
// is there (which costs start-up time).
//
// Noto comes first: it has a bold of its own. The IPA faces have only a regular one, and the
// bold that Qt thickens from it shows in small text but not at the board's sizes, where the
// characters are drawn from their outlines.
void installSubstitutions()
{
    const QStringList gothic{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                             QStringLiteral("IPAGothic")};
    const QStringList mincho{QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho"),
                             QStringLiteral("IPAMincho")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("ＤＦ中楷書体"), mincho);
}

} // namespace Fonts

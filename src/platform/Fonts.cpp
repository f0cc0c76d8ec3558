#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

void installSubstitutions()
{
    const QStringList installed = QFontDatabase::families();
    auto firstInstalled = [&](const QStringList& candidates) {
        for (const QString& family : candidates) {
            if (installed.contains(family, Qt::CaseInsensitive))
                return family;
        }
        return QString();
    };
    const QString gothic =
        firstInstalled({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                        QStringLiteral("Noto Sans CJK JP")});
    const QString mincho =
        firstInstalled({QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                        QStringLiteral("Noto Serif CJK JP")});
    const struct
    {
        const char16_t* windowsFace;
        QString substitute;
    } mappings[] = {
        {u"ＭＳ Ｐゴシック", gothic}, {u"ＭＳ ゴシック", gothic}, {u"ＭＳ Ｐ明朝", mincho},
        {u"ＭＳ 明朝", mincho},       {u"ＤＦ中楷書体", mincho},
    };
    for (const auto& mapping : mappings) {
        const QString face = QString::fromUtf16(mapping.windowsFace);
        if (!mapping.substitute.isEmpty() && !installed.contains(face))
            QFont::insertSubstitution(face, mapping.substitute);
    }
}

} // namespace Fonts

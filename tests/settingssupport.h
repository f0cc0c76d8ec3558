/*
 * Expected settings are built from a default-constructed Settings by setting the roster file and
 * folder, then optionally altered by a callback, and can be flattened into one line of text.
 */
#pragma once

// What the settings suites share: the settings a start without a file reads, and a description
// of settings for a failed comparison.

#include "core/settings/SettingsFile.h"
#include "core/text/ShiftJis.h"

#include <QMetaType>
#include <QString>

#include <functional>

// Lets a QVariant hold Settings, as a column of test data must.
Q_DECLARE_METATYPE(Settings)

inline const QString defaultFolder = QStringLiteral("/school/");

inline QByteArray sjis(const QString& text)
{
    return ShiftJis::encode(text);
}

// What a start without any settings file reads.
inline Settings startDefaults()
{
    Settings settings;
    // Joined without a separator, so the folder must keep its final slash: "/school/" gives
    // "/school/新規.dat".
    settings.rosterFile = defaultFolder + QStringLiteral("新規.dat");
    settings.rosterFolder = defaultFolder;
    return settings;
}

// Each call changes a fresh value, so no case sees another's changes; an empty function would
// throw.
inline Settings startDefaultsWith(const std::function<void(Settings&)>& change)
{
    Settings settings = startDefaults();
    change(settings);
    return settings;
}

inline QString describe(const Settings& s)
{
    const QFont& font = s.boardFont.font;
    // Each arg() fills the lowest markers left, so the values must keep the markers' order. The
    // file is cut to 60 characters, so paths differing only beyond that read alike.
    return QStringLiteral("left %1 top %2 height %3 file '%4' dir '%5' page %6 back %7 "
                          "continuous %8 colour %9 face '%10' size %11 b%12 i%13 u%14 s%15")
               .arg(s.windowLeft)
               .arg(s.windowTop)
               .arg(s.windowHeight)
               .arg(s.rosterFile.left(60), s.rosterFolder)
               .arg(s.shownPage)
               .arg(s.boardColor.name())
               .arg(s.continuousNumbering)
               .arg(s.boardFont.color.name(), font.family())
               .arg(font.pointSize())
               .arg(font.bold())
               .arg(font.italic())
               .arg(font.underline())
               .arg(font.strikeOut()) +
           QStringLiteral(" screen '%1' rounds %2").arg(s.boardScreen).arg(s.roundsWithoutRepeats);
}

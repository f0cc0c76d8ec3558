#pragma once

#include <QFont>
#include <QStringList>

// The program asks for the face names the settings file holds and its own screens name
// ("ＭＳ Ｐゴシック", "ＤＦ中楷書体"). Where they are not installed, they are mapped to an
// installed Japanese face: on screen Noto CJK, which has a real bold, or else IPA; on paper IPA.
namespace Fonts {

void installSubstitutions();

// A face at a pixel size for the program's own windows. Where the face or a stand-in for it is
// installed, it holds every character a roster can (all that Shift-JIS carries), so the face is
// used alone: Qt would otherwise gather fallback faces from the whole font database for every
// script shown (kana, kanji, Latin), which took a fifth of start-up. Without one, Qt may still
// find any Japanese face installed.
QFont screenFace(const QString& face, int pixelSize);

// The faces to print a face name with, best first: the face itself where it is installed, else
// the IPA faces that stand in for it, then the screen's stand-ins. Noto CJK is kept off paper
// where it can be: Qt's PDF writer names some of its characters by the radicals drawn with the
// same glyph (氏 as U+2F52), so that a search or a copy in the PDF finds other characters.
QStringList printFamilies(const QString& face);

} // namespace Fonts

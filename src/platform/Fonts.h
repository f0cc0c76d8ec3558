#pragma once

// The program asks for the Windows face names its teachers know ("ＭＳ Ｐゴシック",
// "ＤＦ中楷書体"). Where they are not installed, they are mapped to an installed Japanese face:
// Noto CJK, which has a real bold, or else IPA.
namespace Fonts {

void installSubstitutions();

} // namespace Fonts

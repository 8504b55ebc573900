// CP932 at the Qt boundary, and the font substitutions for the Japanese face names.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// CP932 bytes to a QString.
QString FromCp932(std::string_view cp932);
// A QString to CP932 bytes; characters CP932 cannot hold become "?".
std::string ToCp932(const QString& text);
// Makes "ＭＳ ゴシック", "ＭＳ 明朝" and "ＭＳ Ｐゴシック" resolve to the IPA faces, and gives
// the windows a Japanese face when the desktop's has none. Called once the application exists.
void InstallFontSubstitutions();
// The installed face that stands in for a face name of the layout ("ＭＳ 明朝" gives
// "IPAMincho"), for making a QFont: a font asked for by a name that is not installed has every
// installed font sorted for fallbacks before the substitution supplies the face (about a
// millisecond per face at start-up).
QString InstalledFace(const QString& face);

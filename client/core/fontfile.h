// Where the TrueType file of an installed font face lives, asked of fontconfig.
#pragma once

#include <QString>

namespace qdcore {

// The full path of the TrueType file of the face named exactly `faceName` (one of the family
// names fontconfig knows for it, letter case included), preferring its regular style; empty when
// no TrueType file carries that family. fontconfig's substitutes for an unknown face are never
// taken: a face that is not installed has no file.
QString GetFontFile(const QString &faceName);

} // namespace qdcore

#include "fontfile.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <limits>

namespace qdcore {

namespace {

// True when one of the pattern's family names is exactly the face name.
bool hasFamily(FcPattern *font, const QByteArray &face)
{
    FcChar8 *family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (face == reinterpret_cast<const char *>(family))
            return true;
    return false;
}

// How far a style is from the regular one: upright first, then the weight nearest to regular.
int distanceFromRegular(FcPattern *font)
{
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_WIDTH, 0, &width);
    return (slant != FC_SLANT_ROMAN ? 100000 : 0) + std::abs(width - FC_WIDTH_NORMAL) * 100
           + std::abs(weight - FC_WEIGHT_REGULAR);
}

} // namespace

QString GetFontFile(const QString &faceName)
{
    const QByteArray face = faceName.toUtf8();
    if (face.isEmpty() || !FcInit())
        return {};
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(face.constData()));
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8 *>("TrueType"));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_INDEX, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern *font = fonts->fonts[i];
        FcChar8 *file = nullptr;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // A face of a collection file is not a file of its own.
        if (index != 0 || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !hasFamily(font, face))
            continue;
        const int distance = distanceFromRegular(font);
        const QString path = QString::fromUtf8(reinterpret_cast<const char *>(file));
        // Equal styles: the first path in name order, so the answer does not depend on the cache.
        if (distance < bestDistance || (distance == bestDistance && path < best)) {
            best = path;
            bestDistance = distance;
        }
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return best;
}

} // namespace qdcore

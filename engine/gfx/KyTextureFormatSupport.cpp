/*
 * Answers baking questions from one constant table with a row per platform family. Both queries
 * refuse a null platform and an out-of-range value first, then look the row up by name, and treat
 * a name without a row as unrestricted.
 */
#include "KyTextureFormatSupport.h"

#include "KyVertexDeclarationParams.h"

#include <cstring>

namespace {
// One row of each capability table; indexed by element type and by format.
struct KyPlatformCapabilities {
    const char* names[2];
    bool vertexTypes[12];
    bool textureFormats[15];
};
constexpr KyPlatformCapabilities kPlatformCapabilities[] = {
    {{"Win32", "Steam"}, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{"Android", "Ios"}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0}},
    {{"Tvos", nullptr}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{"Uwp", nullptr}, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    {{"Ps4", nullptr}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {{"Xb1", nullptr}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};
// Breaks the build when the element type enum changes size. The 15 texture formats have no such
// check, so that array and the bound in isTextureFormatSupported must be kept in step by hand.
static_assert(sizeof(KyPlatformCapabilities::vertexTypes) == size_t(KyGfxVertexElementType::Count));

const KyPlatformCapabilities* findPlatform(const char* platform) {
    if (!platform) return nullptr;
    // Rows with a single name hold null in the second place, which strcmp must not see. The match
    // is case-sensitive: "win32" finds no row and so counts as unrestricted.
    for (const KyPlatformCapabilities& row : kPlatformCapabilities)
        for (const char* name : row.names)
            if (name && strcmp(name, platform) == 0) return &row;
    return nullptr;
}
}  // namespace

bool isVertexTypeSupported(const char* platform, int32_t type) {
    if (!platform) return false;
    if (!(type >= 0 && type < int32_t(KyGfxVertexElementType::Count))) return false;
    const KyPlatformCapabilities* row = findPlatform(platform);
    // Type 4, for example, is refused for "Win32" and accepted for "Android".
    return !row || row->vertexTypes[type];
}

bool isTextureFormatSupported(const char* platform, int32_t format) {
    if (!platform) return false;
    // Runs before the lookup, so the bounds hold for unlisted platforms too.
    if (format < 0 || format >= 15) return false;
    const KyPlatformCapabilities* row = findPlatform(platform);
    return !row || row->textureFormats[format];
}

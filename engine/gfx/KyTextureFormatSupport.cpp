#include "KyTextureFormatSupport.h"

#include <cstring>

namespace {
// Indexed by KyGfxFormat.
constexpr bool kDesktopTextureFormats[] = {
    false, true,  true,  true,  true,  true,  true,  true,  // None … R8B
    true,  true,  false, false, true,  true,  true,  false, // R16 … Unused15
};
static_assert(sizeof(kDesktopTextureFormats) / sizeof(*kDesktopTextureFormats) ==
              size_t(KyGfxFormat::Unused15) + 1);
}  // namespace

bool isTextureFormatSupported(const char* platform, int32_t format) {
    if (!platform || format < 0 || format > int32_t(KyGfxFormat::Unused15)) return false;
    if (std::strcmp(platform, "Win32") != 0 && std::strcmp(platform, "Steam") != 0) return false;
    return kDesktopTextureFormats[format];
}

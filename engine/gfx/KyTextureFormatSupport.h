#pragma once
// Which KyGfxFormat values a platform's devices create textures in. "Win32"
// and "Steam" share one table: the formats both devices here map (format 3,
// two signed 8-bit channels, among them). Platforms this system is not built
// for have no table and support nothing.
#include "KyGfx.h"

#include <cstdint>

// `format` is a KyGfxFormat value; false for unknown platforms and formats.
bool isTextureFormatSupported(const char* platform, int32_t format);
inline bool isTextureFormatSupported(const char* platform, KyGfxFormat format) {
    return isTextureFormatSupported(platform, int32_t(format));
}

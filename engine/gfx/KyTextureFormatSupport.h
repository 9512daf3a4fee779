#pragma once
// The per-platform capability tables asset baking consults: which vertex
// element types (KyGfxVertexElementType values) and which texture formats
// (KyGfxFormat values) a target platform may use. "Win32" and "Steam" share
// one row, as do "Android" and "Ios"; "Tvos", "Uwp", "Ps4" and "Xb1" have
// their own; any other name may use everything. Values outside the tables
// (negative, element types from 12, formats from 15) and a null platform
// are refused.
#include "KyGfx.h"

#include <cstdint>

bool isVertexTypeSupported(const char* platform, int32_t type);
bool isTextureFormatSupported(const char* platform, int32_t format);
inline bool isTextureFormatSupported(const char* platform, KyGfxFormat format) {
    return isTextureFormatSupported(platform, int32_t(format));
}

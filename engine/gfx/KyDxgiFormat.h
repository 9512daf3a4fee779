#pragma once
// The Direct3D (DXGI) format codes that baked texture records store beside
// their pixel data, with the storage size each implies. Every device reads
// these codes; the OpenGL device maps them in KyGlTextureFormat.
#include "KyGfx.h"

#include <cstdint>

class KyDxgiFormat {
public:
    enum Code : int32_t {
        Unknown = 0,
        R32G32B32A32Float = 2,
        R16G16B16A16Float = 10,
        R16G16B16A16Unorm = 11,
        R16G16B16A16Snorm = 13,
        R32G32Float = 16,
        R10G10B10A2Unorm = 24,
        R11G11B10Float = 26,
        R8G8B8A8Unorm = 28,
        R8G8B8A8UnormSrgb = 29,
        R8G8B8A8Snorm = 31,
        R16G16Float = 34,
        R16G16Unorm = 35,
        R16G16Snorm = 37,
        R32Typeless = 39,
        D32Float = 40,
        R32Float = 41,
        D24UnormS8Uint = 45,
        R8G8Unorm = 49,
        R8G8Snorm = 51,
        R16Float = 54,
        D16Unorm = 55,
        R16Unorm = 56,
        R16Snorm = 58,
        R8Unorm = 61,
        R8Snorm = 63,
        Bc1Unorm = 71,
        Bc1UnormSrgb = 72,
        Bc2Unorm = 74,
        Bc2UnormSrgb = 75,
        Bc3Unorm = 77,
        Bc3UnormSrgb = 78,
        Bc4Unorm = 80,
        Bc4Snorm = 81,
        Bc5Unorm = 83,
        Bc5Snorm = 84,
        B5G6R5Unorm = 85,
        B5G5R5A1Unorm = 86,
        B8G8R8A8Unorm = 87,
        B8G8R8X8Unorm = 88,
        B8G8R8A8UnormSrgb = 91,
        Bc6hUf16 = 95,
        Bc6hSf16 = 96,
        Bc7Unorm = 98,
        Bc7UnormSrgb = 99,
        B4G4R4A4Unorm = 115,
    };

    // Storage of one format: bytes per pixel, or bytes per 4 × 4 block.
    struct Info {
        int32_t code;
        int32_t pixelBytes;  // 0 for block formats
        int32_t blockBytes;  // 0 for pixel formats
    };

    // Null for codes this system does not read.
    static const Info* find(int32_t code);
    // Bytes of a level of lw × lh pixels (blocks rounded up); 0 when unknown.
    static int64_t levelBytes(int32_t code, int32_t lw, int32_t lh);
    // The device format of a KyGfxFormat (0 for formats without one).
    static int32_t fromGfxFormat(KyGfxFormat format);
    // Pixel size KyTexture::setData uploads with; 0 for formats it refuses.
    static int32_t setDataPixelBytes(int32_t code);
};

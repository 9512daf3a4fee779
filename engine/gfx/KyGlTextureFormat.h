#pragma once
// DXGI format codes of baked textures to OpenGL formats. The S3TC (BC1–BC3)
// formats need GL_EXT_texture_compression_s3tc, their sRGB forms also
// GL_EXT_texture_sRGB; Mesa has both. BC4–BC7 are core.
#include <cstdint>

class KyGlTextureFormat {
public:
    enum class Needs { Core, S3tc, S3tcSrgb };

    int32_t dxgi;
    unsigned internalFormat;  // GLenum
    unsigned format;          // pixel transfer format (0 for compressed)
    unsigned type;            // pixel transfer type (0 for compressed)
    Needs needs;

    bool isCompressed() const { return format == 0; }
    bool isDepth() const;

    // Null for codes without a GL format, and for formats the current
    // context lacks the extension of.
    static const KyGlTextureFormat* find(int32_t dxgi);
};

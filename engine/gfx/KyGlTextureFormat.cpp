/*
 * Translates a DXGI format code into the OpenGL internal format and the pixel transfer pair that
 * go with it. The lookup scans one constant table for the code, then asks the current context for
 * the extensions that row needs, so a GL context must be current on the calling thread. The
 * pointers handed out aim into that static table: callers may keep them and must not delete them.
 */
#include "KyGlTextureFormat.h"

#include "KyDxgiFormat.h"

#include <epoxy/gl.h>

namespace {

using N = KyGlTextureFormat::Needs;
using D = KyDxgiFormat;

// A transfer format of 0 is what isCompressed tests, so an uncompressed row must not carry it.
// Channel order lives in the transfer format: R8G8B8A8Unorm and B8G8R8A8Unorm both store GL_RGBA8
// and differ in GL_RGBA against GL_BGRA. The _REV types take the first component from the lowest
// bits, as DXGI packs it.
const KyGlTextureFormat kGlFormats[] = {
    {D::R32G32B32A32Float, GL_RGBA32F, GL_RGBA, GL_FLOAT, N::Core},
    {D::R16G16B16A16Float, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, N::Core},
    {D::R16G16B16A16Unorm, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, N::Core},
    {D::R16G16B16A16Snorm, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, N::Core},
    {D::R32G32Float, GL_RG32F, GL_RG, GL_FLOAT, N::Core},
    {D::R10G10B10A2Unorm, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, N::Core},
    {D::R11G11B10Float, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, N::Core},
    {D::R8G8B8A8Unorm, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, N::Core},
    {D::R8G8B8A8UnormSrgb, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, N::Core},
    {D::R8G8B8A8Snorm, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, N::Core},
    {D::R16G16Float, GL_RG16F, GL_RG, GL_HALF_FLOAT, N::Core},
    {D::R16G16Unorm, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, N::Core},
    {D::R16G16Snorm, GL_RG16_SNORM, GL_RG, GL_SHORT, N::Core},
    {D::R32Typeless, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, N::Core},
    {D::D32Float, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, N::Core},
    {D::R32Float, GL_R32F, GL_RED, GL_FLOAT, N::Core},
    {D::D24UnormS8Uint, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, N::Core},
    {D::R8G8Unorm, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, N::Core},
    {D::R8G8Snorm, GL_RG8_SNORM, GL_RG, GL_BYTE, N::Core},
    {D::R16Float, GL_R16F, GL_RED, GL_HALF_FLOAT, N::Core},
    {D::D16Unorm, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, N::Core},
    {D::R16Unorm, GL_R16, GL_RED, GL_UNSIGNED_SHORT, N::Core},
    {D::R16Snorm, GL_R16_SNORM, GL_RED, GL_SHORT, N::Core},
    {D::R8Unorm, GL_R8, GL_RED, GL_UNSIGNED_BYTE, N::Core},
    {D::R8Snorm, GL_R8_SNORM, GL_RED, GL_BYTE, N::Core},
    {D::Bc1Unorm, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, N::S3tc},
    {D::Bc1UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0, N::S3tcSrgb},
    {D::Bc2Unorm, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, N::S3tc},
    {D::Bc2UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, N::S3tcSrgb},
    {D::Bc3Unorm, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, N::S3tc},
    {D::Bc3UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, N::S3tcSrgb},
    {D::Bc4Unorm, GL_COMPRESSED_RED_RGTC1, 0, 0, N::Core},
    {D::Bc4Snorm, GL_COMPRESSED_SIGNED_RED_RGTC1, 0, 0, N::Core},
    {D::Bc5Unorm, GL_COMPRESSED_RG_RGTC2, 0, 0, N::Core},
    {D::Bc5Snorm, GL_COMPRESSED_SIGNED_RG_RGTC2, 0, 0, N::Core},
    {D::B5G6R5Unorm, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, N::Core},
    {D::B5G5R5A1Unorm, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, N::Core},
    {D::B8G8R8A8Unorm, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, N::Core},
    {D::B8G8R8X8Unorm, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, N::Core},
    {D::B8G8R8A8UnormSrgb, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, N::Core},
    {D::Bc6hUf16, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT, 0, 0, N::Core},
    {D::Bc6hSf16, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, 0, 0, N::Core},
    {D::Bc7Unorm, GL_COMPRESSED_RGBA_BPTC_UNORM, 0, 0, N::Core},
    {D::Bc7UnormSrgb, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, 0, 0, N::Core},
    {D::B4G4R4A4Unorm, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, N::Core},
};

bool available(KyGlTextureFormat::Needs needs) {
    switch (needs) {
    case N::Core: return true;
    case N::S3tc: return epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    case N::S3tcSrgb:
        // The sRGB forms of the S3TC formats come from the two extensions together, so either one
        // alone is not enough.
        return epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc") &&
               epoxy_has_gl_extension("GL_EXT_texture_sRGB");
    }
    return false;
}

}  // namespace

// The answer follows the transfer format, not the code's name: R32Typeless counts as depth here,
// while R32Float, which transfers as GL_RED, does not.
bool KyGlTextureFormat::isDepth() const { return format == GL_DEPTH_COMPONENT || format == GL_DEPTH_STENCIL; }

const KyGlTextureFormat* KyGlTextureFormat::find(int32_t dxgi) {
    // The first row with the code decides, and no later row is tried as a fallback. With S3TC but
    // no GL_EXT_texture_sRGB, Bc1Unorm is found and Bc1UnormSrgb gives null.
    for (const KyGlTextureFormat& f : kGlFormats)
        if (f.dxgi == dxgi) return available(f.needs) ? &f : nullptr;
    return nullptr;
}

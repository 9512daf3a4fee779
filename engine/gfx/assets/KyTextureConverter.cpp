/*
 * Decodes a picture file to RGBA bytes, builds the mip levels and writes them behind a header of
 * sampler values, size, level count and format. convert2d and convertCube share the decoding, the
 * size check and the sampler header; the cube path also cuts the strip into faces and writes one
 * edge length instead of width and height. Both finish every step that can fail before the first
 * write.
 */
#include "KyTextureConverter.h"

#include "KyBinaryDataWriter.h"
#include "KyDxgiFormat.h"
#include "KyFileUtil.h"
#include "KyImageUtil.h"
#include "KyJpegCodec.h"
#include "KyTextureData.h"
#include "KyTextureRecord.h"
#include "KyTgaImage.h"

#include <cstring>

namespace {
// Only the text is lowered, and only A to Z, so suffix must be given in lower case: "Sky.JPG"
// matches ".jpg", but nothing would match ".JPG".
bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The upper limit also keeps the 32-bit face size in convertCube in range: a strip at most 16384
// wide has an edge of at most 2730, and 2730 × 2730 × 4 is 29,811,600 bytes.
bool validSize(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= KyTextureRecord::kMaxSize && height <= KyTextureRecord::kMaxSize;
}

void writeHeader(KyBinaryDataWriter& out, const KyTextureParams& params) {
    out.writeValue(params.addressU);
    out.writeValue(params.addressV);
    out.writeValue(params.magFilter);
    out.writeValue(params.minFilter);
    out.writeValue(params.mipFilter);
}

bool makeData(const uint8_t* rgba, int32_t width, int32_t height, const KyTextureParams& params, KyTextureData& data) {
    const bool mips = params.mipFilter != int32_t(KyGfxMipFilter::None);
    return data.create(rgba, width, height, KyTextureData::FORMAT_RGBA, mips, KyTextureEncoderSettings{});
}
}  // namespace

bool KyTextureConverter::loadRgba(const std::string& path, KyArray<uint8_t>& rgba, int32_t& width, int32_t& height) {
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
        KyArray<uint8_t> file, rgb;
        if (!KyFileUtil::loadFile(path, file)) return false;
        if (!KyJpegCodec::decodeJpeg(file.begin(), file.size(), rgb, &width, &height)) return false;
        // Checked before the expansion, so a refused size never reaches it.
        if (!validSize(width, height)) return false;
        KyImageUtil::expandRgbToRgba(rgb.begin(), width, height, rgba);
        return true;
    }
    KyTgaImage image;
    if (image.loadFile(path) != KyTgaImage::kLoaded || !image.toRgba(rgba)) return false;
    width = image.getWidth();
    height = image.getHeight();
    if (!validSize(width, height)) return false;
    // Loaded TGA rows run bottom first; the device wants the top first.
    KyImageUtil::flipImageRows(rgba, width, height);
    return true;
}

bool KyTextureConverter::convert2d(const std::string& path, const KyTextureParams& params,
                                   KyBinaryDataWriter& output) {
    KyArray<uint8_t> rgba;
    int32_t width = 0, height = 0;
    KyTextureData data;
    // Nothing has been written yet, so returning here leaves the output as it was.
    if (!loadRgba(path, rgba, width, height) || !makeData(rgba.begin(), width, height, params, data)) return false;
    writeHeader(output, params);
    output.writeValue(width);
    output.writeValue(height);
    output.writeValue(data.getLevelCount());
    output.writeValue(int32_t(KyDxgiFormat::R8G8B8A8Unorm));
    data.write(output);
    return true;
}

bool KyTextureConverter::convertCube(const std::string& path, const KyTextureParams& params,
                                     KyBinaryDataWriter& output) {
    KyArray<uint8_t> rgba;
    int32_t width = 0, height = 0;
    if (!loadRgba(path, rgba, width, height)) return false;
    const int32_t edge = height;
    // A strip of 1536 × 256 passes, as 6 × 256 is 1536; 1536 × 512 would need a width of 3072 and
    // is refused.
    if (int64_t(width) != int64_t(edge) * KyTextureRecord::kCubeFaces) return false;
    KyTextureData faces[KyTextureRecord::kCubeFaces];
    KyArray<uint8_t> face;
    face.resize(edge * edge * 4);
    for (int32_t f = 0; f < KyTextureRecord::kCubeFaces; ++f) {
        // Copies one face row by row out of the strip. With edge 256 and width 1536, row 1 of face
        // 2 starts at byte (1536 + 512) × 4 = 8192 of the strip and goes to byte 1024 of the face.
        for (int32_t y = 0; y < edge; ++y)
            std::memcpy(face.begin() + size_t(y) * edge * 4, rgba.begin() + (size_t(y) * width + size_t(f) * edge) * 4,
                        size_t(edge) * 4);
        // Mip levels are built from the cut-out face, so smaller levels do not mix in pixels of
        // the neighbouring face in the strip.
        if (!makeData(face.begin(), edge, edge, params, faces[f])) return false;
    }
    writeHeader(output, params);
    output.writeValue(edge);
    // One count serves all six faces because they share the same edge and mip setting.
    output.writeValue(faces[0].getLevelCount());
    output.writeValue(int32_t(KyDxgiFormat::R8G8B8A8Unorm));
    for (const KyTextureData& f : faces) f.write(output);
    return true;
}

/*
 * Turns a parsed cube record into immutable GL storage, six uploaded faces and a sampler, using
 * direct-state-access calls that leave the texture bindings alone. Reloading builds a complete
 * second object first and then trades contents with it, so a failed reload leaves the current
 * texture as it was.
 */
#include "KyGlCubeTexture.h"

#include "KyLog.h"

#include "KyDxgiFormat.h"
#include "KyGlTexture.h"
#include "KyGlTextureFormat.h"
#include "KySys.h"
#include "KyTextureRecord.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <utility>

KyGlCubeTexture::~KyGlCubeTexture() {
    if (m_texture) glDeleteTextures(1, &m_texture);
    if (m_sampler) glDeleteSamplers(1, &m_sampler);
}

KyGlCubeTexture* KyGlCubeTexture::load(KyBinaryDataReader& reader, int32_t skipLevels, bool oneLevel) {
    KyTextureRecord record;
    const KyGlTextureFormat* format = nullptr;
    // The lookup comes second because record.format has a meaning only once the record has been
    // read.
    if (!record.readCube(reader, skipLevels) || !(format = KyGlTextureFormat::find(record.format))) {
        const char* line = "Gfx: cube texture record refused: damaged, or a format without an OpenGL format";
        kyLog("%s\n", line);
        return nullptr;
    }
    int32_t levels = oneLevel ? 1 : record.levelCount;
    auto* cube = new KyGlCubeTexture(record.width, levels, record.format, oneLevel);
    glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &cube->m_texture);
    // The storage is immutable, so level count and format are settled here. Cube faces are square,
    // hence the width passed for both edges.
    glTextureStorage2D(cube->m_texture, levels, format->internalFormat, record.width, record.width);
    // Rows are read tightly packed. With GL's default alignment of 4, a level 2 texels wide at one
    // byte each would be read as if 2 padding bytes followed each row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (int32_t face = 0; face < KyTextureRecord::kCubeFaces; ++face) {
        const KyTextureData& data = record.faces[face];
        for (int32_t level = 0; level < levels; ++level) {
            int32_t w = data.getLevelWidth(level), h = data.getLevelHeight(level);
            if (format->isCompressed()) {
                // These calls see a cube map as six layers, so the face index is the z offset and
                // the depth is 1.
                glCompressedTextureSubImage3D(cube->m_texture, level, 0, 0, face, w, h, 1, format->internalFormat,
                                              GLsizei(KyDxgiFormat::levelBytes(record.format, w, h)),
                                              data.getLevelData(level));
            } else {
                glTextureSubImage3D(cube->m_texture, level, 0, 0, face, w, h, 1, format->format, format->type,
                                    data.getLevelData(level));
            }
        }
    }
    cube->m_sampler = KyGlTexture::createSampler(record.params, true, levels);
    return cube;
}

bool KyGlCubeTexture::reload(KyBinaryDataReader& reader, int32_t skipLevels) {
    KyGlCubeTexture* fresh = load(reader, skipLevels, m_oneLevel);
    if (!fresh) return false;
    std::swap(m_edgeLength, fresh->m_edgeLength);
    std::swap(m_levelCount, fresh->m_levelCount);
    std::swap(m_dxgiFormat, fresh->m_dxgiFormat);
    std::swap(m_texture, fresh->m_texture);
    std::swap(m_sampler, fresh->m_sampler);
    // The temporary now holds the former GL names, and its destructor deletes them. m_oneLevel
    // needs no swap, since load was given this object's own value.
    fresh->removeRef();
    return true;
}

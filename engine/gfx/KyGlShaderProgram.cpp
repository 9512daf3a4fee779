/*
 * Links a vertex and a pixel stage into one GL program and passes constant-buffer work on to both
 * stages. Linking happens once, in the constructor; a failure is logged and leaves program name 0.
 * The uniform buffers belong to the stages, so programs that share a stage also share its constant
 * values. Both stage pointers must be non-null, since they are used without a test.
 */
#include "KyGlShaderProgram.h"

#include "KyLog.h"

#include "KyGlShader.h"
#include "KySys.h"

#include <epoxy/gl.h>

#include <cstdio>

// These checks tie the binding numbers to the buffer limit of 14 per stage: vertex buffers take
// 0-13, pixel buffers 14-27 and the target-origin block 28. Raising the limit alone would make the
// ranges overlap.
static_assert(KyGlShaderProgram::kPixelBufferBinding == KyShaderProgramData::kMaxBuffers,
              "the pixel stage's bindings follow every vertex-stage binding");
static_assert(KyGlShaderProgram::kTargetOriginBinding == 2 * KyShaderProgramData::kMaxBuffers,
              "the device's target-origin block follows every pixel-stage binding");

// Maps a vertex element to its fixed input location. Color index 2 gives 4 and Color index 3 gives
// -1, because location 5 belongs to Tangent; TexCoord index 7 gives 15, the last location.
int KyGlShaderProgram::attributeLocation(KyGfxVertexUsage usage, int usageIndex) {
    if (usageIndex < 0) return -1;
    switch (usage) {
    case KyGfxVertexUsage::Position: return usageIndex == 0 ? 0 : -1;
    case KyGfxVertexUsage::Normal: return usageIndex == 0 ? 1 : -1;
    case KyGfxVertexUsage::Color: return usageIndex < 3 ? 2 + usageIndex : -1;
    case KyGfxVertexUsage::Tangent: return usageIndex == 0 ? 5 : -1;
    case KyGfxVertexUsage::BlendWeight: return usageIndex == 0 ? 6 : -1;
    case KyGfxVertexUsage::BlendIndices: return usageIndex == 0 ? 7 : -1;
    case KyGfxVertexUsage::TexCoord: return usageIndex < 8 ? 8 + usageIndex : -1;
    case KyGfxVertexUsage::Count: break;
    }
    return -1;
}

KyGlShaderProgram::KyGlShaderProgram(KyGlShader* vertexShader, KyGlShader* pixelShader,
                                     const KyArray<KyShaderConstant>& constants,
                                     const KyArray<KyShaderSampler>& samplers)
    : KyShaderProgram(vertexShader, pixelShader, constants, samplers) {
    const unsigned vs = vertexShader->getGlShader(), ps = pixelShader->getGlShader();
    // Logged as it stands when a stage has no shader object; a failed link overwrites it with the
    // driver's message.
    char log[1024] = "a stage did not compile";
    if (vs && ps) {
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, ps);
        glLinkProgram(m_program);
        // The linked program no longer needs its stages. Detaching lets GL free a shader object as
        // soon as its owner deletes it, rather than holding it until the program goes.
        glDetachShader(m_program, vs);
        glDetachShader(m_program, ps);
        GLint ok = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glGetProgramInfoLog(m_program, sizeof(log), nullptr, log);
            glDeleteProgram(m_program);
            m_program = 0;
        }
    }
    if (!m_program) {
        const char* format = "Gfx: program of shaders %08x and %08x does not link: %s\n";
        kyLog(format, vertexShader->getHash(), pixelShader->getHash(), log);
    }
}

KyGlShaderProgram::~KyGlShaderProgram() { releaseDeviceObjects(); }

// Repeatable, as the name is zeroed; the destructor runs it again. The stages' own GL objects are
// not touched.
void KyGlShaderProgram::releaseDeviceObjects() {
    if (m_program) glDeleteProgram(m_program);
    m_program = 0;
}

void KyGlShaderProgram::bindConstantBuffers() const {
    static_cast<const KyGlShader*>(getVertexShader())->bindBuffers(kVertexBufferBinding);
    // Pixel buffer 2, for example, lands on binding 14 + 2 = 16.
    static_cast<const KyGlShader*>(getPixelShader())->bindBuffers(kPixelBufferBinding);
}

void KyGlShaderProgram::uploadDirtyConstants() {
    static_cast<KyGlShader*>(getVertexShader())->uploadDirtyBuffers();
    static_cast<KyGlShader*>(getPixelShader())->uploadDirtyBuffers();
}

#pragma once
// A shader program on the OpenGL device: the two stages' shader objects linked
// into one GL program at load.
//
// The GLSL convention every shader of this device follows (the device binds by
// it and never looks names up):
//
// - Each stage's code is a complete GLSL source, "#version 450 core" first.
// - Vertex inputs sit at fixed locations per (usage, usage index), declared
//   with layout(location = N): POSITION 0, NORMAL 1, COLOR0-2 at 2-4,
//   TANGENT 5, BLENDWEIGHT 6, BLENDINDICES 7, TEXCOORD0-7 at 8-15
//   (attributeLocation). Element types 4 and 6 (signed and unsigned bytes)
//   arrive as ivec4/uvec4, all others as float vectors.
// - Constant buffer i of the vertex stage is the std140 uniform block with
//   layout(std140, binding = i); buffer i of the pixel stage uses
//   binding = 14 + i (kVertexBufferBinding, kPixelBufferBinding). The two
//   stages' blocks need different block names, since GL merges blocks of the
//   same name. The baked offsets are std140 offsets; arrays have a 16-byte
//   element stride, so arrays set with setConstantFloatArray are vec4 arrays.
// - Matrices arrive as stored (rows of row-vector matrices) into column-major
//   mat4s, so `M * v` in GLSL computes the engine's v × M.
// - Sampler slot s is texture unit s: layout(binding = s) uniform sampler2D.
// - Clip space is as the device sets it: depth 0..1, y up in clip space (the
//   engine's projections), clip-space top at the target's top row.
// - gl_FragCoord.y counts rows from the top in a render target but from the
//   bottom in the window's framebuffer, which the device may draw the back
//   buffer into. A stage that needs the row from the top declares the
//   device's block
//     layout(std140, binding = 28) uniform KyTargetOrigin { vec4 gTargetOrigin; };
//   (kTargetOriginBinding) and takes gTargetOrigin.x + gTargetOrigin.y *
//   gl_FragCoord.y: (0, 1) for a render target, (height, -1) for the window.
#include "KyShaderProgram.h"

#include "KyVertexDeclarationParams.h"

class KyGlShader;

class KyGlShaderProgram : public KyShaderProgram {
public:
    static constexpr unsigned kVertexBufferBinding = 0;
    static constexpr unsigned kPixelBufferBinding = 14;
    static constexpr unsigned kTargetOriginBinding = 28;
    static constexpr int kAttributeCount = 16;

    // The attribute location of (usage, usage index), -1 for an index the
    // convention has no location for.
    static int attributeLocation(KyGfxVertexUsage usage, int usageIndex);

    // Takes over one reference to each stage; links them.
    KyGlShaderProgram(KyGlShader* vertexShader, KyGlShader* pixelShader, const KyArray<KyShaderConstant>& constants,
                      const KyArray<KyShaderSampler>& samplers);

    // 0 when either stage did not compile or the link failed (logged).
    unsigned getGlProgram() const { return m_program; }
    bool isUsable() const override { return m_program != 0; }
    // Binds both stages' uniform buffers at the convention's bindings.
    void bindConstantBuffers() const;
    // Uploads the dirty buffers of both stages.
    void uploadDirtyConstants();
    void releaseDeviceObjects();

protected:
    ~KyGlShaderProgram() override;

private:
    unsigned m_program = 0;
};

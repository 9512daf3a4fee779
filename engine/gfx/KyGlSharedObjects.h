#pragma once
// The OpenGL device's shared objects: its own kinds of stages, programs,
// declarations and pipeline states. releaseDeviceObjects frees the GL objects
// of whatever is still alive when the device goes, so that later releases of
// those objects make no GL calls.
#include "KyGfxSharedObjects.h"

class KyGlGfx;

class KyGlSharedObjects : public KyGfxSharedObjects {
public:
    explicit KyGlSharedObjects(KyGlGfx& gfx) : m_gfx(gfx) {}
    void releaseDeviceObjects();

protected:
    KyShader* newShader(uint32_t stage, const KyShaderProgramData& data) override;
    KyShaderProgram* newProgram(KyShader* vertexShader, KyShader* pixelShader,
                                const KyShaderProgramData& data) override;
    KyVertexDeclaration* newVertexDeclaration(const KyVertexDeclarationParams& params,
                                              KyShaderProgram* program) override;
    KyPipelineState* newPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration,
                                      const KyPipelineStateParams& params) override;

private:
    KyGlGfx& m_gfx;
};

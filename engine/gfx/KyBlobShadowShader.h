#pragma once
// The optional soft round shadow: one pipeline state of "Engine/BlobShadow"
// for textured, coloured quads (stream 0: position 3 floats at 0, texture
// coordinate 2 floats at 12, colour 4 normalised bytes at 20; stride 24),
// alpha blended. Without the asset the state stays null and nothing else
// changes. Owned by KyGfxUtil.
#include "KyVertexDeclarationParams.h"

class KyPipelineState;

class KyBlobShadowShader {
public:
    KyBlobShadowShader() = default;
    ~KyBlobShadowShader() { release(); }
    KyBlobShadowShader(const KyBlobShadowShader&) = delete;
    KyBlobShadowShader& operator=(const KyBlobShadowShader&) = delete;

    static KyVertexDeclarationParams layout();

    // Main thread. True either way; false only when the asset exists but its
    // declaration or pipeline cannot be made.
    bool init();
    void release();
    KyPipelineState* getPipelineState() const { return m_pipeline; }

private:
    KyPipelineState* m_pipeline = nullptr;  // one reference
};

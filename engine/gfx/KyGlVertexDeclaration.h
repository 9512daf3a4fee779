#pragma once
// A vertex declaration on the OpenGL device: a vertex array object holding the
// elements' attribute formats at the locations of the GLSL convention
// (KyGlShaderProgram.h), stream s read through vertex binding s. The device
// binds the buffers into it before each draw. An element whose (usage, index)
// has no location is left out.
#include "KyVertexDeclaration.h"

class KyGlVertexDeclaration : public KyVertexDeclaration {
public:
    KyGlVertexDeclaration(const KyVertexDeclarationParams& params, KyShader* vertexShader);

    unsigned getGlVertexArray() const { return m_vertexArray; }
    void releaseDeviceObjects();

protected:
    ~KyGlVertexDeclaration() override;

private:
    unsigned m_vertexArray = 0;
};

#pragma once
// A shared vertex layout bound to the input of one program's vertex shader,
// created by KyGfx::createVertexDeclaration: one object per (parameters,
// program). It keeps a copy of the parameters and one reference to the vertex
// shader it was built for; the device's own class adds the device objects.
// Immutable; it leaves the device's cache when its last reference goes.
#include "KyRefObj.h"
#include "KyVertexDeclarationParams.h"

#include <cstdint>

class KyGfxSharedObjects;
class KyShader;
class KyShaderProgram;

class KyVertexDeclaration : public KyRefObj {
public:
    // FNV-1a-32 over the elements as stored, the strides (4 bytes each) and
    // the 8 bytes of the program's address.
    static uint32_t makeKey(const KyVertexDeclarationParams& params, const KyShaderProgram* program);

    // Takes a reference to `vertexShader` (may be null).
    KyVertexDeclaration(const KyVertexDeclarationParams& params, KyShader* vertexShader);

    const KyVertexDeclarationParams& getParams() const { return m_params; }
    // Bytes per vertex of a stream, 0 for a stream the layout does not use.
    uint32_t getStride(int stream) const;
    KyShader* getVertexShader() const { return m_vertexShader; }
    uint32_t getKey() const { return m_key; }

protected:
    ~KyVertexDeclaration() override;

private:
    friend class KyGfxSharedObjects;

    KyGfxSharedObjects* m_cache = nullptr;  // not owned; null once detached
    const KyShaderProgram* m_program = nullptr;  // identity only, for cache lookups
    uint32_t m_key = 0;
    KyVertexDeclarationParams m_params;
    KyShader* m_vertexShader;  // one reference
};

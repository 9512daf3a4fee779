#pragma once
// A shared pipeline state: a shader program, a vertex declaration and the
// blend parameters, everything setPipelineState binds at once. Created by
// KyGfx::createPipelineState, one object per (parameters, program,
// declaration); it holds one reference to the program and one to the
// declaration. Immutable; the device's own class adds its device objects.
// It leaves the device's cache when its last reference goes.
#include "KyGfx.h"
#include "KyRefObj.h"

class KyGfxSharedObjects;

class KyPipelineState : public KyRefObj {
public:
    // FNV-1a-64 over the 16 parameter bytes, then the 8 bytes of the
    // program's address and the 8 bytes of the declaration's.
    static uint64_t makeKey(const KyPipelineStateParams& params, const KyShaderProgram* program,
                            const KyVertexDeclaration* declaration);

    // Takes a reference to each of program and declaration (either may be null).
    KyPipelineState(KyShaderProgram* program, KyVertexDeclaration* declaration, const KyPipelineStateParams& params);

    KyShaderProgram* getProgram() const { return m_program; }
    KyVertexDeclaration* getVertexDeclaration() const { return m_declaration; }
    // Bytes per vertex of stream 0 of the declaration.
    uint32_t getVertexStride() const { return m_vertexStride; }
    const KyPipelineStateParams& getParams() const { return m_params; }
    uint64_t getKey() const { return m_key; }
    // Creation number (1, 2, 3 … in construction order): the stable identity
    // the render queue orders materials of different pipeline states by.
    uint64_t getSerial() const { return m_serial; }

protected:
    ~KyPipelineState() override;

private:
    friend class KyGfxSharedObjects;

    KyGfxSharedObjects* m_cache = nullptr;  // not owned; null once detached
    uint64_t m_key = 0;
    KyShaderProgram* m_program;          // one reference
    KyVertexDeclaration* m_declaration;  // one reference
    KyPipelineStateParams m_params;
    uint32_t m_vertexStride;
    uint64_t m_serial;
};

#pragma once
// A shared pipeline state: shader program, vertex declaration and blend state,
// created by KyGfx::createPipelineState. What every device reads of it is here;
// the device's own class carries the device objects.
#include "KyGfx.h"

class KyPipelineState {
public:
    virtual ~KyPipelineState() = default;
    virtual KyShaderProgram* getProgram() const = 0;
    virtual KyVertexDeclaration* getVertexDeclaration() const = 0;
    // Bytes per vertex of stream 0 of the vertex declaration.
    virtual uint32_t getVertexStride() const = 0;
    virtual const KyPipelineStateParams& getParams() const = 0;
};

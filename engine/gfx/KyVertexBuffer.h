#pragma once
// Vertex data in device memory, created by KyGfx::createVertexBuffer. A static
// buffer keeps a CPU copy of its contents; a dynamic one (rewritten by the CPU
// every frame) keeps none. The creator owns the buffer.
#include <cstdint>

class KyVertexBuffer {
public:
    virtual ~KyVertexBuffer() = default;
    // Replaces the device buffer; a static buffer gets a new, uninitialised
    // CPU copy (previous contents are lost).
    virtual void resize(uint32_t sizeBytes) = 0;
    // Static: copies min(bytes, size) into the CPU copy and the device buffer.
    // Dynamic: discards the old contents and writes min(bytes, size) at the start.
    virtual void setData(const void* data, uint32_t bytes) = 0;
    // The CPU copy, null for dynamic buffers.
    virtual const uint8_t* getCpuData() const = 0;
    virtual uint32_t getSize() const = 0;
    virtual bool isDynamic() const = 0;
};

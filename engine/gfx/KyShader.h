#pragma once
// One compiled stage of shader programs (vertex or pixel), shared by every
// program whose baked block has the same (stage, hash). It owns the CPU copies
// of its constant buffers and a dirty mask (bit i: buffer i changed since the
// device last uploaded it), and keeps a copy of its code, from which the
// device builds its own objects. Programs that share a stage share its
// constant values.
//
// Created by the device's shared-object cache on the main thread while the
// render thread is idle; it leaves the cache when its last reference goes.
#include "KyRefObj.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KyGfxSharedObjects;

class KyShader : public KyRefObj {
public:
    enum Stage : uint32_t { kVertex = 0, kPixel = 1 };

    // Zero-filled buffers of the given sizes; `code` is copied.
    KyShader(uint32_t stage, uint32_t hash, const uint32_t* bufferSizes, int bufferCount, const uint8_t* code,
             uint32_t codeLength);

    uint32_t getStage() const { return m_stage; }
    uint32_t getHash() const { return m_hash; }
    int getBufferCount() const { return int(m_buffers.size()); }
    uint32_t getBufferSize(int index) const { return uint32_t(m_buffers[size_t(index)].size()); }
    const uint8_t* getBufferData(int index) const { return m_buffers[size_t(index)].data(); }
    uint32_t getDirtyMask() const { return m_dirtyMask; }
    void clearDirtyMask() { m_dirtyMask = 0; }
    const uint8_t* getCode() const { return m_code.data(); }
    uint32_t getCodeLength() const { return uint32_t(m_code.size()); }

    // Copies the whole elements of `elementBytes` out of `bytes` that fit in
    // the buffer from `offset` on, marks the buffer dirty when anything was
    // written, and answers the bytes written (0 for a buffer or offset
    // outside this stage).
    uint32_t write(uint32_t buffer, uint32_t offset, const void* data, uint32_t bytes, uint32_t elementBytes);

protected:
    ~KyShader() override;

private:
    friend class KyGfxSharedObjects;

    KyGfxSharedObjects* m_cache = nullptr;  // not owned; null once detached
    uint32_t m_stage;
    uint32_t m_hash;
    uint32_t m_dirtyMask = 0;
    std::vector<std::vector<uint8_t>> m_buffers;
    std::vector<uint8_t> m_code;
};

#pragma once
// A shader stage on the OpenGL device: the stage's GLSL source compiled into a
// GL shader object, and one uniform buffer per constant buffer, uploaded from
// the CPU copy when dirty. A source that does not compile is logged and leaves
// a null shader object; programs built on it do not link and draw nothing.
// GL calls run on the thread that owns the device.
#include "KyShader.h"

class KyGlShader : public KyShader {
public:
    KyGlShader(uint32_t stage, uint32_t hash, const uint32_t* bufferSizes, int bufferCount, const uint8_t* code,
               uint32_t codeLength);

    unsigned getGlShader() const { return m_shader; }
    unsigned getGlBuffer(int index) const { return index < int(m_buffers.size()) ? m_buffers[size_t(index)] : 0; }
    // Binds buffer i to uniform-buffer binding `firstBinding` + i.
    void bindBuffers(unsigned firstBinding) const;
    // Copies every dirty CPU copy into its uniform buffer and clears the mask.
    void uploadDirtyBuffers();
    // Deletes the GL objects (the device is going); the stage stays valid on
    // the CPU side and binds as null.
    void releaseDeviceObjects();

protected:
    ~KyGlShader() override;

private:
    unsigned m_shader = 0;
    std::vector<unsigned> m_buffers;
};

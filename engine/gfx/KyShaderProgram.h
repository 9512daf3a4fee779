#pragma once
// A vertex and a pixel shader with the table that maps constant and sampler
// names to places in their constant buffers and to sampler slots. Programs
// come from KyGfx::loadShaderProgram and are shared: loading the same pair of
// stages again answers the same object with one more reference.
//
// Users look constants up by name once (at load time), keep the handle, test
// it, and set values through it when drawing; every setter copies the value
// into the stage's CPU buffer and marks that buffer dirty, and the device
// uploads dirty buffers just before the next draw with this program. Values
// are copied as stored: matrices are not transposed, colours become floats
// r/255, g/255, b/255 (, a/255). A value that does not fit in its buffer from
// the handle's offset is not written; arrays are cut to the whole elements
// that fit.
//
// Threads: created and released on the main thread while the render thread
// is idle; setters run on the thread that owns the device.
#include "KyColor.h"
#include "KyRefObj.h"
#include "KyShaderProgramData.h"

#include <cstdint>

class KyGfxSharedObjects;
class KyShader;
struct KyMatrix;
struct KyVector2;
struct KyVector3;
struct KyVector4;

class KyShaderProgram : public KyRefObj {
public:
    // Takes over one reference to each stage.
    KyShaderProgram(KyShader* vertexShader, KyShader* pixelShader, const KyArray<KyShaderConstant>& constants,
                    const KyArray<KyShaderSampler>& samplers);

    // FNV-1a-32 of the name, then the by-hash lookup.
    const KyShaderConstant* getConstantByName(const char* name) const;
    // The first record with that hash, null when none.
    virtual const KyShaderConstant* getConstantByHash(uint32_t hash) const;
    int getSamplerIndexByName(const char* name) const;
    // The slot of the first sampler with that hash, -1 when none.
    virtual int getSamplerIndexByHash(uint32_t hash) const;

    // Every setter takes a handle of this program (null is ignored).
    virtual void setConstantBool(const KyShaderConstant* handle, bool value);  // 32-bit 0 or 1
    virtual void setConstantFloat(const KyShaderConstant* handle, float value);
    virtual void setConstantVector2(const KyShaderConstant* handle, const KyVector2& value);
    virtual void setConstantVector3(const KyShaderConstant* handle, const KyVector3& value);  // 12 bytes
    virtual void setConstantVector4(const KyShaderConstant* handle, const KyVector4& value);
    virtual void setConstantInt(const KyShaderConstant* handle, int32_t value);
    virtual void setConstantMatrix(const KyShaderConstant* handle, const KyMatrix& value);  // 64 bytes
    virtual void setConstantFloat2(const KyShaderConstant* handle, float x, float y);
    virtual void setConstantFloat3(const KyShaderConstant* handle, float x, float y, float z);
    virtual void setConstantFloat4(const KyShaderConstant* handle, float x, float y, float z, float w);
    virtual void setConstantColor3(const KyShaderConstant* handle, const KyColor& color);
    virtual void setConstantColor4(const KyShaderConstant* handle, const KyColor& color);
    virtual void setConstantFloatArray(const KyShaderConstant* handle, const float* values, int count);
    virtual void setConstantIntArray(const KyShaderConstant* handle, const int32_t* values, int count);
    virtual void setConstantMatrixArray(const KyShaderConstant* handle, const KyMatrix* values, int count);
    virtual void setConstantVector4Array(const KyShaderConstant* handle, const KyVector4* values, int count);

    // False when the device could not build the program (a stage that does
    // not compile, or stages that do not link): draws with it show nothing.
    virtual bool isUsable() const { return true; }

    KyShader* getVertexShader() const { return m_shaders[0]; }
    KyShader* getPixelShader() const { return m_shaders[1]; }
    KyShader* getShader(uint32_t stage) const { return stage < 2 ? m_shaders[stage] : nullptr; }
    int getConstantCount() const { return m_constants.size(); }
    const KyShaderConstant* getConstant(int index) const { return &m_constants[index]; }
    int getSamplerCount() const { return m_samplers.size(); }
    const KyShaderSampler& getSampler(int index) const { return m_samplers[index]; }

protected:
    ~KyShaderProgram() override;
    void write(const KyShaderConstant* handle, const void* data, uint32_t bytes, uint32_t elementBytes);

private:
    friend class KyGfxSharedObjects;

    KyGfxSharedObjects* m_cache = nullptr;  // not owned; null once detached
    KyShader* m_shaders[2];                 // one reference each
    KyArray<KyShaderConstant> m_constants;
    KyArray<KyShaderSampler> m_samplers;
};

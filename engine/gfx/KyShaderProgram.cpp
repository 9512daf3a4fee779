/*
 * Finds constants and samplers by name hash and turns typed values into byte writes on the stage
 * that owns the constant. Every setter ends in write, which forwards to KyShader::write, where the
 * value is clipped and the buffer marked dirty. Callers look a handle up once and pass it to the
 * setters; a null handle makes them do nothing, so a constant absent from the program needs no
 * check.
 */
#include "KyShaderProgram.h"

#include "KyGfxSharedObjects.h"
#include "KyHash.h"
#include "KyMatrix.h"
#include "KyShader.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyVector4.h"

namespace {
constexpr float kByteToUnit = 1.0f / 255.0f;
}

// Takes over the caller's reference to each shader: none is added here, yet the destructor
// releases one for each.
KyShaderProgram::KyShaderProgram(KyShader* vertexShader, KyShader* pixelShader,
                                 const KyArray<KyShaderConstant>& constants, const KyArray<KyShaderSampler>& samplers)
    : m_shaders{vertexShader, pixelShader}, m_constants(constants), m_samplers(samplers) {}

KyShaderProgram::~KyShaderProgram() {
    if (m_cache) m_cache->forget(this);
    for (KyShader* shader : m_shaders) {
        if (shader) shader->removeRef();
    }
}

const KyShaderConstant* KyShaderProgram::getConstantByName(const char* name) const {
    return name ? getConstantByHash(hashFnv32(name)) : nullptr;
}

// Linear search where the first match wins. The pointer refers into m_constants, so it is valid
// only as long as this program.
const KyShaderConstant* KyShaderProgram::getConstantByHash(uint32_t hash) const {
    for (const KyShaderConstant& c : m_constants) {
        if (c.nameHash == hash) return &c;
    }
    return nullptr;
}

int KyShaderProgram::getSamplerIndexByName(const char* name) const {
    return name ? getSamplerIndexByHash(hashFnv32(name)) : -1;
}

// Answers the sampler's slot, not its position in the list; -1 means not found.
int KyShaderProgram::getSamplerIndexByHash(uint32_t hash) const {
    for (const KyShaderSampler& s : m_samplers) {
        if (s.nameHash == hash) return int(s.slot);
    }
    return -1;
}

// elementBytes is the unit that must fit whole. A value passed as a single element is therefore
// written completely or not at all, while an array is cut after the last element that fits.
void KyShaderProgram::write(const KyShaderConstant* handle, const void* data, uint32_t bytes, uint32_t elementBytes) {
    if (!handle) return;
    if (KyShader* shader = getShader(handle->stage)) {
        shader->write(handle->bufferIndex, handle->offset, data, bytes, elementBytes);
    }
}

void KyShaderProgram::setConstantBool(const KyShaderConstant* handle, bool value) {
    // Widened to a 4-byte integer, because write copies four bytes and a bool may be smaller.
    const int32_t word = value ? 1 : 0;
    write(handle, &word, 4, 4);
}

void KyShaderProgram::setConstantFloat(const KyShaderConstant* handle, float value) { write(handle, &value, 4, 4); }

void KyShaderProgram::setConstantVector2(const KyShaderConstant* handle, const KyVector2& value) {
    setConstantFloat2(handle, value.x, value.y);
}

void KyShaderProgram::setConstantVector3(const KyShaderConstant* handle, const KyVector3& value) {
    setConstantFloat3(handle, value.x, value.y, value.z);
}

void KyShaderProgram::setConstantVector4(const KyShaderConstant* handle, const KyVector4& value) {
    setConstantFloat4(handle, value.x, value.y, value.z, value.w);
}

void KyShaderProgram::setConstantInt(const KyShaderConstant* handle, int32_t value) { write(handle, &value, 4, 4); }

void KyShaderProgram::setConstantMatrix(const KyShaderConstant* handle, const KyMatrix& value) {
    // One 64-byte element, so a buffer with room for only three rows receives nothing.
    write(handle, value.m, 64, 64);
}

void KyShaderProgram::setConstantFloat2(const KyShaderConstant* handle, float x, float y) {
    const float v[2] = {x, y};
    write(handle, v, 8, 8);
}

void KyShaderProgram::setConstantFloat3(const KyShaderConstant* handle, float x, float y, float z) {
    const float v[3] = {x, y, z};
    write(handle, v, 12, 12);
}

void KyShaderProgram::setConstantFloat4(const KyShaderConstant* handle, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    write(handle, v, 16, 16);
}

void KyShaderProgram::setConstantColor3(const KyShaderConstant* handle, const KyColor& color) {
    // Maps 0..255 to 0..1, so a channel of 51 becomes about 0.2. Alpha is dropped here;
    // setConstantColor4 keeps it.
    setConstantFloat3(handle, color.r * kByteToUnit, color.g * kByteToUnit, color.b * kByteToUnit);
}

void KyShaderProgram::setConstantColor4(const KyShaderConstant* handle, const KyColor& color) {
    setConstantFloat4(handle, color.r * kByteToUnit, color.g * kByteToUnit, color.b * kByteToUnit,
                      color.a * kByteToUnit);
}

void KyShaderProgram::setConstantFloatArray(const KyShaderConstant* handle, const float* values, int count) {
    // The limit keeps the byte count within 32 bits: 2^24 values of 4 bytes are 2^26 bytes. Zero
    // and negative counts write nothing, and the check comes before the cast to unsigned.
    if (count > 0 && count <= (1 << 24)) write(handle, values, uint32_t(count) * 4, 4);
}

void KyShaderProgram::setConstantIntArray(const KyShaderConstant* handle, const int32_t* values, int count) {
    if (count > 0 && count <= (1 << 24)) write(handle, values, uint32_t(count) * 4, 4);
}

void KyShaderProgram::setConstantMatrixArray(const KyShaderConstant* handle, const KyMatrix* values, int count) {
    // KyMatrix is exactly 16 floats, so an array of them is contiguous.
    static_assert(sizeof(KyMatrix) == 64);
    // The count limit shrinks as the element grows: 2^20 matrices of 64 bytes again make 2^26
    // bytes.
    if (count > 0 && count <= (1 << 20)) write(handle, values, uint32_t(count) * 64, 64);
}

void KyShaderProgram::setConstantVector4Array(const KyShaderConstant* handle, const KyVector4* values, int count) {
    // The values are copied as raw memory, so padding in KyVector4 would shift every element after
    // the first.
    static_assert(sizeof(KyVector4) == 16);
    if (count > 0 && count <= (1 << 22)) write(handle, values, uint32_t(count) * 16, 16);
}

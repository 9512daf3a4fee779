/*
 * Builds, hashes and serializes the constant and texture lists of a sort material. The typed
 * setters convert their argument to floats and pass through setConstant, while setTexture passes
 * through putTexture; these two keep the lists sorted and within their limits. Because the order
 * depends on names and not on the order of calls, the hashes can walk the lists directly and equal
 * descriptions give equal results. Reading goes through the same setters, so loaded data meets the
 * same rules as data set by code.
 */
#include "KyGfxSortMaterialDesc.h"

#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyHash.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstring>

namespace {
// Length of `text` when it fits a buffer of `size` bytes with its terminator, else -1.
int fittingLength(const char* text, int size) {
    // At most `size` bytes are looked at, so a field without a terminator is not overrun. With
    // size 32, a 31-character name gives 31 and a 32-character name gives -1.
    if (!text) return -1;
    const size_t length = strnlen(text, size_t(size));
    return length < size_t(size) ? int(length) : -1;
}
}  // namespace

// `count` must be 1 to 4, as the value field holds 16 bytes. The name is checked before anything
// moves, so a refusal leaves the list as it was.
bool KyGfxSortMaterialDesc::setConstant(const char* name, KyGfxSortConstantType type, const float* values,
                                        int count) {
    const int length = fittingLength(name, kNameSize);
    if (length < 0) return false;
    int position = 0;
    while (position < m_constantCount && std::strcmp(m_constants[position].name, name) < 0) ++position;
    const bool exists = position < m_constantCount && std::strcmp(m_constants[position].name, name) == 0;
    if (!exists) {
        // Only a new name needs room; a constant already in a full list can still be replaced.
        if (m_constantCount == kMaxConstants) return false;
        // Entries move up starting from the last, so none is overwritten before it is copied.
        // Inserting at 1 into three entries moves 2 to 3, then 1 to 2.
        for (int i = m_constantCount; i > position; --i) m_constants[i] = m_constants[i - 1];
        ++m_constantCount;
    }
    Constant& constant = m_constants[position];
    // Cleared first, which supplies the name's terminator and zeroes unused value bytes. The hash
    // covers all 16 value bytes, so leftovers from replacing a Float4 with a Float would make
    // equal constants hash differently.
    constant = Constant{};
    std::memcpy(constant.name, name, size_t(length));
    constant.type = type;
    std::memcpy(constant.value, values, sizeof(float) * size_t(count));
    return true;
}

bool KyGfxSortMaterialDesc::putConstant(const char* name, KyGfxSortConstantType type, const uint32_t words[4]) {
    float values[4];
    std::memcpy(values, words, sizeof(values));
    return setConstant(name, type, values, 4);
}

// The integer 1 is copied bit for bit, not converted: as 1.0f the stored word would be 0x3F800000
// instead of the 1 that the value format requires.
bool KyGfxSortMaterialDesc::setConstantBool(const char* name, bool value) {
    const uint32_t word = value ? 1u : 0u;
    float bits;
    std::memcpy(&bits, &word, 4);
    return setConstant(name, KyGfxSortConstantType::Bool, &bits, 1);
}

bool KyGfxSortMaterialDesc::setConstantFloat(const char* name, float value) {
    return setConstant(name, KyGfxSortConstantType::Float, &value, 1);
}

bool KyGfxSortMaterialDesc::setConstantVector2(const char* name, const KyVector2& value) {
    const float v[2] = {value.x, value.y};
    return setConstant(name, KyGfxSortConstantType::Float2, v, 2);
}

bool KyGfxSortMaterialDesc::setConstantVector3(const char* name, const KyVector3& value) {
    const float v[3] = {value.x, value.y, value.z};
    return setConstant(name, KyGfxSortConstantType::Float3, v, 3);
}

// Maps 0..255 to 0..1, so 51 becomes 0.2. Alpha is not stored; setConstantColor4 keeps it.
bool KyGfxSortMaterialDesc::setConstantColor3(const char* name, const KyColor& color) {
    const float v[3] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
    return setConstant(name, KyGfxSortConstantType::Float3, v, 3);
}

bool KyGfxSortMaterialDesc::setConstantColor4(const char* name, const KyColor& color) {
    const float v[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    return setConstant(name, KyGfxSortConstantType::Float4, v, 4);
}

bool KyGfxSortMaterialDesc::setTexture(const char* sampler, KyGfxSortTextureType type, const char* asset) {
    if (!sampler) return false;
    // The zeroed entry and the copies of at most size - 1 characters ensure both names are
    // terminated. Samplers that agree in their first 31 characters therefore name the same
    // binding, and a null asset becomes an empty name.
    Texture entry{};
    std::strncpy(entry.sampler, sampler, kNameSize - 1);
    if (asset) std::strncpy(entry.asset, asset, kAssetNameSize - 1);
    entry.type = type;
    return putTexture(entry);
}

bool KyGfxSortMaterialDesc::putTexture(const Texture& entry) {
    if (fittingLength(entry.sampler, kNameSize) < 0 || fittingLength(entry.asset, kAssetNameSize) < 0) return false;
    // The type can come straight from a cast of a stored integer in read, so values outside the
    // enumeration are refused here.
    if (entry.type != KyGfxSortTextureType::Texture2D && entry.type != KyGfxSortTextureType::Cube) return false;
    int position = 0;
    while (position < m_textureCount && std::strcmp(m_textures[position].sampler, entry.sampler) < 0) ++position;
    // Replacing is tried before the limit is checked, so it also works when all 8 bindings are in
    // use.
    if (position < m_textureCount && std::strcmp(m_textures[position].sampler, entry.sampler) == 0) {
        m_textures[position] = entry;
        return true;
    }
    if (m_textureCount == kMaxTextures) return false;
    for (int i = m_textureCount; i > position; --i) m_textures[i] = m_textures[i - 1];
    ++m_textureCount;
    m_textures[position] = Texture{};
    std::memcpy(&m_textures[position], &entry, sizeof(Texture));
    return true;
}

// The result points into the list itself: a later insertion can shift another binding into that
// place, so don't keep it across setTexture or putTexture.
const KyGfxSortMaterialDesc::Texture* KyGfxSortMaterialDesc::findTexture(const char* sampler) const {
    if (!sampler) return nullptr;
    for (int i = 0; i < m_textureCount; ++i)
        if (std::strncmp(m_textures[i].sampler, sampler, kNameSize) == 0) return &m_textures[i];
    return nullptr;
}

// Each step continues from the previous hash, so order matters, and the sorted list makes that
// order the same for equal sets. Values are hashed as raw bits: 0.0 and -0.0 compare equal as
// floats but give different input.
uint32_t KyGfxSortMaterialDesc::calcConstantHash() const {
    uint32_t h = kFnv32Basis;
    for (int i = 0; i < m_constantCount; ++i) {
        const Constant& c = m_constants[i];
        const uint32_t type = uint32_t(c.type);
        h = hashFnv32(c.name, int32_t(std::strlen(c.name)), h);
        h = hashFnv32(&type, 4, h);
        h = hashFnv32(c.value, 16, h);
    }
    return h;
}

// Hashes the fields one by one, taking names only up to their terminator, so bytes behind a
// terminator do not affect the result.
uint32_t KyGfxSortMaterialDesc::calcTextureHash() const {
    uint32_t h = kFnv32Basis;
    for (int i = 0; i < m_textureCount; ++i) {
        const Texture& t = m_textures[i];
        const uint32_t type = uint32_t(t.type);
        h = hashFnv32(t.sampler, int32_t(std::strlen(t.sampler)), h);
        h = hashFnv32(&type, 4, h);
        h = hashFnv32(t.asset, int32_t(std::strlen(t.asset)), h);
    }
    return h;
}

void KyGfxSortMaterialDesc::write(KyBinaryDataWriter& writer) const {
    writer.writeValue(uint32_t(m_constantCount));
    for (int i = 0; i < m_constantCount; ++i) {
        const Constant& c = m_constants[i];
        writer.writeString(c.name);
        writer.writeValue(uint32_t(c.type));
        // All four words are written whatever the type, so each constant has the same layout after
        // its name. The copy keeps the exact bits of floats and bools.
        for (int w = 0; w < 4; ++w) {
            uint32_t word;
            std::memcpy(&word, c.value + 4 * w, 4);
            writer.writeValue(word);
        }
    }
    writer.writeValue(uint32_t(m_textureCount));
    for (int i = 0; i < m_textureCount; ++i) {
        const Texture& t = m_textures[i];
        writer.writeString(t.sampler);
        writer.writeValue(uint32_t(t.type));
        writer.writeString(t.asset);
    }
}

bool KyGfxSortMaterialDesc::read(KyBinaryDataReader& reader) {
    // Data is gathered in a local description and assigned only at the end, so a failure halfway
    // never leaves a partial list in this object; fail() empties it instead.
    KyGfxSortMaterialDesc desc;
    auto fail = [this] {
        *this = KyGfxSortMaterialDesc();
        return false;
    };
    uint32_t count = 0;
    if (!reader.read(count) || count > uint32_t(kMaxConstants)) return fail();
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        uint32_t type = 0;
        uint32_t words[4] = {};
        if (!reader.readString(name) || !reader.read(type)) return fail();
        for (uint32_t& word : words)
            if (!reader.read(word)) return fail();
        if (type > uint32_t(KyGfxSortConstantType::Float4)) return fail();
        // setConstant replaces an existing name and still returns true, so an unchanged count is
        // what reveals a repeat: a second "gTime" would leave the count at 1 instead of 2.
        const int before = desc.m_constantCount;
        float values[4];
        std::memcpy(values, words, 16);
        if (!desc.setConstant(name.c_str(), KyGfxSortConstantType(type), values, 4)) return fail();
        if (desc.m_constantCount == before) return fail();  // repeated name
    }
    if (!reader.read(count) || count > uint32_t(kMaxTextures)) return fail();
    for (uint32_t i = 0; i < count; ++i) {
        std::string sampler, asset;
        uint32_t type = 0;
        if (!reader.readString(sampler) || !reader.read(type) || !reader.readString(asset)) return fail();
        // setTexture would cut long names and succeed, so the lengths are tested here first.
        if (sampler.size() >= size_t(kNameSize) || asset.size() >= size_t(kAssetNameSize)) return fail();
        // Repeats must be found before the call, because setTexture would overwrite the earlier
        // binding and report success.
        if (desc.findTexture(sampler.c_str())) return fail();
        // With the count limited and the lengths checked, what this still catches is a type
        // outside the enumeration.
        if (!desc.setTexture(sampler.c_str(), KyGfxSortTextureType(type), asset.c_str())) return fail();
    }
    *this = desc;
    return true;
}

#pragma once
// The parameters a sort material is made from: up to 16 named constants kept
// sorted by name, and up to 8 texture bindings {sampler, texture type, texture
// asset name}. Two descriptions with equal constants and bindings hash alike,
// so the queue shares one material between them.
//
// Both lists stay in ascending byte order of their names (a prefix sorts
// first). Constant names that do not fit (31 characters) and additions past
// the limits are refused with false and change nothing; setTexture cuts
// sampler names to 31 and asset names to 63 characters.
#include "KyColor.h"

#include <cstdint>

class KyBinaryDataReader;
class KyBinaryDataWriter;
struct KyVector2;
struct KyVector3;

enum class KyGfxSortConstantType : uint32_t { Bool, Float, Float2, Float3, Float4 };
enum class KyGfxSortTextureType : uint32_t { Texture2D, Cube };

class KyGfxSortMaterialDesc {
public:
    static constexpr int kMaxConstants = 16;
    static constexpr int kMaxTextures = 8;
    static constexpr int kNameSize = 32;       // 31 characters and the terminator
    static constexpr int kAssetNameSize = 64;  // 63 characters and the terminator

    struct Constant {
        char name[kNameSize];
        KyGfxSortConstantType type;
        uint8_t value[16];  // bool: a 32-bit 0 or 1; floats: up to four little-endian floats
    };
    struct Texture {
        char sampler[kNameSize];
        KyGfxSortTextureType type;
        char asset[kAssetNameSize];
    };

    // Each setter replaces the value of a constant of that name, or inserts
    // one in name order.
    bool setConstantBool(const char* name, bool value);
    bool setConstantFloat(const char* name, float value);
    bool setConstantVector2(const char* name, const KyVector2& value);
    bool setConstantVector3(const char* name, const KyVector3& value);
    // Each byte / 255: three floats (type Float3) or four (type Float4).
    bool setConstantColor3(const char* name, const KyColor& color);
    bool setConstantColor4(const char* name, const KyColor& color);
    // Replaces the value of the constant of that exact name or inserts one;
    // `words` are the four value words (unused ones 0).
    bool putConstant(const char* name, KyGfxSortConstantType type, const uint32_t words[4]);
    // Replaces the binding of that sampler or inserts one; names are cut to fit.
    bool setTexture(const char* sampler, KyGfxSortTextureType type, const char* asset);
    // Replaces the binding with the entry's sampler name whole, or inserts it;
    // false when the list is full or a name has no terminator in its field.
    bool putTexture(const Texture& entry);
    // The binding of a sampler (at most 32 characters compared), null when absent.
    const Texture* findTexture(const char* sampler) const;

    int getConstantCount() const { return m_constantCount; }
    const Constant& getConstant(int index) const { return m_constants[index]; }
    int getTextureCount() const { return m_textureCount; }
    const Texture& getTexture(int index) const { return m_textures[index]; }

    // FNV-1a-32 over each constant's name bytes, 4-byte type and 16-byte value.
    uint32_t calcConstantHash() const;
    // FNV-1a-32 over each binding's sampler name bytes, 4-byte type and asset name bytes.
    uint32_t calcTextureHash() const;
    uint32_t getConstantsHash() const { return calcConstantHash(); }
    uint32_t getTexturesHash() const { return calcTextureHash(); }

    // u32 count, then per constant its zero-terminated name, u32 type and four
    // 32-bit words; u32 count, then per binding its zero-terminated sampler
    // name, u32 type and zero-terminated asset name.
    void write(KyBinaryDataWriter& writer) const;
    void save(KyBinaryDataWriter& writer) const { write(writer); }
    // False, leaving the description empty, for data that breaks the limits
    // (counts above 16 or 8, names without a terminator in the bytes left or
    // longer than their fields), names a type outside the enumerations,
    // repeats a name or ends early.
    bool read(KyBinaryDataReader& reader);
    bool load(KyBinaryDataReader& reader) { return read(reader); }

private:
    bool setConstant(const char* name, KyGfxSortConstantType type, const float* values, int count);

    Constant m_constants[kMaxConstants] = {};
    Texture m_textures[kMaxTextures] = {};
    int m_constantCount = 0;
    int m_textureCount = 0;
};

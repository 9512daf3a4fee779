/*
 * Converts between JSON containers and engine values through overloads of getValue and putValue.
 * Composite types are read part by part, and the result is true only if every required part was
 * read. A failed part does not stop the others, so out may be partly changed when the result is
 * false. Vectors, boxes and matrices build on the same component reader, while the texture options
 * share one lookup by name.
 */
#include "KyDataUtil.h"

#include "KyAabb.h"
#include "KyColor.h"
#include "KyJsonContainer.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <cstring>

namespace {

// Reads n floats by position from an array, or by the names otherwise.
bool readComponents(const KyJsonContainer& c, float* out[], const char* const names[], int n) {
    bool all = true;
    const bool byIndex = c.getType() == KyJsonContainer::kArray;
    for (int i = 0; i < n; ++i) {
        const KyJsonContainer& part = byIndex ? c[i] : c[names[i]];
        // The read stands left of && so that it runs even after an earlier part has failed.
        all = part.getValue(*out[i]) && all;
    }
    return all;
}

// Reads through an int and stores its low 8 bits, so 255 stays 255 and 300 would become 44. A part
// that cannot be read keeps its old value.
bool readColorPart(const KyJsonContainer& c, const char* name, uint8_t& part) {
    int value = part;
    if (!c[name].getValue(value)) return false;
    part = uint8_t(value);
    return true;
}

// The position of the matching name becomes the enum value, so each table must list its names in
// enumerator order from 0: a match on the third name gives Enum(2). The comparison is exact,
// including case, and out is untouched when nothing matches.
template <typename Enum, size_t N>
bool readOption(const KyJsonContainer& c, const char* const (&names)[N], Enum& out) {
    if (c.getType() != KyJsonContainer::kString) return false;
    for (size_t i = 0; i < N; ++i) {
        if (c.asString() == names[i]) {
            out = Enum(i);
            return true;
        }
    }
    return false;
}

// The order matches the out pointers that the vector readers pass; shorter vectors use only the
// first entries.
const char* const kXyzw[] = {"X", "Y", "Z", "W"};

}  // namespace

bool KyDataUtil::getValue(const KyJsonContainer& c, int& out) { return c.getValue(out); }
bool KyDataUtil::getValue(const KyJsonContainer& c, float& out) { return c.getValue(out); }
bool KyDataUtil::getValue(const KyJsonContainer& c, bool& out) { return c.getValue(out); }
bool KyDataUtil::getValue(const KyJsonContainer& c, std::string& out) { return c.getValue(out); }

bool KyDataUtil::getValue(const KyJsonContainer& c, KyArray<uint8_t>& out) {
    const uint8_t* data = nullptr;
    int size = 0;
    if (!c.getValue(data, size)) return false;
    // The bytes still belong to the container, so they are copied into out, replacing what it
    // held. Empty data succeeds and leaves out empty.
    out.resize(size);
    if (size > 0) std::memcpy(out.data(), data, size_t(size));
    return true;
}

void KyDataUtil::putValue(KyJsonContainer& c, int value) { c.putValue(value); }
void KyDataUtil::putValue(KyJsonContainer& c, float value) { c.putValue(value); }
void KyDataUtil::putValue(KyJsonContainer& c, bool value) { c.putValue(value); }
void KyDataUtil::putValue(KyJsonContainer& c, const char* value) { c.putValue(value); }
void KyDataUtil::putValue(KyJsonContainer& c, const std::string& value) { c.putValue(value); }
void KyDataUtil::putValue(KyJsonContainer& c, const KyArray<uint8_t>& value) {
    c.putValue(value.data(), value.size());
}

bool KyDataUtil::getValue(const KyJsonContainer& c, KyColor& out) {
    const bool r = readColorPart(c, "R", out.r);
    const bool g = readColorPart(c, "G", out.g);
    const bool b = readColorPart(c, "B", out.b);
    // Alpha is optional: its result is ignored and a missing "A" keeps out.a. That is 0 in a
    // default KyColor, so a caller who wants opaque as the default must set it first.
    readColorPart(c, "A", out.a);
    return r && g && b;
}

void KyDataUtil::putValue(KyJsonContainer& c, const KyColor& value) {
    c["R"].putValue(int(value.r));
    c["G"].putValue(int(value.g));
    c["B"].putValue(int(value.b));
    c["A"].putValue(int(value.a));
}

bool KyDataUtil::getValue(const KyJsonContainer& c, KyRect& out) {
    // Each part is read into its own flag before they are combined; chaining the calls with &&
    // would stop at the first failure.
    const bool x = c["X"].getValue(out.x);
    const bool y = c["Y"].getValue(out.y);
    const bool w = c["W"].getValue(out.width);
    const bool h = c["H"].getValue(out.height);
    return x && y && w && h;
}

void KyDataUtil::putValue(KyJsonContainer& c, const KyRect& value) {
    c["X"].putValue(value.x);
    c["Y"].putValue(value.y);
    c["W"].putValue(value.width);
    c["H"].putValue(value.height);
}

// Accepts both forms, so [1, 2] and {"X": 1, "Y": 2} give the same vector.
bool KyDataUtil::getValue(const KyJsonContainer& c, KyVector2& out) {
    float* parts[] = {&out.x, &out.y};
    return readComponents(c, parts, kXyzw, 2);
}

bool KyDataUtil::getValue(const KyJsonContainer& c, KyVector3& out) {
    float* parts[] = {&out.x, &out.y, &out.z};
    return readComponents(c, parts, kXyzw, 3);
}

bool KyDataUtil::getValue(const KyJsonContainer& c, KyVector4& out) {
    float* parts[] = {&out.x, &out.y, &out.z, &out.w};
    return readComponents(c, parts, kXyzw, 4);
}

// Writes the named form only, which readComponents reads back by the same names.
void KyDataUtil::putValue(KyJsonContainer& c, const KyVector2& value) {
    c["X"].putValue(value.x);
    c["Y"].putValue(value.y);
}

void KyDataUtil::putValue(KyJsonContainer& c, const KyVector3& value) {
    c["X"].putValue(value.x);
    c["Y"].putValue(value.y);
    c["Z"].putValue(value.z);
}

bool KyDataUtil::getValue(const KyJsonContainer& c, KyMatrix& out) {
    static const char* const rows[] = {"X", "Y", "Z", "T"};
    bool all = true;
    for (int r = 0; r < 4; ++r) {
        // Starts from the matrix's present row, because all four components are written back below
        // even if the read fails in part.
        KyVector4 row = out.getRow4(r);
        all = getValue(c[rows[r]], row) && all;
        out.m[r][0] = row.x;
        out.m[r][1] = row.y;
        out.m[r][2] = row.z;
        out.m[r][3] = row.w;
    }
    return all;
}

bool KyDataUtil::getValue(const KyJsonContainer& c, KyAabb& out) {
    const bool mn = getValue(c["Min"], out.min);
    const bool mx = getValue(c["Max"], out.max);
    return mn && mx;
}

// Returns the first element whose member equals text, or the shared null container when array is
// not an array or nothing matches. The result refers to the element inside the array, not to a
// copy, so it must not outlive it.
const KyJsonContainer& KyDataUtil::findArrayMember(const KyJsonContainer& array, const char* name,
                                                   const char* text) {
    const KyJsonContainer::Array* elements = array.getArray();
    if (!elements) return KyJsonContainer::null;
    const size_t length = std::strlen(text);
    for (const KyJsonContainer& e : *elements) {
        const std::string& value = e[name].asString();
        // The length is compared first, so a value that merely begins with text does not match.
        if (value.size() == length && std::memcmp(value.data(), text, length) == 0) return e;
    }
    return KyJsonContainer::null;
}

// Both strings are passed on as C strings, so they count only up to their first zero byte.
const KyJsonContainer& KyDataUtil::findArrayMember(const KyJsonContainer& array, const std::string& name,
                                                   const std::string& text) {
    return findArrayMember(array, name.c_str(), text.c_str());
}

// The option overloads differ only in the name table that goes with the enum. An unknown name or a
// value that is not a string returns false and keeps out, so a caller can set its default
// beforehand.
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureType& out) { return readOption(c, kTextureTypeNames, out); }
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureFormatDx& out) {
    return readOption(c, kTextureFormatDxNames, out);
}
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureFormatIos& out) {
    return readOption(c, kTextureFormatIosNames, out);
}
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureFormatOgles& out) {
    return readOption(c, kTextureFormatOglesNames, out);
}
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureEtcQuality& out) {
    return readOption(c, kTextureEtcQualityNames, out);
}
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureAddress& out) {
    return readOption(c, kTextureAddressNames, out);
}
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureFilter& out) {
    return readOption(c, kTextureFilterNames, out);
}
bool KyDataUtil::getValue(const KyJsonContainer& c, KyTextureMipFilter& out) {
    return readOption(c, kTextureMipFilterNames, out);
}

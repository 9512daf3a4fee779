/*
 * Decodes values straight from a baked block. Each value starts with a 4-byte tag, followed at
 * offset 4 by a scalar, a count or a string's offset; offsets count from the value's own tag. The
 * indexing operators check the kind and return a view of the child or null. A null view fails
 * every getValue, so look-ups can be chained without tests in between, and the colour, rectangle
 * and vector readers rely on that.
 */
#include "KyFastContainer.h"

#include "KyColor.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyRect.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstring>

namespace {

// Default and null views point here, so word() has real memory to read and finds tag 0.
alignas(8) const uint8_t kNullValue[16] = {};

bool readColorPart(const KyFastContainer& v, uint8_t& part) {
    int i;
    if (!v.getValue(i)) return false;
    // Keeps the low 8 bits: 300 becomes 44.
    part = uint8_t(i);
    return true;
}

}  // namespace

const KyFastContainer KyFastContainer::null;

KyFastContainer::KyFastContainer() : m_value(kNullValue) {}

uint32_t KyFastContainer::word(uint32_t byteOffset) const {
    uint32_t v;
    std::memcpy(&v, m_value + byteOffset, 4);
    return v;
}

uint64_t KyFastContainer::word64(uint32_t byteOffset) const {
    uint64_t v;
    // An int64 payload starts 4 bytes after its tag, so it need not lie on a multiple of 8; memcpy
    // reads it at any alignment.
    std::memcpy(&v, m_value + byteOffset, 8);
    return v;
}

KyFastContainer KyFastContainer::operator[](const char* name) const {
    if (getType() != KyJsonContainer::kObject) return null;
    const uint64_t key = hashFnv64(name);
    // Searches low up to but excluding high. An entry is 16 bytes: hash at 0, name offset at 8,
    // value offset at 12. With 5 members the first probe is middle 2 at offset 40; a larger key
    // moves low to 3 and probes middle 4 at offset 72.
    uint32_t low = 0, high = word(4);
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        const uint32_t entry = 8 + 16 * middle;
        const uint64_t h = word64(entry);
        if (key < h) high = middle;
        else if (key > h) low = middle + 1;
        else return KyFastContainer(m_value + word(entry + 12));
    }
    return null;
}

KyFastContainer KyFastContainer::operator[](int index) const {
    if (getType() != KyJsonContainer::kArray || index < 0 || uint32_t(index) >= word(4)) return null;
    return KyFastContainer(m_value + word(8 + 4 * uint32_t(index)));
}

int KyFastContainer::size() const { return getType() == KyJsonContainer::kArray ? int(word(4)) : 0; }

int KyFastContainer::memberCount() const { return getType() == KyJsonContainer::kObject ? int(word(4)) : 0; }

const char* KyFastContainer::getMemberKey(int i) const {
    if (getType() != KyJsonContainer::kObject || i < 0 || uint32_t(i) >= word(4)) return "";
    return reinterpret_cast<const char*>(m_value + word(8 + 16 * uint32_t(i) + 8));
}

const char* KyFastContainer::asCString() const {
    if (getType() != KyJsonContainer::kString) return "";
    return reinterpret_cast<const char*>(m_value + word(4));
}

bool KyFastContainer::getValue(int& out) const {
    switch (getType()) {
    case KyJsonContainer::kInt: out = int32_t(word(4)); return true;
    // Keeps the low 32 bits without clamping: 4294967301 gives 5.
    case KyJsonContainer::kInt64: out = int32_t(uint32_t(word64(4))); return true;
    case KyJsonContainer::kFloat: {
        float f;
        std::memcpy(&f, m_value + 4, 4);
        // Casting NaN or an out-of-range float to int is undefined, so those cases are settled
        // first: NaN gives 0 and 3e9 gives INT32_MAX. Only then does the cast truncate, -3.7 to
        // -3.
        if (!(f == f)) out = 0;
        else if (f >= 2147483648.0f) out = INT32_MAX;
        else if (f <= -2147483648.0f) out = INT32_MIN;
        else out = int(f);
        return true;
    }
    default: return false;
    }
}

bool KyFastContainer::getValue(float& out) const {
    switch (getType()) {
    case KyJsonContainer::kInt: out = float(int32_t(word(4))); return true;
    case KyJsonContainer::kFloat: std::memcpy(&out, m_value + 4, 4); return true;
    case KyJsonContainer::kInt64: out = float(word64(4)); return true;
    default: return false;
    }
}

bool KyFastContainer::getValue(int64_t& out) const {
    switch (getType()) {
    // Going through int32_t extends the sign: the word 0xFFFFFFFF is read as -1, not 4294967295.
    case KyJsonContainer::kInt: out = int32_t(word(4)); return true;
    case KyJsonContainer::kInt64: out = int64_t(word64(4)); return true;
    default: return false;
    }
}

bool KyFastContainer::getValue(bool& out) const {
    if (getType() != KyJsonContainer::kBool) return false;
    out = word(4) != 0;
    return true;
}

bool KyFastContainer::getValue(KyArray<uint8_t>& out) const {
    if (getType() != KyJsonContainer::kBinary) return false;
    // The bytes follow the count directly at offset 8, unlike a string, whose characters are
    // reached through an offset.
    const uint32_t count = word(4);
    out.resize(int32_t(count));
    if (count) std::memcpy(out.data(), m_value + 8, count);
    return true;
}

bool KyFastContainer::getValue(KyColor& out) const {
    // Each result is stored first, because chaining the calls with && would stop at the first
    // failure and leave the later parts unread.
    const bool r = readColorPart((*this)["R"], out.r);
    const bool g = readColorPart((*this)["G"], out.g);
    const bool b = readColorPart((*this)["B"], out.b);
    if (!readColorPart((*this)["A"], out.a)) out.a = 255;
    return r && g && b;
}

bool KyFastContainer::getValue(KyRect& out) const {
    const bool x = (*this)["X"].getValue(out.x);
    const bool y = (*this)["Y"].getValue(out.y);
    const bool w = (*this)["W"].getValue(out.width);
    const bool h = (*this)["H"].getValue(out.height);
    return x && y && w && h;
}

bool KyFastContainer::getValue(KyVector2& out) const {
    // On an array both named look-ups give null, so the result is false and out stays unchanged.
    const bool x = (*this)["X"].getValue(out.x);
    const bool y = (*this)["Y"].getValue(out.y);
    return x && y;
}

// When only "Z" is missing the result is false, yet x and y have already been written.
bool KyFastContainer::getValue(KyVector3& out) const {
    const bool x = (*this)["X"].getValue(out.x);
    const bool y = (*this)["Y"].getValue(out.y);
    const bool z = (*this)["Z"].getValue(out.z);
    return x && y && z;
}

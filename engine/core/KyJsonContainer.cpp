/*
 * Holds one JSON value as a kind tag plus a union: strings, arrays and objects sit in allocator
 * blocks, binary data in a heap array. Const readers check the tag and fall back to a shared null,
 * zero or empty result, while the writing accessors first turn the value into the kind they need.
 * The old content is released through clear(), which picks how to free it by the tag, so tag and
 * union must change together. Copying, comparing and hashing recurse through arrays and objects.
 */
#include "KyJsonContainer.h"

#include "KyHash.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Const lookups return a reference to this for anything absent, so a chain such as c["a"][3] still
// works when "a" is missing.
const KyJsonContainer KyJsonContainer::null;

namespace {

const std::string kEmptyString;

template <typename T, typename... Args>
T* newBlock(Args&&... args) {
    static_assert(sizeof(T) <= KyJsonAllocator::kMaxBlock && alignof(T) <= KyJsonAllocator::kAlign);
    return new (KyJsonAllocator::allocate(sizeof(T))) T(std::forward<Args>(args)...);
}

// The size given back must equal the size newBlock() asked for, so T has to be the very type the
// block was created with.
template <typename T>
void deleteBlock(T* p) {
    p->~T();
    KyJsonAllocator::release(p, sizeof(T));
}

// Feeds the word high byte first, so the hash does not depend on the machine's byte order:
// 0x01020304 goes in as 01 02 03 04.
uint32_t mixWord(uint32_t h, uint32_t v) {
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return hashFnv32(bytes, 4, h);
}

}  // namespace

KyJsonContainer::KyJsonContainer(const KyJsonContainer& other) { copyFrom(other); }

// Takes over the block and leaves other as null, so its destructor frees nothing. Being noexcept
// lets std::vector move elements when it grows instead of deep-copying them.
KyJsonContainer::KyJsonContainer(KyJsonContainer&& other) noexcept
    : m_type(other.m_type), m_value(other.m_value), m_binarySize(other.m_binarySize) {
    other.m_type = kNull;
    other.m_value.l = 0;
    other.m_binarySize = 0;
}

KyJsonContainer& KyJsonContainer::operator=(const KyJsonContainer& other) {
    if (this != &other) {
        // The copy is complete before this value changes, so a failed allocation leaves the old
        // content in place.
        KyJsonContainer copy(other);  // other may live inside this value
        *this = std::move(copy);
    }
    return *this;
}

KyJsonContainer& KyJsonContainer::operator=(KyJsonContainer&& other) noexcept {
    if (this != &other) {
        KyJsonContainer old(std::move(*this));  // freed after the move, in case other lives inside
        m_type = other.m_type;
        m_value = other.m_value;
        m_binarySize = other.m_binarySize;
        other.m_type = kNull;
        other.m_value.l = 0;
        other.m_binarySize = 0;
    }
    return *this;
}

// Overwrites the union without freeing it, so it may run only on a value that owns nothing yet.
// Arrays and objects copy their elements through the copy constructor, which leads back here for
// each level.
void KyJsonContainer::copyFrom(const KyJsonContainer& other) {
    m_type = other.m_type;
    m_binarySize = other.m_binarySize;
    switch (other.m_type) {
    case kString: m_value.string = newBlock<std::string>(*other.m_value.string); break;
    case kArray: m_value.array = newBlock<Array>(*other.m_value.array); break;
    case kObject: m_value.object = newBlock<Object>(*other.m_value.object); break;
    case kBinary:
        m_value.binary = new uint8_t[size_t(other.m_binarySize > 0 ? other.m_binarySize : 1)];
        if (other.m_binarySize > 0) std::memcpy(m_value.binary, other.m_value.binary, size_t(other.m_binarySize));
        break;
    default: m_value = other.m_value; break;
    }
}

// Deleting an array or object destroys its children, whose destructors call this again, down to
// the leaves. The reset to null makes a second call harmless.
void KyJsonContainer::clear() {
    switch (m_type) {
    case kString: deleteBlock(m_value.string); break;
    case kArray: deleteBlock(m_value.array); break;
    case kObject: deleteBlock(m_value.object); break;
    case kBinary: delete[] m_value.binary; break;
    default: break;
    }
    m_type = kNull;
    m_value.l = 0;
    m_binarySize = 0;
}

const KyJsonContainer& KyJsonContainer::operator[](const char* name) const {
    if (m_type != kObject) return null;
    auto it = m_value.object->find(hashFnv64(name));
    return it == m_value.object->end() ? null : it->second.value;
}

const KyJsonContainer& KyJsonContainer::operator[](int index) const {
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (m_type != kArray || index < 0 || size_t(index) >= m_value.array->size()) return null;
    return (*m_value.array)[size_t(index)];
}

int KyJsonContainer::size() const { return m_type == kArray ? int(m_value.array->size()) : 0; }

int KyJsonContainer::numMembers() const { return m_type == kObject ? int(m_value.object->size()) : 0; }

bool KyJsonContainer::hasMember(const char* name) const {
    return m_type == kObject && m_value.object->count(hashFnv64(name)) != 0;
}

const std::string& KyJsonContainer::getMemberKey(int i) const {
    // at() does no range check of its own, so it happens here.
    if (m_type != kObject || i < 0 || size_t(i) >= m_value.object->size()) return kEmptyString;
    return m_value.object->at(size_t(i)).second.name;
}

void KyJsonContainer::getMemberKeys(std::vector<std::string>& keys) const {
    keys.clear();
    if (m_type != kObject) return;
    for (const auto& entry : *m_value.object) keys.push_back(entry.second.name);
    // Storage is in hash order, which means nothing to a reader, hence the sort.
    std::sort(keys.begin(), keys.end());
}

// The pointers survive adding other members, since entries do not move, but dangle once their
// member is removed or this value changes kind.
void KyJsonContainer::getMemberKeys(std::vector<const char*>& keys) const {
    keys.clear();
    if (m_type != kObject) return;
    for (const auto& entry : *m_value.object) keys.push_back(entry.second.name.c_str());
    std::sort(keys.begin(), keys.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

int KyJsonContainer::asInt() const {
    int v = 0;
    // getValue() leaves v alone when the kind is not a number, so the 0 set above is the result
    // for strings, bools and the rest.
    getValue(v);
    return v;
}

float KyJsonContainer::asFloat() const {
    float v = 0.0f;
    getValue(v);
    return v;
}

int64_t KyJsonContainer::asInt64() const {
    switch (m_type) {
    case kInt: return m_value.i;
    case kFloat: {
        // Truncation toward zero; out-of-range values saturate instead of being undefined.
        float f = m_value.f;
        // Only NaN differs from itself.
        if (!(f == f)) return 0;
        // As a float this literal is exactly 2^63, the first value past INT64_MAX. The next float
        // below it is 2^63 - 2^39, which still fits the cast.
        if (f >= 9.2233720e18f) return INT64_MAX;
        if (f <= -9.2233720e18f) return INT64_MIN;
        return int64_t(f);
    }
    case kInt64: return m_value.l;
    default: return 0;
    }
}

// Numbers do not count as booleans: an integer 1 gives false.
bool KyJsonContainer::asBool() const { return m_type == kBool && m_value.b; }

const char* KyJsonContainer::asCString() const { return m_type == kString ? m_value.string->c_str() : ""; }

const std::string& KyJsonContainer::asString() const {
    return m_type == kString ? *m_value.string : kEmptyString;
}

// On false, out keeps what the caller put there, so a default can be set beforehand. The other
// overloads do the same.
bool KyJsonContainer::getValue(int& out) const {
    switch (m_type) {
    case kInt: out = m_value.i; return true;
    case kFloat: {
        float f = m_value.f;
        // NaN becomes 0 and large values saturate, because casting them to int is undefined: 3e9f
        // gives INT32_MAX, while -2.7f truncates to -2.
        if (!(f == f)) out = 0;
        else if (f >= 2147483648.0f) out = INT32_MAX;
        else if (f <= -2147483648.0f) out = INT32_MIN;
        else out = int(f);
        return true;
    }
    // Unlike floats, wide integers keep their low 32 bits: 4294967297 (2^32 + 1) gives 1.
    case kInt64: out = int32_t(uint32_t(uint64_t(m_value.l))); return true;
    default: return false;
    }
}

// Integers beyond 24 bits may be rounded: 16777217 reads as 16777216.
bool KyJsonContainer::getValue(float& out) const {
    switch (m_type) {
    case kInt: out = float(m_value.i); return true;
    case kFloat: out = m_value.f; return true;
    case kInt64: out = float(m_value.l); return true;
    default: return false;
    }
}

bool KyJsonContainer::getValue(bool& out) const {
    if (m_type != kBool) return false;
    out = m_value.b;
    return true;
}

bool KyJsonContainer::getValue(std::string& out) const {
    if (m_type != kString) return false;
    out = *m_value.string;
    return true;
}

// Hands out the value's own storage, not a copy; it is good until this value is changed or
// destroyed.
bool KyJsonContainer::getValue(const uint8_t*& data, int& size) const {
    if (m_type != kBinary) return false;
    data = m_value.binary;
    size = m_binarySize;
    return true;
}

// Kinds are not converted, so int 1, int64 1 and float 1.0 all differ from each other.
bool KyJsonContainer::operator==(const KyJsonContainer& other) const {
    if (m_type != other.m_type) return false;
    switch (m_type) {
    case kNull: return true;
    case kInt: return m_value.i == other.m_value.i;
    case kFloat: return m_value.f == other.m_value.f;
    case kBool: return m_value.b == other.m_value.b;
    case kInt64: return m_value.l == other.m_value.l;
    case kString: return *m_value.string == *other.m_value.string;
    case kArray: return *m_value.array == *other.m_value.array;
    case kObject: {
        const Object& a = *m_value.object;
        const Object& b = *other.m_value.object;
        // Equal counts also keep ib inside its object in the loop below, which tests ia alone.
        if (a.size() != b.size()) return false;
        // Both sides are in ascending hash order, so walking them in step pairs up the members
        // whatever order they were added in.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia->second.name != ib->second.name || !(ia->second.value == ib->second.value)) return false;
        }
        return true;
    }
    case kBinary:
        return m_binarySize == other.m_binarySize &&
               (m_binarySize <= 0 || std::memcmp(m_value.binary, other.m_value.binary, size_t(m_binarySize)) == 0);
    default: return false;
    }
}

uint32_t KyJsonContainer::hash(uint32_t seed) const {
    // The kind goes in first, so an int and an int64 of the same number hash differently.
    uint32_t h = mixWord(seed, m_type);
    switch (m_type) {
    case kInt: return mixWord(h, uint32_t(m_value.i));
    case kFloat: {
        uint32_t bits;
        // Hashes the exact bits, so 0.0f and -0.0f give different results.
        std::memcpy(&bits, &m_value.f, 4);
        return mixWord(h, bits);
    }
    case kBool: {
        const uint8_t b = m_value.b ? 1 : 0;
        return hashFnv32(&b, 1, h);
    }
    case kString: return hashFnv32(m_value.string->data(), int32_t(m_value.string->size()), h);
    case kArray:
        // The count marks where an array ends; without it [[1],2] and [[1,2]] would feed the same
        // sequence.
        h = mixWord(h, uint32_t(m_value.array->size()));
        for (const KyJsonContainer& e : *m_value.array) h = e.hash(h);
        return h;
    case kObject:
        h = mixWord(h, uint32_t(m_value.object->size()));
        // Hash order makes the result independent of the order of insertion.
        for (const auto& entry : *m_value.object) {
            h = hashFnv32(entry.second.name.data(), int32_t(entry.second.name.size()), h);
            h = entry.second.value.hash(h);
        }
        return h;
    case kInt64:
        h = mixWord(h, uint32_t(uint64_t(m_value.l) >> 32));
        return mixWord(h, uint32_t(uint64_t(m_value.l)));
    default: return h;
    }
}

// An existing array keeps its elements; a value of another kind is thrown away.
void KyJsonContainer::makeArray() {
    if (m_type == kArray) return;
    clear();
    m_type = kArray;
    m_value.array = newBlock<Array>();
}

void KyJsonContainer::makeObject() {
    if (m_type == kObject) return;
    clear();
    m_type = kObject;
    m_value.object = newBlock<Object>();
}

// nameHash must be the hash of name, since later lookups go by hash alone. The name is stored only
// for a new member.
KyJsonContainer& KyJsonContainer::member(uint64_t nameHash, const char* name, size_t nameLength) {
    makeObject();
    auto [it, inserted] = m_value.object->try_emplace(nameHash);
    if (inserted) it->second.name.assign(name, nameLength);
    return it->second.value;
}

KyJsonContainer& KyJsonContainer::operator[](const char* name) {
    return member(hashFnv64(name), name, std::strlen(name));
}

KyJsonContainer& KyJsonContainer::operator[](int index) {
    makeArray();
    if (index < 0) index = 0;
    // Fills the gap with nulls: index 5 on two elements makes six, with 2 to 4 null. Growing may
    // move the elements, so earlier references to them can dangle.
    if (size_t(index) >= m_value.array->size()) m_value.array->resize(size_t(index) + 1);
    return (*m_value.array)[size_t(index)];
}

KyJsonContainer& KyJsonContainer::append() {
    makeArray();
    return m_value.array->emplace_back();
}

void KyJsonContainer::resize(int n) {
    makeArray();
    m_value.array->resize(size_t(n < 0 ? 0 : n));
}

void KyJsonContainer::removeElement(int index) {
    if (m_type != kArray || index < 0 || size_t(index) >= m_value.array->size()) return;
    // Later elements move down by one, so a loop that removes should not advance after a removal.
    m_value.array->erase(m_value.array->begin() + index);
}

void KyJsonContainer::removeMember(const char* name) {
    if (m_type != kObject) return;
    m_value.object->erase(hashFnv64(name));
}

void KyJsonContainer::putValue(int value) {
    clear();
    m_type = kInt;
    m_value.i = value;
}

void KyJsonContainer::putValue(float value) {
    clear();
    m_type = kFloat;
    m_value.f = value;
}

void KyJsonContainer::putValue(bool value) {
    clear();
    m_type = kBool;
    m_value.b = value;
}

void KyJsonContainer::putValue(int64_t value) {
    clear();
    m_type = kInt64;
    m_value.l = value;
}

// A null pointer is stored as an empty string, not as a null value.
void KyJsonContainer::putValue(const char* value) { putString(std::string(value ? value : "")); }

void KyJsonContainer::putValue(const std::string& value) { putString(std::string(value)); }

void KyJsonContainer::putString(std::string&& value) {
    // The block is built before clear(), so a failed allocation leaves the old value whole.
    std::string* s = newBlock<std::string>(std::move(value));
    clear();
    m_type = kString;
    m_value.string = s;
}

void KyJsonContainer::putValue(const void* data, int size) {
    if (size < 0) size = 0;
    uint8_t* block = new uint8_t[size_t(size > 0 ? size : 1)];
    // Copied before clear(), so data may point into this value's own blob.
    if (size > 0) std::memcpy(block, data, size_t(size));
    clear();
    m_type = kBinary;
    m_value.binary = block;
    m_binarySize = size;
}

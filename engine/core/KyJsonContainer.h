#pragma once
// The in-memory document: one JSON-shaped value that owns everything below it.
// Object members are kept in ascending order of the 64-bit FNV-1a hash of
// their names; two names with the same hash share one member, which keeps the
// name it was created with. Reads never fail: anything absent is the shared
// null. Copies are deep. Not thread-safe; the shared null may be read anywhere.
#include "KyJsonAllocator.h"
#include "KyJsonObject.h"

#include <cstdint>
#include <map>  // kept for the many includers that take std::map from here
#include <string>
#include <vector>

struct KyJsonMember;

class KyJsonContainer {
public:
    // Stored in the baked and binary forms and mixed into the content hash.
    enum Type : uint32_t {
        kNull = 0,
        kInt = 1,
        kFloat = 2,
        kBool = 3,
        kString = 4,
        kArray = 5,
        kObject = 6,
        kInt64 = 7,
        kBinary = 8,
    };
    using Array = std::vector<KyJsonContainer>;
    using Object = KyJsonObject;

    static const KyJsonContainer null;

    KyJsonContainer() = default;
    KyJsonContainer(const KyJsonContainer& other);
    KyJsonContainer(KyJsonContainer&& other) noexcept;
    KyJsonContainer& operator=(const KyJsonContainer& other);
    KyJsonContainer& operator=(KyJsonContainer&& other) noexcept;
    ~KyJsonContainer() { clear(); }

    uint32_t getType() const { return m_type; }

    // Read-only access.
    const KyJsonContainer& operator[](const char* name) const;
    const KyJsonContainer& operator[](const std::string& name) const { return (*this)[name.c_str()]; }
    const KyJsonContainer& operator[](int index) const;
    int size() const;
    int numMembers() const;
    bool hasMember(const char* name) const;
    bool hasMember(const std::string& name) const { return hasMember(name.c_str()); }
    // Name of the i-th member in hash order; "" when out of range.
    const std::string& getMemberKey(int i) const;
    // Every member name, sorted byte-wise. The pointer form points into this
    // container's own storage.
    void getMemberKeys(std::vector<std::string>& keys) const;
    void getMemberKeys(std::vector<const char*>& keys) const;

    int asInt() const;
    float asFloat() const;
    int64_t asInt64() const;
    bool asBool() const;
    const char* asCString() const;
    const std::string& asString() const;
    bool getValue(int& out) const;
    bool getValue(float& out) const;
    bool getValue(bool& out) const;
    bool getValue(std::string& out) const;
    bool getValue(const uint8_t*& data, int& size) const;

    bool operator==(const KyJsonContainer& other) const;
    bool operator!=(const KyJsonContainer& other) const { return !(*this == other); }
    // 32-bit FNV-1a over the content from `seed` (callers pass 0x811c9dc5).
    uint32_t hash(uint32_t seed) const;

    // Writing access: each turns the value into the needed kind first.
    KyJsonContainer& operator[](const char* name);
    KyJsonContainer& operator[](const std::string& name) { return (*this)[name.c_str()]; }
    KyJsonContainer& operator[](int index);
    KyJsonContainer& append();
    void makeArray();
    void makeObject();
    void resize(int n);
    void removeElement(int index);
    void removeMember(const char* name);
    void removeMember(const std::string& name) { removeMember(name.c_str()); }
    void putValue(int value);
    void putValue(float value);
    void putValue(bool value);
    void putValue(int64_t value);
    void putValue(const char* value);
    void putValue(const std::string& value);
    void putValue(const void* data, int size);
    void clear();

    // Direct access for the readers and writers of the stored forms; null
    // unless the value is of that kind.
    const Array* getArray() const { return m_type == kArray ? m_value.array : nullptr; }
    const Object* getObject() const { return m_type == kObject ? m_value.object : nullptr; }
    Array* getArray() { return m_type == kArray ? m_value.array : nullptr; }
    Object* getObject() { return m_type == kObject ? m_value.object : nullptr; }
    // Inserts (or finds) a member under a precomputed hash of `name`.
    KyJsonContainer& member(uint64_t nameHash, const char* name, size_t nameLength);
    // Takes a string without copying it again.
    void putString(std::string&& value);

private:
    void copyFrom(const KyJsonContainer& other);

    uint32_t m_type = kNull;
    union Value {
        int64_t l;
        int32_t i;
        float f;
        bool b;
        std::string* string;
        Array* array;
        Object* object;
        uint8_t* binary;
    } m_value{0};
    int32_t m_binarySize = 0;
};

struct KyJsonMember {
    std::string name;
    KyJsonContainer value;
};

/*
 * Maps a typed key and value onto the untyped Hashtable inherited from DictionaryBase. Each put
 * wraps native arguments into Objects, and getValue unwraps the stored Object after checking its
 * type against V. The type tables are built once per instantiation by walking nested Dictionary
 * value types, and the virtual getters hand them out. Assignment between dictionaries moves only
 * entries, since the types are fixed by K and V.
 */
#pragma once
// A dictionary with its key and value types fixed by K and V; the type tables
// are constants of the class (no type information is stored per instance).
#include <type_traits>

#include "DictionaryBase.h"
#include "KeyObject.h"

namespace ExitGames {
namespace Common {

namespace DictionaryTypes {
template <typename V>
struct Levels {
    static constexpr unsigned value = 1;
};
template <typename K, typename V>
struct Levels<Dictionary<K, V>> {
    // Counts the dictionary levels plus one: Dictionary<nByte, Object> gives 1 + 1 = 2, and a
    // dictionary holding that one as its values gives 3.
    static constexpr unsigned value = 1 + Levels<V>::value;
};
template <typename K, typename V>
void fill(nByte* keys, nByte* values, unsigned* dims) {
    keys[0] = TypeTraits<K>::code;
    values[0] = TypeTraits<V>::code;
    dims[0] = TypeTraits<V>::dims;
}
template <typename K, typename V>
struct Filler {
    static void run(nByte* k, nByte* v, unsigned* d) { fill<K, V>(k, v, d); }
};
template <typename K, typename K2, typename V2>
struct Filler<K, Dictionary<K2, V2>> {
    static void run(nByte* k, nByte* v, unsigned* d) {
        fill<K, Dictionary<K2, V2>>(k, v, d);
        // The nested dictionary describes itself one entry further on, so all three pointers must
        // advance together.
        Filler<K2, V2>::run(k + 1, v + 1, d + 1);
    }
};
}  // namespace DictionaryTypes

template <typename K, typename V>
class Dictionary : public DictionaryBase {
public:
    static constexpr unsigned kLevels = DictionaryTypes::Levels<Dictionary>::value;

    Dictionary() = default;
    Dictionary(const Dictionary& other) : DictionaryBase() { mHashtable = other.mHashtable; }
    Dictionary& operator=(const Dictionary& other) {
        assign(other);
        return *this;
    }
    ~Dictionary() override = default;

    const nByte* getKeyTypes() const override { return tables().keys; }
    const nByte* getValueTypes() const override { return tables().values; }
    const unsigned int* getValueDimensions() const override { return tables().dims; }

    DictionaryBase& assign(const DictionaryBase& other) override {
        // Entries are taken over without comparing the other dictionary's declared types with K
        // and V; getValue checks the type of each value it hands out.
        if (this != &other) mHashtable = other.getHashtable();
        return *this;
    }
    DictionaryBase* copyArray(int n) const override {
        Dictionary* a = MemoryManagement::allocateArray<Dictionary>(n > 0 ? size_t(n) : 0);
        for (int i = 0; i < n; ++i) a[i].assign(this[i]);
        return a;
    }

    void put(const K& key, const V& value) {
        if constexpr (std::is_same_v<V, Object>) mHashtable.put(KeyObject<K>(key), value);
        else mHashtable.put(KeyObject<K>(key), ValueObject<V>(value));
    }
    const V* getValue(const K& key) const {
        const Object* o = mHashtable.getValue(KeyObject<K>(key));
        if (!o) return nullptr;
        // A value whose type differs from V, or that is an array, gives null like a missing key,
        // so contains can be true where getValue gives null.
        if constexpr (std::is_same_v<V, Object>) return o;
        else return o->getType() == TypeTraits<V>::code && o->getDimensions() == 0 ? static_cast<const V*>(o->getData()) : nullptr;
    }
    bool contains(const K& key) const { return mHashtable.contains(KeyObject<K>(key)); }
    bool remove(const K& key) { return mHashtable.remove(KeyObject<K>(key)); }

private:
    struct Tables {
        nByte keys[kLevels];
        nByte values[kLevels];
        unsigned dims[kLevels];
        // Filler writes one entry per dictionary level, one fewer than kLevels. The last entry
        // stays zero because the only instance is a static, which is zeroed before this
        // constructor runs.
        Tables() { DictionaryTypes::Filler<K, V>::run(keys, values, dims); }
    };
    static const Tables& tables() {
        static const Tables t;
        return t;
    }
};
// Indexing through a DictionaryBase pointer uses the base's size, so a data member added to
// Dictionary would break access to array elements after the first.
static_assert(sizeof(Dictionary<nByte, Object>) == sizeof(DictionaryBase), "dictionary arrays step by DictionaryBase");

}  // namespace Common
}  // namespace ExitGames

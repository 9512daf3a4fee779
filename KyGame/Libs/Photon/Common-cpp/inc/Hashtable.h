#pragma once
// Objects to Objects, in insertion order.
#include "JVector.h"
#include "Object.h"

namespace ExitGames {
namespace Common {

class Hashtable : public Base {
public:
    Hashtable();
    Hashtable(const Hashtable& other);
    ~Hashtable() override;
    Hashtable& operator=(const Hashtable& other);

    // A null key is ignored; an equal key has its key and value replaced.
    void put(const Object& key, const Object& value);
    void putObjects(const Object& key, const Object& value) { put(key, value); }
    void putAll(const Hashtable& other);
    template <typename K, typename V>
    void put(const K& key, const V& value);
    template <typename K>
    void put(const K& key);  // null value

    // The value of a key, or null when absent.
    const Object* getValue(const Object& key) const;
    template <typename K>
    const Object* getValue(const K& key) const;
    bool contains(const Object& key) const { return getValue(key) != nullptr; }
    bool remove(const Object& key);
    void removeAllElements();

    unsigned int getSize() const { return mKeys.getSize(); }
    const JVector<Object>& getKeys() const { return mKeys; }
    const Object& getKeyAt(unsigned int i) const { return mKeys.getElementAt(i); }
    const Object& getValueAt(unsigned int i) const { return mValues.getElementAt(i); }

    bool operator==(const Hashtable& other) const;
    bool operator!=(const Hashtable& other) const { return !(*this == other); }

    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;
    // Without the type prefix of keys and values when withTypes is false.
    JString& toStringEntries(JString& retStr, bool withTypes) const;

private:
    JVector<Object> mKeys;
    JVector<Object> mValues;
};

}  // namespace Common
}  // namespace ExitGames

// The typed forms of put and getValue wrap native keys and values.
#include "KeyObject.h"

namespace ExitGames {
namespace Common {

template <typename K, typename V>
void Hashtable::put(const K& key, const V& value) {
    if constexpr (std::is_base_of_v<Object, K> && std::is_base_of_v<Object, V>) put(static_cast<const Object&>(key), static_cast<const Object&>(value));
    else if constexpr (std::is_base_of_v<Object, K>) put(static_cast<const Object&>(key), static_cast<const Object&>(ValueObject<V>(value)));
    else if constexpr (std::is_base_of_v<Object, V>) put(static_cast<const Object&>(KeyObject<K>(key)), static_cast<const Object&>(value));
    else put(static_cast<const Object&>(KeyObject<K>(key)), static_cast<const Object&>(ValueObject<V>(value)));
}
template <typename K>
void Hashtable::put(const K& key) {
    if constexpr (std::is_base_of_v<Object, K>) put(static_cast<const Object&>(key), Object());
    else put(static_cast<const Object&>(KeyObject<K>(key)), Object());
}
template <typename K>
const Object* Hashtable::getValue(const K& key) const {
    if constexpr (std::is_base_of_v<Object, K>) return getValue(static_cast<const Object&>(key));
    else return getValue(static_cast<const Object&>(KeyObject<K>(key)));
}
}  // namespace Common
}  // namespace ExitGames

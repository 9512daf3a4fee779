/*
 * Stores key and value Objects in two parallel vectors, where the value at an index belongs to the
 * key at the same index. Each change must touch both vectors alike. Lookups go through getIndexOf
 * on the keys, and entries are listed in the order of the vectors.
 */
#include "Hashtable.h"

namespace ExitGames {
namespace Common {

Hashtable::Hashtable() : mKeys(40, 10), mValues(40, 10) {}

Hashtable::Hashtable(const Hashtable& other) : Base(other), mKeys(other.mKeys), mValues(other.mValues) {}

Hashtable::~Hashtable() = default;

Hashtable& Hashtable::operator=(const Hashtable& other) {
    if (this != &other) {
        mKeys = other.mKeys;
        mValues = other.mValues;
    }
    return *this;
}

void Hashtable::put(const Object& key, const Object& value) {
    // A null key is dropped without a sign to the caller.
    if (key.getType() == TypeCode::EG_NULL) return;
    const int i = mKeys.getIndexOf(key);
    // An existing key keeps its index and gets the new value, so keys stay unique.
    if (i >= 0) {
        mKeys.setElementAt(key, unsigned(i));
        mValues.setElementAt(value, unsigned(i));
    } else {
        mKeys.addElement(key);
        mValues.addElement(value);
    }
}

void Hashtable::putAll(const Hashtable& other) {
    if (this == &other) return;
    for (unsigned i = 0; i < other.getSize(); ++i) put(other.mKeys[i], other.mValues[i]);
}

// The result points into mValues, so a later change to the table may move or replace what it
// points to; null means the key is absent.
const Object* Hashtable::getValue(const Object& key) const {
    const int i = mKeys.getIndexOf(key);
    return i >= 0 ? &mValues[unsigned(i)] : nullptr;
}

bool Hashtable::remove(const Object& key) {
    const int i = mKeys.getIndexOf(key);
    if (i < 0) return false;
    mKeys.removeElementAt(unsigned(i));
    mValues.removeElementAt(unsigned(i));
    return true;
}

void Hashtable::removeAllElements() {
    mKeys.removeAllElements();
    mValues.removeAllElements();
}

// Order does not matter: with equal sizes and unique keys, finding each key of this table in the
// other with an equal value is enough.
bool Hashtable::operator==(const Hashtable& other) const {
    if (getSize() != other.getSize()) return false;
    for (unsigned i = 0; i < getSize(); ++i) {
        const Object* v = other.getValue(mKeys[i]);
        if (!v || !(*v == mValues[i])) return false;
    }
    return true;
}

JString& Hashtable::toStringEntries(JString& retStr, bool withTypes) const {
    retStr += JString(u"{");
    for (unsigned i = 0; i < getSize(); ++i) {
        if (i) retStr += JString(u", ");
        mKeys[i].toString(retStr, withTypes);
        retStr += JString(u"=");
        mValues[i].toString(retStr, withTypes);
    }
    retStr += JString(u"}");
    return retStr;
}

JString& Hashtable::toString(JString& retStr, bool withTypes) const { return toStringEntries(retStr, withTypes); }

}  // namespace Common
}  // namespace ExitGames

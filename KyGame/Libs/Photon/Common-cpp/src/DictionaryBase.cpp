/*
 * Holds a dictionary as a Hashtable of entries plus a TypeInfo that records key type, value type
 * and value dimensions per nesting level. The entries do the storing and printing, while the
 * TypeInfo describes the declared types and is absent for an untyped dictionary. Copies duplicate
 * both parts, so no two dictionaries share their type tables.
 */
#include "DictionaryBase.h"

#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {

using namespace MemoryManagement;

const EG_CHAR* typeCodeName(nByte code) {
    switch (code) {
    case '*': return u"NULL";
    case 'D': return u"Dictionary";
    case 'b': return u"uchar";
    case 'c': return u"CustomType";
    case 'd': return u"double";
    case 'f': return u"float";
    case 'h': return u"Hashtable";
    case 'i': return u"int";
    case 'k': return u"short";
    case 'l': return u"longlong";
    case 'o': return u"bool";
    case 's': return u"JString";
    case 'z': return u"Object";
    default: return u"unknown type";
    }
}

// The tables are copied, so the caller's arrays may be temporary; each must hold at least levels
// entries.
DictionaryBase::TypeInfo::TypeInfo(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions,
                                   unsigned int levels)
    : mKeyTypes(allocateArray<nByte>(levels)), mValueTypes(allocateArray<nByte>(levels)),
      mValueDimensions(allocateArray<unsigned int>(levels)), mLevels(levels) {
    for (unsigned i = 0; i < levels; ++i) {
        mKeyTypes[i] = keyTypes[i];
        mValueTypes[i] = valueTypes[i];
        mValueDimensions[i] = valueDimensions[i];
    }
}

DictionaryBase::TypeInfo::TypeInfo(const TypeInfo& other)
    : TypeInfo(other.mKeyTypes, other.mValueTypes, other.mValueDimensions, other.mLevels) {}

DictionaryBase::TypeInfo::~TypeInfo() {
    deallocateArray(mKeyTypes);
    deallocateArray(mValueTypes);
    deallocateArray(mValueDimensions);
}

// Writes the levels flat and closes the brackets afterwards. Keys i, s with values D, l give "int,
// Dictionary<" and then "JString, longlong", and the second loop adds one ">".
JString& DictionaryBase::TypeInfo::toString(JString& retStr, bool) const {
    for (unsigned level = 0; level < mLevels; ++level) {
        retStr += JString(typeCodeName(mKeyTypes[level]));
        retStr += JString(u", ");
        retStr += JString(typeCodeName(mValueTypes[level]));
        for (unsigned d = 0; d < mValueDimensions[level]; ++d) retStr += JString(u"*");
        if (mValueTypes[level] != 'D') break;
        retStr += JString(u"<");
    }
    for (unsigned level = 0; level + 1 < mLevels && mValueTypes[level] == 'D'; ++level) retStr += JString(u">");
    return retStr;
}

namespace {
// Levels of type tables: up to and including the first value type that is not 'D'.
unsigned dictLevelsOf(const nByte* valueTypes, unsigned limit) {
    if (!valueTypes) return 0;
    // For the value types D, D, i the loop stops after reading the i, so n is 3; limit ends the
    // walk when no such end is found.
    unsigned n = 0;
    while (n < limit) {
        if (valueTypes[n++] != 'D') break;
    }
    return n;
}
}  // namespace

DictionaryBase::DictionaryBase() : mpTypeInfo(nullptr) {}

DictionaryBase::DictionaryBase(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions,
                               unsigned int levels)
    : mpTypeInfo(levels ? allocateObject<TypeInfo>(keyTypes, valueTypes, valueDimensions, levels) : nullptr) {}

// The pointer must start as null, because assign() passes it to deallocateObject before setting
// it.
DictionaryBase::DictionaryBase(const DictionaryBase& other) : Base(other), mpTypeInfo(nullptr) { DictionaryBase::assign(other); }

DictionaryBase::~DictionaryBase() { deallocateObject(mpTypeInfo); }

const nByte* DictionaryBase::getKeyTypes() const { return mpTypeInfo ? mpTypeInfo->getKeyTypes() : nullptr; }
const nByte* DictionaryBase::getValueTypes() const { return mpTypeInfo ? mpTypeInfo->getValueTypes() : nullptr; }
const unsigned int* DictionaryBase::getValueDimensions() const {
    return mpTypeInfo ? mpTypeInfo->getValueDimensions() : nullptr;
}

// Without a TypeInfo the levels are counted from the table getValueTypes() returns, and a null
// table gives 0.
unsigned int DictionaryBase::getLevels() const {
    if (mpTypeInfo) return mpTypeInfo->getLevels();
    return dictLevelsOf(getValueTypes(), 64);
}

DictionaryBase& DictionaryBase::assign(const DictionaryBase& other) {
    // Self-assignment has to leave here, since the type tables of other are read after this
    // object's own have been freed.
    if (this == &other) return *this;
    mHashtable = other.mHashtable;
    deallocateObject(mpTypeInfo);
    mpTypeInfo = nullptr;
    const unsigned levels = other.getLevels();
    // A source without levels leaves this dictionary untyped, whatever types it had before.
    if (levels) mpTypeInfo = allocateObject<TypeInfo>(other.getKeyTypes(), other.getValueTypes(), other.getValueDimensions(), levels);
    return *this;
}

// Treats this as the first of n adjacent DictionaryBase objects, so it may only be called on the
// start of such an array. A count of zero or less copies nothing.
DictionaryBase* DictionaryBase::copyArray(int n) const {
    DictionaryBase* a = allocateArray<DictionaryBase>(n > 0 ? size_t(n) : 0);
    for (int i = 0; i < n; ++i) a[i].assign(this[i]);
    return a;
}

JString DictionaryBase::typeInfoText(unsigned int level) const {
    JString r;
    const unsigned levels = getLevels();
    if (level >= levels) return r;
    const nByte* k = getKeyTypes();
    const nByte* v = getValueTypes();
    const unsigned* d = getValueDimensions();
    r += JString(typeCodeName(k[level]));
    r += JString(u", ");
    r += JString(typeCodeName(v[level]));
    for (unsigned i = 0; i < d[level]; ++i) r += JString(u"*");
    // Recurses into the next level for a nested dictionary, so int keys with values that map
    // JString to longlong read "int, Dictionary<JString, longlong>". A level beyond the table
    // gives an empty text, which also covers the untyped case.
    if (v[level] == 'D' && level + 1 < levels) {
        r += JString(u"<");
        r += typeInfoText(level + 1);
        r += JString(u">");
    }
    return r;
}

JString DictionaryBase::typeToString() const {
    return JString(u"(") + JString(u"Dictionary") + JString(u"<") + typeInfoText(0) + JString(u">)");
}

JString& DictionaryBase::toString(JString& retStr, bool) const { return mHashtable.toStringEntries(retStr, false); }

}  // namespace Common
}  // namespace ExitGames

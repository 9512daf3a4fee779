#pragma once
// Dictionaries with declared key and value types.
#include "Hashtable.h"

namespace ExitGames {
namespace Common {

// The name of a type code ("uchar", "Object", "Dictionary" ...).
const EG_CHAR* typeCodeName(nByte code);

class DictionaryBase : public Base {
public:
    // Declared types, one entry per nesting level (level 0 is the dictionary
    // itself; a value type 'D' means the next level describes the values).
    class TypeInfo : public Base {
    public:
        TypeInfo(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions, unsigned int levels);
        TypeInfo(const TypeInfo& other);
        ~TypeInfo() override;
        TypeInfo& operator=(const TypeInfo&) = delete;
        const nByte* getKeyTypes() const { return mKeyTypes; }
        const nByte* getValueTypes() const { return mValueTypes; }
        const unsigned int* getValueDimensions() const { return mValueDimensions; }
        unsigned int getLevels() const { return mLevels; }
        JString& toString(JString& retStr, bool withTypes = false) const override;
        using ToString::toString;

    private:
        nByte* mKeyTypes;
        nByte* mValueTypes;
        unsigned int* mValueDimensions;
        unsigned int mLevels;
    };

    DictionaryBase();
    DictionaryBase(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions, unsigned int levels);
    DictionaryBase(const DictionaryBase& other);
    ~DictionaryBase() override;
    DictionaryBase& operator=(const DictionaryBase& other) { return assign(other); }

    virtual const nByte* getKeyTypes() const;
    virtual const nByte* getValueTypes() const;
    virtual const unsigned int* getValueDimensions() const;
    virtual DictionaryBase& assign(const DictionaryBase& other);
    virtual bool equals(const DictionaryBase& other) const { return mHashtable == other.mHashtable; }
    // A new count-prefixed array of n dictionaries (n < 1: an empty array) of this dynamic type, each
    // assigned from its counterpart, this being the first of n consecutive ones.
    virtual DictionaryBase* copyArray(int n) const;

    bool operator==(const DictionaryBase& other) const { return equals(other); }
    bool operator!=(const DictionaryBase& other) const { return !equals(other); }

    // Levels of the type information: up to and including the first value type
    // that is not 'D'; 0 without type information.
    unsigned int getLevels() const;
    unsigned int getSize() const { return mHashtable.getSize(); }
    const Hashtable& getHashtable() const { return mHashtable; }
    Hashtable& getHashtable() { return mHashtable; }

    JString typeToString() const override;
    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;
    // The type information text from a level: "uchar, Object", "JString, Dictionary<uchar, int*>".
    JString typeInfoText(unsigned int level = 0) const;

protected:
    Hashtable mHashtable;
    TypeInfo* mpTypeInfo;
};

}  // namespace Common
}  // namespace ExitGames

#pragma once
// The client's variant: one value of any wire type, scalar or an
// array of any number of dimensions, with its type code.
#include <cstdint>

#include "Base.h"

namespace ExitGames {
namespace Common {

typedef unsigned char nByte;

class Hashtable;
class DictionaryBase;
class CustomTypeBase;

namespace TypeCode {
enum : nByte {
    EG_NULL = '*',
    BYTE = 'b',
    BOOLEAN = 'o',
    SHORT = 'k',
    INTEGER = 'i',
    FLOAT = 'f',
    LONG = 'l',
    DOUBLE = 'd',
    STRING = 's',
    HASHTABLE = 'h',
    DICTIONARY = 'D',
    CUSTOM = 'c',
    OBJECT = 'z',
    // only on the wire
    BYTEARRAY = 'x',
    ARRAY = 'y',
};
// True for the codes a value of an Object may have ('*' included).
bool isValueType(nByte code);
}  // namespace TypeCode

class Object : public Base {
public:
    Object();
    // Scalar.
    Object(const void* data, nByte type, nByte customType, bool copy);
    // One-dimensional array of size elements.
    Object(const void* data, nByte type, nByte customType, int size, bool copy);
    // n-dimensional array; sizes holds one count per dimension, outermost first.
    Object(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool copy);
    Object(const Object& other);
    ~Object() override;

    virtual Object& assign(const Object& other) { return operator=(other); }
    virtual Object& operator=(const Object& other);

    void set(const void* data, nByte type, nByte customType, bool copy);
    void set(const void* data, nByte type, nByte customType, int size, bool copy);
    void set(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool copy);

    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

    nByte getType() const { return mType; }
    nByte getCustomType() const { return mType == TypeCode::CUSTOM ? mCustomType : 0; }
    unsigned int getDimensions() const { return unsigned(mDimensions); }
    // The count of one dimension (the single size for scalars and 1-d arrays).
    int getSizeOf(unsigned int dimension = 0) const;
    // With two or more dimensions the sizes array, else null.
    const short* getSizes() const { return mSizes; }
    int getSize() const { return mSize; }
    // The payload: for an inline scalar the address of its value; null for null.
    const void* getData() const;
    // For an array the address of the field pointing to the elements; for a
    // scalar the address of its value (its element); null for null.
    const void* getDataAddress() const;
    bool isNull() const { return mType == TypeCode::EG_NULL; }

    // Convenience reads.
    const nByte* byteArrayData() const;  // the bytes of a 1-d 'b' array, else null
    int byteArraySize() const { return mType == TypeCode::BYTE && mDimensions == 1 ? mSize : 0; }
    int intValue() const;
    JString stringValue() const;

    JString typeToString() const override;
    JString& toString(JString& retStr, bool withTypes = false) const override;
    using ToString::toString;
    JString& toStringHelper(JString& retStr, bool withTypes, bool nested) const;
    JString payloadTypeToString() const;

    // Bytes of one element of a type (the handler's size for 'c').
    static unsigned int elementSize(nByte type, nByte customType);

protected:
    void release();
    // Takes the payload of other and leaves it null (for the deserialiser).
    void adopt(Object& other);
    friend class ObjectAccess;

    union Inline {
        nByte b;
        bool o;
        int16_t k;
        int32_t i;
        float f;
        int64_t l;
        double d;
    } mInline;
    void* mData;
    int mSize;
    short* mSizes;
    nByte mType;
    nByte mCustomType;
    int mDimensions;
};

// Adopting payloads (the deserialiser hands freshly built arrays over).
class ObjectAccess {
public:
    static void adopt(Object& target, Object& source) { target.adopt(source); }
    static void* data(Object& o) { return o.mData; }
    // Hands the payload pointer over and leaves the Object null.
    static void* takeData(Object& o) {
        void* d = o.mData;
        o.mData = nullptr;
        o.release();
        return d;
    }
};

Object makeIntObject(int v);
Object makeByteArrayObject(const nByte* bytes, int count);

}  // namespace Common
}  // namespace ExitGames

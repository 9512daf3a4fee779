/*
 * Implements a variant value: null, a single value, or an array of one or more dimensions, tagged
 * with a one-character type code. Single numbers and bools live inside the object in mInline;
 * other payloads are owned through mData, with mSizes holding the lengths when there are two or
 * more dimensions. Copying, releasing, comparing and printing each build an ObjShape and walk the
 * levels recursively, down to a helper that switches on the type code. Setters begin by releasing
 * the old payload, and input they reject leaves the object null.
 */
#include "Object.h"

#include <cstring>

#include "CustomTypeHandler.h"
#include "DictionaryBase.h"
#include "Hashtable.h"
#include "Logger.h"
#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {

using namespace MemoryManagement;

// Accepts '*' as well, so the setters have to rule out the null type separately.
bool TypeCode::isValueType(nByte code) {
    switch (code) {
    case '*': case 'b': case 'o': case 'k': case 'i': case 'f': case 'l': case 'd':
    case 's': case 'h': case 'D': case 'c': case 'z':
        return true;
    default:
        return false;
    }
}

namespace {

// Tells which types fit into mInline. This matters only for single values; arrays of the same
// types are held through mData.
bool objIsInline(nByte t) {
    switch (t) {
    case 'b': case 'o': case 'k': case 'i': case 'f': case 'l': case 'd': return true;
    default: return false;
    }
}

// The caller passes its own __LINE__, because using it in here would report this line for each
// failure.
void objLogUnsupported(const char* function, unsigned line) {
    photonLog(commonLogger(), DebugLevel::ERRORS, __FILE__, function, false, line, u"Error: unsupported type");
}

// Shape of an Object, for the recursive walks.
struct ObjShape {
    nByte type;
    nByte customType;
    int dimensions;
    int size;
    // Borrowed, not owned. Read only when dimensions is above 1, so it may be null for single
    // values and flat arrays.
    const short* sizes;
    int sizeAt(int level) const { return dimensions <= 1 ? size : sizes[level]; }
    // True at level 0 for single values as well as flat arrays; with three dimensions it is true
    // at level 2.
    bool lastLevel(int level) const { return level + 1 >= dimensions; }
};

// Makes a new array of n elements that the caller owns. Plain numbers are copied as bytes, class
// types through their own assignment so that they can duplicate what they hold. An unknown type
// code or an unregistered custom type gives null, which the setters turn into a null object.
void* objCopyElements(nByte t, nByte ct, const void* src, size_t n) {
    switch (t) {
    case 'b': {
        nByte* a = allocateArray<nByte>(n);
        if (n) std::memcpy(a, src, n);
        return a;
    }
    case 'o': {
        bool* a = allocateArray<bool>(n);
        for (size_t i = 0; i < n; ++i) a[i] = static_cast<const bool*>(src)[i];
        return a;
    }
    case 'k': {
        int16_t* a = allocateArray<int16_t>(n);
        if (n) std::memcpy(a, src, n * 2);
        return a;
    }
    case 'i': {
        int32_t* a = allocateArray<int32_t>(n);
        if (n) std::memcpy(a, src, n * 4);
        return a;
    }
    case 'f': {
        float* a = allocateArray<float>(n);
        if (n) std::memcpy(a, src, n * 4);
        return a;
    }
    case 'l': {
        int64_t* a = allocateArray<int64_t>(n);
        if (n) std::memcpy(a, src, n * 8);
        return a;
    }
    case 'd': {
        double* a = allocateArray<double>(n);
        if (n) std::memcpy(a, src, n * 8);
        return a;
    }
    case 's': {
        JString* a = allocateArray<JString>(n);
        for (size_t i = 0; i < n; ++i) a[i] = static_cast<const JString*>(src)[i];
        return a;
    }
    case 'h': {
        Hashtable* a = allocateArray<Hashtable>(n);
        for (size_t i = 0; i < n; ++i) a[i] = static_cast<const Hashtable*>(src)[i];
        return a;
    }
    case 'z': {
        Object* a = allocateArray<Object>(n);
        for (size_t i = 0; i < n; ++i) a[i] = static_cast<const Object*>(src)[i];
        return a;
    }
    case 'D': {
        // With no elements there is no dictionary to call copyArray() on, so an empty array is
        // allocated directly.
        if (!n) return allocateArray<DictionaryBase>(0);
        return static_cast<const DictionaryBase*>(src)->copyArray(int(n));
    }
    case 'c': {
        const CustomTypeHandler* h = CustomTypeBase::checkType(ct);
        if (!h) return nullptr;
        CustomTypeBase* a = h->create(unsigned(n));
        // The real element type is known only to its handler. Indexing a CustomTypeBase pointer
        // would step by the size of the base class, so positions are worked out in bytes.
        const unsigned stride = h->sizeOf();
        for (size_t i = 0; i < n; ++i)
            h->copy(*reinterpret_cast<const CustomTypeBase*>(static_cast<const char*>(src) + i * stride),
                    *reinterpret_cast<CustomTypeBase*>(reinterpret_cast<char*>(a) + i * stride));
        return a;
    }
    default:
        return nullptr;
    }
}

// Counterpart of objCopyElements(). The pointer is cast back to its element type so that the right
// destructors run; custom elements go back to the handler that created them.
void objReleaseElements(nByte t, nByte ct, void* p) {
    if (!p) return;
    switch (t) {
    case 's': deallocateArray(static_cast<JString*>(p)); break;
    case 'h': deallocateArray(static_cast<Hashtable*>(p)); break;
    case 'z': deallocateArray(static_cast<Object*>(p)); break;
    case 'D': deallocateArray(static_cast<DictionaryBase*>(p)); break;
    case 'c': {
        const CustomTypeHandler* h = CustomTypeBase::checkType(ct);
        if (h) h->destroy(static_cast<CustomTypeBase*>(p));
        break;
    }
    // The remaining types are plain numbers and bools with no destructor to run, so they can share
    // one branch.
    default: deallocateArray(static_cast<nByte*>(p)); break;
    }
}

// Upper levels are arrays of pointers and only the last one holds elements. Sizes {2, 3} give one
// array of 2 pointers, each leading to its own array of 3 elements. A null sub-array stays null in
// the copy.
void* objCopyLevel(const ObjShape& s, const void* src, int level) {
    if (!src) return nullptr;
    const int n = s.sizeAt(level);
    if (s.lastLevel(level)) return objCopyElements(s.type, s.customType, src, size_t(n < 0 ? 0 : n));
    void** a = allocateArray<void*>(size_t(n));
    const void* const* from = static_cast<const void* const*>(src);
    for (int i = 0; i < n; ++i) a[i] = objCopyLevel(s, from[i], level + 1);
    return a;
}

void objReleaseLevel(const ObjShape& s, void* p, int level) {
    if (!p) return;
    if (s.lastLevel(level)) {
        objReleaseElements(s.type, s.customType, p);
        return;
    }
    void** a = static_cast<void**>(p);
    const int n = s.sizeAt(level);
    // The sub-arrays must go first, since the pointers to them are in the array freed below.
    for (int i = 0; i < n; ++i) objReleaseLevel(s, a[i], level + 1);
    deallocateArray(a);
}

// True when every sub-array that its size says holds elements is present.
bool objLevelComplete(const ObjShape& s, const void* p, int level) {
    const int n = s.sizeAt(level);
    if (n < 0) return false;
    // An empty level needs no pointer: with sizes {2, 0} the outer array must exist, but both of
    // its entries may be null.
    if (n == 0) return true;
    if (!p) return false;
    if (s.lastLevel(level)) return true;
    const void* const* a = static_cast<const void* const*>(p);
    for (int i = 0; i < n; ++i)
        if (!objLevelComplete(s, a[i], level + 1)) return false;
    return true;
}

bool objElementsEqual(nByte t, nByte ct, const void* a, const void* b, int n) {
    switch (t) {
    case 'b': return std::memcmp(a, b, size_t(n)) == 0;
    case 'o':
        for (int i = 0; i < n; ++i)
            if (static_cast<const bool*>(a)[i] != static_cast<const bool*>(b)[i]) return false;
        return true;
    case 'k': return std::memcmp(a, b, size_t(n) * 2) == 0;
    case 'i': return std::memcmp(a, b, size_t(n) * 4) == 0;
    case 'l': return std::memcmp(a, b, size_t(n) * 8) == 0;
    // Compared by value and not with memcmp, so 0.0f equals -0.0f and a NaN differs even from its
    // own copy. The double case follows the same rule.
    case 'f':
        for (int i = 0; i < n; ++i)
            if (static_cast<const float*>(a)[i] != static_cast<const float*>(b)[i]) return false;
        return true;
    case 'd':
        for (int i = 0; i < n; ++i)
            if (static_cast<const double*>(a)[i] != static_cast<const double*>(b)[i]) return false;
        return true;
    case 's':
        for (int i = 0; i < n; ++i)
            if (static_cast<const JString*>(a)[i] != static_cast<const JString*>(b)[i]) return false;
        return true;
    case 'h':
        for (int i = 0; i < n; ++i)
            if (static_cast<const Hashtable*>(a)[i] != static_cast<const Hashtable*>(b)[i]) return false;
        return true;
    case 'z':
        for (int i = 0; i < n; ++i)
            if (static_cast<const Object*>(a)[i] != static_cast<const Object*>(b)[i]) return false;
        return true;
    case 'D':
        for (int i = 0; i < n; ++i)
            if (!static_cast<const DictionaryBase*>(a)[i].equals(static_cast<const DictionaryBase*>(b)[i])) return false;
        return true;
    case 'c': {
        const CustomTypeHandler* h = CustomTypeBase::checkType(ct);
        if (!h) return false;
        const unsigned stride = h->sizeOf();
        for (int i = 0; i < n; ++i)
            if (!reinterpret_cast<const CustomTypeBase*>(static_cast<const char*>(a) + size_t(i) * stride)
                     ->compare(*reinterpret_cast<const CustomTypeBase*>(static_cast<const char*>(b) + size_t(i) * stride)))
                return false;
        return true;
    }
    default:
        objLogUnsupported("ExitGames::Common::Object::compareHelper", __LINE__);
        return true;
    }
}

// Both sides are walked with one shape, so the caller must have checked that type and sizes match.
// Empty levels are equal whatever their pointers are; otherwise a missing array equals only
// another missing one.
bool objLevelEqual(const ObjShape& s, const void* a, const void* b, int level) {
    const int n = s.sizeAt(level);
    if (n <= 0) return true;
    if (!a || !b) return a == b;
    if (s.lastLevel(level)) return objElementsEqual(s.type, s.customType, a, b, n);
    const void* const* x = static_cast<const void* const*>(a);
    const void* const* y = static_cast<const void* const*>(b);
    for (int i = 0; i < n; ++i)
        if (!objLevelEqual(s, x[i], y[i], level + 1)) return false;
    return true;
}

// p is the start of the array and i the index within it. Numbers are first assigned to num, which
// turns them into text, and then appended.
void objAppendElement(JString& r, nByte t, nByte ct, const void* p, int i, bool withTypes) {
    JString num;
    switch (t) {
    case 'b': num = static_cast<const nByte*>(p)[i]; r += num; break;
    case 'o': r += JString(static_cast<const bool*>(p)[i] ? u"true" : u"false"); break;
    case 'k': num = short(static_cast<const int16_t*>(p)[i]); r += num; break;
    case 'i': num = int(static_cast<const int32_t*>(p)[i]); r += num; break;
    case 'f': num = static_cast<const float*>(p)[i]; r += num; break;
    // int64_t is long on some platforms and long long on others; the cast settles on one type for
    // the conversion.
    case 'l': num = (long long)(static_cast<const int64_t*>(p)[i]); r += num; break;
    case 'd': num = static_cast<const double*>(p)[i]; r += num; break;
    case 's': static_cast<const JString*>(p)[i].toString(r, withTypes); break;
    case 'h': static_cast<const Hashtable*>(p)[i].toString(r, withTypes); break;
    case 'z': static_cast<const Object*>(p)[i].toString(r, withTypes); break;
    case 'D': static_cast<const DictionaryBase*>(p)[i].toString(r, withTypes); break;
    case 'c': {
        const CustomTypeHandler* h = CustomTypeBase::checkType(ct);
        if (h)
            reinterpret_cast<const CustomTypeBase*>(static_cast<const char*>(p) + size_t(i) * h->sizeOf())->toString(r, withTypes);
        break;
    }
    default:
        r += JString(u"Error: unsupported type");
        objLogUnsupported("ExitGames::Common::Object::toStringHelper", __LINE__);
        break;
    }
}

// Sizes {2, 3} print as "[[1, 2, 3], [4, 5, 6]]". A level without data prints as "[]", even if its
// size is not zero.
void objLevelToString(JString& r, const ObjShape& s, const void* p, int level, bool withTypes) {
    r += JString(u"[");
    const int n = s.sizeAt(level);
    for (int i = 0; i < n && p; ++i) {
        if (i) r += JString(u", ");
        if (s.lastLevel(level)) objAppendElement(r, s.type, s.customType, p, i, withTypes);
        else objLevelToString(r, s, static_cast<const void* const*>(p)[i], level + 1, withTypes);
    }
    r += JString(u"]");
}

}  // namespace

// Gives 0 for an unknown type code and for a custom type without a handler, so callers should
// check before dividing or stepping by it.
unsigned int Object::elementSize(nByte type, nByte customType) {
    switch (type) {
    case 'b': case 'o': return 1;
    case 'k': return 2;
    case 'i': case 'f': return 4;
    case 'l': case 'd': return 8;
    case 's': return sizeof(JString);
    case 'h': return sizeof(Hashtable);
    case 'z': return sizeof(Object);
    case 'D': return sizeof(DictionaryBase);
    case 'c': {
        const CustomTypeHandler* h = CustomTypeBase::checkType(customType);
        return h ? h->sizeOf() : 0;
    }
    default: return 0;
    }
}

Object::Object() : mData(nullptr), mSize(0), mSizes(nullptr), mType('*'), mCustomType(0), mDimensions(0) { mInline.l = 0; }

// Delegating to the default constructor matters: set() starts with release(), which would
// otherwise read uninitialised pointers.
Object::Object(const void* data, nByte type, nByte customType, bool copy) : Object() { set(data, type, customType, copy); }

Object::Object(const void* data, nByte type, nByte customType, int size, bool copy) : Object() {
    set(data, type, customType, size, copy);
}

Object::Object(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool copy)
    : Object() {
    set(data, type, customType, dimensions, sizes, copy);
}

// The members are set to the null state first because the assignment releases the old payload
// before it copies.
Object::Object(const Object& other)
    : Base(other), mData(nullptr), mSize(0), mSizes(nullptr), mType('*'), mCustomType(0), mDimensions(0) {
    mInline.l = 0;
    Object::operator=(other);
}

Object::~Object() { release(); }

// Returns the object to the null state. Payloads stored without copying are freed here too, so
// whoever passes copy = false hands over ownership, and the memory must come from the matching
// allocator or custom type handler.
void Object::release() {
    if (mData) {
        // The shape borrows mSizes, so the sizes may be freed only after the payload has been
        // walked.
        ObjShape s{mType, mCustomType, mDimensions, mSize, mSizes};
        objReleaseLevel(s, mData, 0);
    }
    deallocateArray(mSizes);
    mData = nullptr;
    mSizes = nullptr;
    mSize = 0;
    mType = '*';
    mCustomType = 0;
    mDimensions = 0;
    mInline.l = 0;
}

// Stores one value. As release() comes first, data must not point into this object's current
// payload. A null pointer, an unknown type or an unregistered custom type leaves the object null.
void Object::set(const void* data, nByte type, nByte customType, bool copy) {
    release();
    if (type == '*' || !TypeCode::isValueType(type) || !data) return;
    if (type == 'c' && !CustomTypeBase::checkType(customType)) return;
    mType = type;
    mCustomType = type == 'c' ? customType : 0;
    mDimensions = 0;
    mSize = 1;
    // Inline types are copied whatever copy says, so in this case the caller keeps ownership of
    // data.
    if (objIsInline(type)) {
        if (type == 'o') mInline.o = *static_cast<const bool*>(data);
        else std::memcpy(&mInline, data, elementSize(type, 0));
        return;
    }
    mData = copy ? objCopyElements(type, mCustomType, data, 1) : const_cast<void*>(data);
    if (!mData) release();
}

// Stores a flat array. Null data is accepted with size 0 and gives an empty array that keeps its
// type, which is not the same as a null object; null data with size 3, or a negative size, gives
// null.
void Object::set(const void* data, nByte type, nByte customType, int size, bool copy) {
    release();
    if (type == '*' || !TypeCode::isValueType(type) || size < 0 || (!data && size != 0)) return;
    if (type == 'c' && !CustomTypeBase::checkType(customType)) return;
    mType = type;
    mCustomType = type == 'c' ? customType : 0;
    mDimensions = 1;
    mSize = size;
    if (data) {
        mData = copy ? objCopyElements(type, mCustomType, data, size_t(size)) : const_cast<void*>(data);
        if (!mData) release();
    }
}

// Stores a nested array whose upper levels are pointer arrays. Zero and one dimension are passed
// on to the simpler overloads, so mSizes is allocated only from two dimensions up.
void Object::set(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool copy) {
    if (dimensions == 0) {
        set(data, type, customType, copy);
        return;
    }
    if (dimensions == 1) {
        if (!sizes) release();
        else set(data, type, customType, int(sizes[0]), copy);
        return;
    }
    release();
    if (type == '*' || !TypeCode::isValueType(type) || !sizes || dimensions > 255 || (!data && sizes[0] != 0)) return;
    if (type == 'c' && !CustomTypeBase::checkType(customType)) return;
    for (unsigned i = 0; i < dimensions; ++i)
        if (sizes[i] < 0) return;
    ObjShape s{type, nByte(type == 'c' ? customType : 0), int(dimensions), sizes[0], sizes};
    // Checked before a member is changed, so an incomplete source leaves a clean null object. The
    // check is made only when copying; data that is taken over is stored as it is.
    if (copy && data && !objLevelComplete(s, data, 0)) return;
    mType = type;
    mCustomType = s.customType;
    mDimensions = int(dimensions);
    // Repeats the outermost length, so mSize has a meaning for arrays of each dimension count.
    mSize = sizes[0];
    mSizes = allocateArray<short>(dimensions);
    std::memcpy(mSizes, sizes, dimensions * sizeof(short));
    if (data) {
        s.sizes = mSizes;
        mData = copy ? objCopyLevel(s, data, 0) : const_cast<void*>(data);
    }
}

Object& Object::operator=(const Object& other) {
    // Without this test release() would destroy the payload that is about to be copied.
    if (this == &other) return *this;
    release();
    mType = other.mType;
    mCustomType = other.mCustomType;
    mDimensions = other.mDimensions;
    mSize = other.mSize;
    // Carries over single numbers and bools completely; for them mData is null and the steps below
    // do nothing.
    mInline = other.mInline;
    if (other.mSizes) {
        mSizes = allocateArray<short>(size_t(mDimensions));
        std::memcpy(mSizes, other.mSizes, size_t(mDimensions) * sizeof(short));
    }
    if (other.mData) {
        // Uses the sizes copied just above. A single heap value, such as a string, is treated as
        // an array of one element.
        ObjShape s{mType, mCustomType, mDimensions, mDimensions == 0 ? 1 : mSize, mSizes};
        mData = objCopyLevel(s, other.mData, 0);
    }
    return *this;
}

// Moves the payload over without copying elements and leaves the other object null.
void Object::adopt(Object& other) {
    if (this == &other) return;
    release();
    mType = other.mType;
    mCustomType = other.mCustomType;
    mDimensions = other.mDimensions;
    mSize = other.mSize;
    mInline = other.mInline;
    mSizes = other.mSizes;
    mData = other.mData;
    // Cleared before other.release(), which would otherwise free the arrays that now belong to
    // this object.
    other.mSizes = nullptr;
    other.mData = nullptr;
    other.release();
}

bool Object::operator==(const Object& other) const {
    // Two nulls are equal; two arrays of one type and shape compare their elements
    // (so two empty ones are equal).
    if (mType != other.mType) return false;
    if (mType == '*') return true;
    if (mDimensions != other.mDimensions || getCustomType() != other.getCustomType()) return false;
    // Each length has to match before the data is compared, because objLevelEqual() uses this
    // object's shape for both sides.
    for (int d = 0; d < (mDimensions > 1 ? mDimensions : 1); ++d)
        if (getSizeOf(unsigned(d)) != other.getSizeOf(unsigned(d))) return false;
    // The inline value is compared as an array of one element, so single floats follow the same
    // rules as floats in arrays.
    if (mDimensions == 0 && objIsInline(mType)) return objElementsEqual(mType, 0, &mInline, &other.mInline, 1);
    ObjShape s{mType, mCustomType, mDimensions, mDimensions == 0 ? 1 : mSize, mSizes};
    return objLevelEqual(s, mData, other.mData, 0);
}

// A dimension out of range gives 0. For sizes {2, 3}, dimension 1 gives 3 and dimension 2 gives 0;
// a single value reports 1 for dimension 0, and a null object 0.
int Object::getSizeOf(unsigned int dimension) const {
    if (mDimensions <= 1) return dimension == 0 ? mSize : 0;
    return dimension < unsigned(mDimensions) ? mSizes[dimension] : 0;
}

// The result still belongs to this object and stops being valid when the object is changed or
// destroyed. For inline types it points into the object itself.
const void* Object::getData() const {
    if (mType == '*') return nullptr;
    if (mDimensions == 0 && objIsInline(mType)) return &mInline;
    return mData;
}

// Lets a caller read single values and arrays alike with one dereference: for a single int the
// result points to the int, for a flat int array to the pointer to its first element.
const void* Object::getDataAddress() const {
    if (mType == '*') return nullptr;
    if (mDimensions == 0) return getData();
    return &mData;
}

// Null for a payload of another kind, but also for an empty byte array that was set without data.
const nByte* Object::byteArrayData() const {
    return mType == 'b' && mDimensions == 1 ? static_cast<const nByte*>(mData) : nullptr;
}

// Converts nothing: a short or a long gives 0 too. Check the type first if a stored 0 has to be
// told apart.
int Object::intValue() const { return mType == 'i' && mDimensions == 0 ? mInline.i : 0; }

JString Object::stringValue() const {
    return mType == 's' && mDimensions == 0 && mData ? *static_cast<const JString*>(mData) : JString();
}

JString Object::typeToString() const { return JString(u"(Object)"); }

JString& Object::toString(JString& retStr, bool withTypes) const { return toStringHelper(retStr, withTypes, false); }

// nested leaves out the type prefix of this object, while withTypes still reaches the elements.
// With types, a single int 5 prints as "(int)5", a flat array as "(int)[1, 2]" and a null object
// as "(NULL)NULL".
JString& Object::toStringHelper(JString& retStr, bool withTypes, bool nested) const {
    if (withTypes && !nested) retStr += payloadTypeToString();
    if (mType == '*') return retStr += JString(u"NULL");
    ObjShape s{mType, mCustomType, mDimensions, mDimensions == 0 ? 1 : mSize, mSizes};
    if (mDimensions == 0) {
        objAppendElement(retStr, mType, mCustomType, getData(), 0, withTypes);
        return retStr;
    }
    objLevelToString(retStr, s, mData, 0, withTypes);
    return retStr;
}

JString Object::payloadTypeToString() const {
    switch (mType) {
    case '*': return JString(u"(NULL)");
    case 'b': return JString(u"(uchar)");
    case 'o': return JString(u"(bool)");
    case 'k': return JString(u"(short)");
    case 'i': return JString(u"(int)");
    case 'f': return JString(u"(float)");
    case 'd': return JString(u"(double)");
    case 'l': return JString(u"(longlong)");
    case 's': return JString(u"(JString)");
    case 'h': return JString(u"(Hashtable)");
    case 'z': return JString(u"(Object)");
    case 'D': {
        // The first dictionary of the payload.
        const void* p = mData;
        // Follows the first pointer of each upper level, because the full type name comes from a
        // dictionary itself. An empty level ends the walk, and the general name is used.
        for (int level = 0; p && level + 1 < mDimensions; ++level)
            p = getSizeOf(unsigned(level)) > 0 ? static_cast<const void* const*>(p)[0] : nullptr;
        if (p && (mDimensions == 0 || getSizeOf(unsigned(mDimensions - 1)) > 0))
            return static_cast<const DictionaryBase*>(p)->typeToString();
        return JString(u"(Dictionary)");
    }
    case 'c': {
        const CustomTypeHandler* h = CustomTypeBase::checkType(mCustomType);
        if (!h) return JString(u"(CustomType)");
        // The name comes from a member of the custom type and the payload may be empty, so a
        // temporary element is created to ask. It must be returned to the same handler, after the
        // name has been fetched.
        CustomTypeBase* tmp = h->create(1);
        JString r = tmp->typeToString();
        h->destroy(tmp);
        return r;
    }
    default:
        objLogUnsupported("ExitGames::Common::Object::payloadTypeToString", __LINE__);
        return JString(u"Error: unsupported type");
    }
}

// Taking the address of the parameter is fine because an int is copied into the object.
Object makeIntObject(int v) { return Object(&v, 'i', 0, true); }

// The bytes are copied, so the caller keeps its buffer. A negative count, or null bytes with a
// count above 0, gives a null object.
Object makeByteArrayObject(const nByte* bytes, int count) { return Object(bytes, 'b', 0, count, true); }

}  // namespace Common
}  // namespace ExitGames

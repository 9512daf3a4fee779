/*
 * Reads typed values back from a byte buffer with big-endian numbers: a type code selects the
 * layout, and containers recurse through the same reader. Each pop starts a DesReader at the next
 * unread byte and moves mPosition only on success. Payloads are built in allocated arrays and
 * handed to an Object without a copy, so a step that fails half way must free what it has built.
 * Counts of array elements are checked against the bytes left before the array is allocated, and
 * kMaxDepth limits the recursion.
 */
#include "DeSerializerImplementation.h"

#include <cstring>

#include "CustomTypeHandler.h"
#include "DictionaryBase.h"
#include "Hashtable.h"
#include "Logger.h"
#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {
namespace Helpers {

using namespace MemoryManagement;

namespace {

// One pass of reading; fails on the first fault and says so through ok().
class DesReader {
public:
    DesReader(const nByte* data, int length, int start) : mData(data), mLength(length), mPos(start) {}

    int position() const { return mPos; }

    bool take(nByte& b) {
        // The checks compare the remaining length with the need instead of adding to mPos, so a
        // large count cannot overflow the sum.
        if (mLength - mPos < 1) return false;
        b = mData[mPos++];
        return true;
    }
    bool takeU16(uint16_t& v) {
        if (mLength - mPos < 2) return false;
        // The high byte comes first: 0x01 0x02 gives 258.
        v = uint16_t((mData[mPos] << 8) | mData[mPos + 1]);
        mPos += 2;
        return true;
    }
    // A 16-bit count read as signed: 0x8000 and above are negative.
    bool takeCount(int& c) {
        uint16_t v;
        if (!takeU16(v)) return false;
        c = int(int16_t(v));
        return true;
    }
    bool takeBig(void* out, int n) {
        if (mLength - mPos < n) return false;
        nByte* o = static_cast<nByte*>(out);
        // Reverses the byte order, which yields the native value on a little-endian machine: 00 00
        // 01 02 is stored as 02 01 00 00 and reads as 258. The caller must pass n equal to the
        // size of the variable behind out.
        for (int i = 0; i < n; ++i) o[n - 1 - i] = mData[mPos + i];
        mPos += n;
        return true;
    }
    bool skip(int n) {
        // A negative n would pass the length test and move the position backwards, so it is
        // refused first.
        if (n < 0 || mLength - mPos < n) return false;
        mPos += n;
        return true;
    }
    const nByte* here() const { return mData + mPos; }
    int left() const { return mLength - mPos; }

    // A typed value.
    bool value(Object& out, int depth) {
        nByte t;
        if (!take(t)) return false;
        return typed(t, out, depth);
    }

    // Depth counts containers (arrays, hashtables, dictionaries); each checks
    // it on entry, in step with the writer.
    bool typed(nByte t, Object& out, int depth) {
        // Arrays are given depth + 1 here, while scalar() gets the plain depth and adds one itself
        // for a hashtable or dictionary, since its other callers need that too.
        switch (t) {
        case '*': out = Object(); return true;
        case 'x': return byteArray(out);
        case 'y': return array(out, depth + 1);
        case 'z': return objectArray(out, depth + 1);
        case 'c': {
            nByte code;
            if (!take(code)) return false;
            return customValue(code, out);
        }
        case 'b': case 'o': case 'k': case 'i': case 'f': case 'l': case 'd': case 's': case 'h': case 'D':
            return scalar(t, out, depth);
        default:
            // An unknown code tells nothing about how many bytes follow, so reading cannot go on
            // past it.
            return false;
        }
    }

private:
    static bool isScalarType(nByte t) {
        switch (t) {
        case 'b': case 'o': case 'k': case 'i': case 'f': case 'l': case 'd': case 's': case 'h': case 'D':
            return true;
        default:
            return false;
        }
    }

    // A bare scalar of a known type into out.
    bool scalar(nByte t, Object& out, int depth) {
        switch (t) {
        case 'b': { nByte v; if (!take(v)) return false; out = Object(&v, 'b', 0, true); return true; }
        case 'o': { nByte v; if (!take(v)) return false; bool b = v != 0; out = Object(&b, 'o', 0, true); return true; }
        case 'k': { int16_t v; if (!takeBig(&v, 2)) return false; out = Object(&v, 'k', 0, true); return true; }
        case 'i': { int32_t v; if (!takeBig(&v, 4)) return false; out = Object(&v, 'i', 0, true); return true; }
        case 'f': { float v; if (!takeBig(&v, 4)) return false; out = Object(&v, 'f', 0, true); return true; }
        case 'l': { int64_t v; if (!takeBig(&v, 8)) return false; out = Object(&v, 'l', 0, true); return true; }
        case 'd': { double v; if (!takeBig(&v, 8)) return false; out = Object(&v, 'd', 0, true); return true; }
        case 's': {
            JString* s = allocateArray<JString>(1);
            // Until adopt() takes it, the payload belongs to this case and has to be freed on
            // failure; the hashtable and dictionary cases below follow the same rule.
            if (!string(s[0])) { deallocateArray(s); return false; }
            adopt(out, s, 's');
            return true;
        }
        case 'h': {
            Hashtable* h = allocateArray<Hashtable>(1);
            if (!hashtable(h[0], depth + 1)) { deallocateArray(h); return false; }
            adopt(out, h, 'h');
            return true;
        }
        case 'D': {
            DictionaryHeader header;
            if (!dictionaryHeader(header)) return false;
            DictionaryBase* d = header.make(1);
            if (!dictionaryEntries(header, 0, d[0], depth + 1)) { deallocateArray(d); return false; }
            adopt(out, d, 'D');
            return true;
        }
        default:
            return false;
        }
    }

    static void adopt(Object& out, void* payload, nByte t) {
        // Passing copy as false makes the temporary Object take the payload itself. Moving it on
        // to out leaves the temporary null, so its destructor does not free what out now holds.
        Object o(payload, t, 0, false);
        ObjectAccess::adopt(out, o);
    }

    bool string(JString& s) {
        int n;
        if (!takeCount(n) || n < 0 || left() < n) return false;
        s = JString::fromUTF8(reinterpret_cast<const char*>(here()), unsigned(n));
        // The limit below is on the text as it would be written again: 11000 malformed bytes fit
        // the incoming count, but turn into 33000 bytes of U+FFFD and are refused.
        mPos += n;
        // Malformed bytes become U+FFFD (three bytes each): a text that then no
        // longer fits a string's count could not be sent on.
        return TextConversion::utf8ByteCount(s.cstr(), s.length()) <= 32767u;
    }

    bool hashtable(Hashtable& h, int depth) {
        // Nested containers recurse on the call stack, so the depth is tested before anything else
        // is read.
        if (depth > DeSerializerImplementation::kMaxDepth) return false;
        int n;
        if (!takeCount(n)) return false;
        // A negative count runs no iteration and leaves the table empty, unlike in arrays, where
        // it is a failure.
        for (int i = 0; i < n; ++i) {
            Object key, val;
            if (!value(key, depth) || !value(val, depth)) return false;
            // put() drops a null key and lets a later duplicate replace the earlier value. Both
            // parts were read by then, so the position stays right either way.
            h.put(key, val);
        }
        return true;
    }

    bool byteArray(Object& out) {
        int32_t n;
        // This count is a signed 32-bit number, unlike the 16-bit counts elsewhere. Zero is
        // accepted and gives an empty byte array, not a null Object.
        if (!takeBig(&n, 4) || n < 0 || left() < n) return false;
        nByte* bytes = allocateArray<nByte>(size_t(n));
        if (n) std::memcpy(bytes, here(), size_t(n));
        mPos += n;
        Object o(bytes, 'b', 0, int(n), false);
        ObjectAccess::adopt(out, o);
        return true;
    }

    bool objectArray(Object& out, int depth) {
        if (depth > DeSerializerImplementation::kMaxDepth) return false;
        int n;
        if (!takeCount(n) || n < 0) return false;
        if (n == 0) {
            // An empty object array comes back as a null Object, so the receiver cannot tell the
            // two apart.
            out = Object();
            return true;
        }
        // Every element takes at least one byte.
        if (left() < n) return false;
        Object* items = allocateArray<Object>(size_t(n));
        for (int i = 0; i < n; ++i) {
            nByte t;
            if (!take(t)) { deallocateArray(items); return false; }
            if (!TypeCode::isValueType(t) && t != 'x' && t != 'y' && t != 'c') {
                photonLog(commonLogger(), DebugLevel::ERRORS, __FILE__,
                          "ExitGames::Common::Helpers::DeSerializerImplementation::popObjectArray", false, __LINE__,
                          u"Internal deserialization error! wrong type handle %d", int(t));
                continue;  // the element stays null
            }
            // An object array directly inside another moves the depth on by two, once here and
            // once in typed(): 1 for the outer, 3 for the inner. Changing either step would shift
            // the nesting limit against the writer's.
            if (!typed(t, items[i], depth + 1)) { deallocateArray(items); return false; }
        }
        Object o(items, 'z', 0, n, false);
        ObjectAccess::adopt(out, o);
        return true;
    }

    bool customValue(nByte code, Object& out) {
        int n;
        if (!takeCount(n) || n < 0 || left() < n) return false;
        const CustomTypeHandler* h = CustomTypeBase::checkType(code);
        if (!h) {
            // The length in front of the payload lets a value of an unregistered type be skipped;
            // it becomes null and the rest of the message stays readable.
            mPos += n;
            out = Object();
            return true;
        }
        CustomTypeBase* instance = h->create(1);
        if (!h->deserialize(here(), n, *instance)) {
            h->destroy(instance);
            return false;
        }
        // The position moves by the announced length, however many of those bytes the handler
        // used, so the next value starts where the sender put it.
        mPos += n;
        Object o(instance, 'c', code, false);
        ObjectAccess::adopt(out, o);
        return true;
    }

    // Dictionaries ----------------------------------------------------------

    struct DictionaryHeader {
        nByte keys[DeSerializerImplementation::kMaxDepth];
        nByte values[DeSerializerImplementation::kMaxDepth];
        unsigned dims[DeSerializerImplementation::kMaxDepth];
        unsigned levels = 0;
        DictionaryBase* make(size_t n) const {
            DictionaryBase* d = allocateArray<DictionaryBase>(n);
            // One typed but empty dictionary serves as the pattern; assign() gives each element
            // its own copy of the type tables.
            const DictionaryBase typed(keys, values, dims, levels);
            for (size_t i = 0; i < n; ++i) d[i].assign(typed);
            return d;
        }
    };

    static bool declarable(nByte t) {
        switch (t) {
        case 'b': case 'o': case 'k': case 'i': case 'f': case 'l': case 'd': case 's': case 'h': case 'D': case 'z':
            return true;
        default:
            return false;
        }
    }

    // Reads key and value codes level by level until a value type is not a dictionary. The bytes
    // i, D, s, y, l give two levels: int keys to dictionaries, then JString keys to
    // one-dimensional arrays of 64-bit numbers.
    bool dictionaryHeader(DictionaryHeader& h) {
        for (;;) {
            // Tested before each level is stored, because the header's tables have exactly
            // kMaxDepth entries.
            if (h.levels >= unsigned(DeSerializerImplementation::kMaxDepth)) return false;
            nByte k;
            if (!take(k)) return false;
            nByte v;
            if (!take(v)) return false;
            unsigned dims = 0;
            while (v == 'y') {
                if (++dims > unsigned(DeSerializerImplementation::kMaxDepth) || !take(v)) return false;
            }
            // A zero byte declares no fixed type and is treated as 'z', so each such key or value
            // carries its own type code in the entries.
            if (k == 0) k = 'z';
            if (v == 0) v = 'z';
            // Object values carry their own type and shape; no dimensions are
            // declared for them.
            if (v == 'z') dims = 0;
            if (!declarable(k) || !declarable(v)) return false;
            h.keys[h.levels] = k;
            h.values[h.levels] = v;
            h.dims[h.levels] = dims;
            ++h.levels;
            if (v != 'D') return true;
        }
    }

    bool dictionaryEntries(const DictionaryHeader& h, unsigned level, DictionaryBase& d, int depth) {
        if (depth > DeSerializerImplementation::kMaxDepth) return false;
        int n;
        if (!takeCount(n)) return false;
        const nByte kt = h.keys[level];
        const nByte vt = h.values[level];
        // Entries of a fixed scalar type follow without a type code. Object values and arrays
        // bring their own, so they go through value() instead.
        const bool typedValue = vt == 'z' || h.dims[level] != 0;
        for (int i = 0; i < n; ++i) {
            Object key, val;
            if (kt == 'z' ? !value(key, depth) : !scalar(kt, key, depth)) return false;
            // A nested dictionary without dimensions passes through scalar(), which reads another
            // header from the stream before the inner entries.
            if (typedValue ? !value(val, depth) : !scalar(vt, val, depth)) return false;
            d.getHashtable().put(key, val);
        }
        return true;
    }

    // Typed arrays -------------------------------------------------------------

    // One array body (count, element type, elements) into out.
    bool array(Object& out, int depth) {
        if (depth > DeSerializerImplementation::kMaxDepth) return false;
        int c;
        nByte t;
        if (!takeCount(c) || c < 0 || !take(t)) return false;
        // The element type 'y' means that c further array bodies follow, one for each row.
        if (t == 'y') return nestedArray(c, out, depth);
        if (!isScalarType(t) && t != 'c') {
            photonLog(commonLogger(), DebugLevel::ERRORS, __FILE__,
                      "ExitGames::Common::Helpers::DeSerializerImplementation::popArray", false, __LINE__,
                      u"Internal deserialization error! wrong type handle %d", int(t));
            return false;
        }
        if (c == 0) {
            // An empty array keeps its element type and has one dimension of size 0; there is no
            // payload to own.
            Object o(nullptr, t, 0, 0, true);
            if (t == 'c') {
                // An empty array of custom values carries no custom code.
                out = Object();
                return true;
            }
            ObjectAccess::adopt(out, o);
            return true;
        }
        // Every element takes at least one byte (a dictionary or hashtable two).
        if (left() < c) return false;
        switch (t) {
        case 'b': return numbers<nByte>(c, 'b', 1, out);
        case 'k': return numbers<int16_t>(c, 'k', 2, out);
        case 'i': return numbers<int32_t>(c, 'i', 4, out);
        case 'f': return numbers<float>(c, 'f', 4, out);
        case 'l': return numbers<int64_t>(c, 'l', 8, out);
        case 'd': return numbers<double>(c, 'd', 8, out);
        case 'o': {
            bool* a = allocateArray<bool>(size_t(c));
            for (int i = 0; i < c; ++i) {
                nByte v;
                if (!take(v)) { deallocateArray(a); return false; }
                // Any nonzero byte counts as true, so the stored bool is normalised.
                a[i] = v != 0;
            }
            Object o(a, 'o', 0, c, false);
            ObjectAccess::adopt(out, o);
            return true;
        }
        case 's': {
            JString* a = allocateArray<JString>(size_t(c));
            for (int i = 0; i < c; ++i)
                if (!string(a[i])) { deallocateArray(a); return false; }
            Object o(a, 's', 0, c, false);
            ObjectAccess::adopt(out, o);
            return true;
        }
        case 'h': {
            Hashtable* a = allocateArray<Hashtable>(size_t(c));
            for (int i = 0; i < c; ++i)
                if (!hashtable(a[i], depth + 1)) { deallocateArray(a); return false; }
            Object o(a, 'h', 0, c, false);
            ObjectAccess::adopt(out, o);
            return true;
        }
        case 'D': {
            // The header stands once in front of the whole array, so its c dictionaries share one
            // declaration and only their entries differ.
            DictionaryHeader header;
            if (!dictionaryHeader(header)) return false;
            DictionaryBase* a = header.make(size_t(c));
            for (int i = 0; i < c; ++i)
                if (!dictionaryEntries(header, 0, a[i], depth + 1)) { deallocateArray(a); return false; }
            Object o(a, 'D', 0, c, false);
            ObjectAccess::adopt(out, o);
            return true;
        }
        case 'c': {
            nByte code;
            if (!take(code)) return false;
            const CustomTypeHandler* h = CustomTypeBase::checkType(code);
            if (!h) {
                // Each element has its own length, so an array of an unregistered type can be
                // stepped over one element at a time and becomes null.
                for (int i = 0; i < c; ++i) {
                    int n;
                    if (!takeCount(n) || !skip(n)) return false;
                }
                out = Object();
                return true;
            }
            CustomTypeBase* a = h->create(unsigned(c));
            // The elements are objects of a derived type, so indexing through CustomTypeBase*
            // would step by the wrong size. With a stride of 24, element 2 starts 48 bytes after
            // a.
            const unsigned stride = h->sizeOf();
            for (int i = 0; i < c; ++i) {
                int n;
                if (!takeCount(n) || n < 0 || left() < n ||
                    !h->deserialize(here(), n, *reinterpret_cast<CustomTypeBase*>(reinterpret_cast<char*>(a) + size_t(i) * stride))) {
                    // The handler created the elements in one call, so one destroy() on the first
                    // address gives them back, including those not yet filled.
                    h->destroy(a);
                    return false;
                }
                mPos += n;
            }
            Object o(a, 'c', code, c, false);
            ObjectAccess::adopt(out, o);
            return true;
        }
        default:
            return false;
        }
    }

    // Dividing the bytes left by the width tests the whole array at once: with 20 bytes left,
    // three 8-byte numbers fail because 20 / 8 is 2. After that test takeBig cannot run short,
    // which is why its result is ignored in the loop.
    template <typename T>
    bool numbers(int c, nByte t, int width, Object& out) {
        if (left() / width < c) return false;
        T* a = allocateArray<T>(size_t(c));
        for (int i = 0; i < c; ++i) takeBig(&a[i], width);
        Object o(a, t, 0, c, false);
        ObjectAccess::adopt(out, o);
        return true;
    }

    // c arrays of one shape and type, as one array of one dimension more.
    bool nestedArray(int c, Object& out, int depth) {
        // An empty outer array would say nothing of the shape within.
        if (c == 0 || left() < c * 3) return false;
        Object* rows = allocateArray<Object>(size_t(c));
        bool ok = true;
        for (int i = 0; i < c && ok; ++i) {
            // A row is a bare body without a leading 'y' and takes at least three bytes, two for
            // the count and one for the element type. A null row has no shape to compare and fails
            // the array. The limit on dimensions keeps the sizes table below within its kMaxDepth
            // entries.
            ok = array(rows[i], depth + 1) && !rows[i].isNull() &&
                 rows[i].getDimensions() + 1 <= unsigned(DeSerializerImplementation::kMaxDepth);
            // One table of sizes describes all rows, so each must match the first; rows of
            // different lengths fail.
            if (ok && i > 0) ok = sameShape(rows[0], rows[i]);
        }
        if (!ok) {
            deallocateArray(rows);
            return false;
        }
        const Object& first = rows[0];
        const unsigned dims = first.getDimensions() + 1;
        short sizes[DeSerializerImplementation::kMaxDepth];
        sizes[0] = short(c);
        // Two rows of three ints give dims = 2 and sizes = {2, 3}: the outer count first, then the
        // sizes of a row.
        for (unsigned d = 1; d < dims; ++d) sizes[d] = short(first.getSizeOf(d - 1));
        // Type and custom code are copied out now, because takeData() empties the rows and first
        // refers to rows[0], which is freed before the result is made.
        const nByte t = first.getType();
        const nByte code = first.getCustomType();
        void** data = allocateArray<void*>(size_t(c));
        // The payload pointers move into data, and the emptied rows can then be freed without
        // touching the elements. For deeper arrays each pointer leads to another table of
        // pointers.
        for (int i = 0; i < c; ++i) data[i] = ObjectAccess::takeData(rows[i]);
        deallocateArray(rows);
        Object o(data, t, code, dims, sizes, false);
        ObjectAccess::adopt(out, o);
        return true;
    }

    static bool sameShape(const Object& a, const Object& b) {
        if (a.getType() != b.getType() || a.getCustomType() != b.getCustomType() || a.getDimensions() != b.getDimensions())
            return false;
        for (unsigned d = 0; d < a.getDimensions(); ++d)
            if (a.getSizeOf(d) != b.getSizeOf(d)) return false;
        return true;
    }

    const nByte* mData;
    int mLength;
    int mPos;
};

}  // namespace

// mPosition is the index of the last byte consumed, so it starts at -1 and each pop begins at
// mPosition + 1. Null data or a length below one counts as an empty buffer, on which popValue
// fails at its first byte.
DeSerializerImplementation::DeSerializerImplementation(const nByte* data, int length)
    : mPosition(-1), mLength(data && length > 0 ? length : 0), mpData(data) {}

// Reads into a local Object first, so a fault anywhere in the value leaves both target and the
// position as they were.
bool DeSerializerImplementation::popValue(Object& target) {
    DesReader r(mpData, mLength, mPosition + 1);
    Object read;
    if (!r.value(read, 0)) return false;
    ObjectAccess::adopt(target, read);
    mPosition = r.position() - 1;
    return true;
}

// For a value whose type code the caller already knows or has read, so reading starts right after
// that code. The type '*' consumes no bytes and gives null.
bool DeSerializerImplementation::popType(nByte type, Object& target) {
    DesReader r(mpData, mLength, mPosition + 1);
    Object read;
    if (!r.typed(type, read, 0)) return false;
    ObjectAccess::adopt(target, read);
    mPosition = r.position() - 1;
    return true;
}

bool DeSerializerImplementation::popByte(nByte& out) {
    DesReader r(mpData, mLength, mPosition + 1);
    if (!r.take(out)) return false;
    mPosition = r.position() - 1;
    return true;
}

bool DeSerializerImplementation::popShort(uint16_t& out) {
    DesReader r(mpData, mLength, mPosition + 1);
    if (!r.takeU16(out)) return false;
    mPosition = r.position() - 1;
    return true;
}

JString& DeSerializerImplementation::toString(JString& retStr, bool withTypes) const {
    // Walks the whole buffer from its start with a second reader, so printing includes values
    // already popped and does not move this object's position.
    DeSerializerImplementation walker(mpData, mLength);
    bool first = true;
    while (!walker.atEnd()) {
        Object v;
        // At the first unreadable value the walk ends, and the text collected so far is kept.
        if (!walker.popValue(v)) break;
        if (!first) retStr += JString(u", ");
        first = false;
        v.toString(retStr, withTypes);
    }
    return retStr;
}

}  // namespace Helpers
}  // namespace Common
}  // namespace ExitGames

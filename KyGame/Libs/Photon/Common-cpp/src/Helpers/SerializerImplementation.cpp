/*
 * Turns an Object into its byte layout with one recursive walk, used first to measure and then to
 * write. The walk goes from value() into arrays, hashtables, dictionaries and bare scalars. Each
 * step returns its byte count or a negative failure, which add() carries up to push(). push()
 * reserves room before the second walk, so the low-level write methods do no capacity check of
 * their own. Both walks must take the same branches, or the written size will not match the
 * measured one.
 */
#include "SerializerImplementation.h"

#include <cstring>

#include "CustomTypeHandler.h"
#include "DictionaryBase.h"
#include "Hashtable.h"
#include "MemoryManagement.h"

namespace ExitGames {
namespace Common {
namespace Helpers {

namespace {

// Negative, so it cannot be mistaken for a byte count and a sign check is enough to spot failure.
constexpr int64_t kSerBad = -1;
// The largest count that int16() can write without it turning negative.
constexpr int kSerMaxCount = 32767;

// Measures (out == null) or writes one value; the byte count, or kSerBad.
class SerEmitter {
public:
    explicit SerEmitter(SerializerImplementation* out) : mOut(out) {}

    // Depth counts containers (arrays, hashtables, dictionaries) as the reader
    // does, so that whatever reads writes back.
    int64_t value(const Object& v, bool typed, int depth) {
        const nByte t = v.getType();
        // A null takes its single byte even when typed is false.
        if (t == TypeCode::EG_NULL) return byte('*');
        const int dims = int(v.getDimensions());
        if (dims == 0) {
            if (t == TypeCode::OBJECT) return kSerBad;
            int64_t n = 0;
            // An untyped custom value leaves out its custom code as well as its type code, so
            // whoever reads it must already know both.
            if (typed) {
                n += byte(t);
                if (t == TypeCode::CUSTOM) n += byte(v.getCustomType());
            }
            return add(n, bare(t, v.getCustomType(), v.getData(), depth));
        }
        // A missing data pointer is acceptable only when the first dimension is empty.
        if (v.getSizeOf(0) != 0 && !dataOf(v)) return kSerBad;
        // Byte arrays have a form of their own with a 32-bit count, so kSerMaxCount does not limit
        // them. Three bytes, typed, take 1 + 4 + 3 = 8 bytes.
        if (dims == 1 && t == TypeCode::BYTE) {
            const int count = v.getSizeOf(0);
            int64_t n = typed ? byte('x') : 0;
            n += int32(count);
            if (count) n += raw(dataOf(v), count);
            return n;
        }
        if (t == TypeCode::OBJECT) {
            // Object arrays of more dimensions have no form that reads back.
            if (dims != 1 || depth + 1 > SerializerImplementation::kMaxDepth) return kSerBad;
            const int count = v.getSizeOf(0);
            if (count > kSerMaxCount) return kSerBad;
            int64_t n = byte('z');
            n += int16(count);
            const Object* items = static_cast<const Object*>(dataOf(v));
            // Elements start two levels deeper. Object arrays nested in one another therefore sit
            // at depths 0, 2, 4 and so on: the 16th, at depth 30, still passes the check above,
            // and the 17th, at 32, fails.
            for (int i = 0; i < count; ++i) n = add(n, value(items[i], true, depth + 2));
            return n;
        }
        for (int d = 0; d < dims; ++d) {
            const int s = v.getSizeOf(unsigned(d));
            if (s > kSerMaxCount || s < 0) return kSerBad;
            // A dimension of 0 above the last leaves nothing that says the rest.
            if (s == 0 && d + 1 < dims) return kSerBad;
        }
        // An int array of 2 by 3 becomes 'y', count 2, 'y', then for each row count 3, 'i' and 12
        // bytes of numbers: 1 + 2 + 1 + 2 * 15 = 34 bytes.
        int64_t n = byte('y');
        return add(n, arrayBody(v, dataOf(v), 0, depth + 1));
    }

private:
    // For an array, the data address holds a pointer to the elements, so one more dereference is
    // needed than for a scalar, which is read through getData().
    static const void* dataOf(const Object& v) {
        return *static_cast<const void* const*>(v.getDataAddress());
    }

    // Writes one dimension and recurses for the next. At an outer level p is a table of row
    // pointers; at the last level it is the packed elements. The counts were range-checked by
    // value() before the first call.
    int64_t arrayBody(const Object& v, const void* p, int level, int depth) {
        if (depth > SerializerImplementation::kMaxDepth) return kSerBad;
        const int dims = int(v.getDimensions());
        const int count = v.getSizeOf(unsigned(level));
        int64_t n = int16(count);
        if (level + 1 < dims) {
            n += byte('y');
            const void* const* rows = static_cast<const void* const*>(p);
            for (int i = 0; i < count; ++i) {
                if (!rows[i] && v.getSizeOf(unsigned(level + 1)) != 0) return kSerBad;
                n = add(n, arrayBody(v, rows[i], level + 1, depth + 1));
            }
            return n;
        }
        const nByte t = v.getType();
        n += byte(t);
        // An empty array ends after its element type, with neither a custom code nor a dictionary
        // header.
        if (count == 0) return n;
        if (t == TypeCode::CUSTOM) n += byte(v.getCustomType());
        // Dictionaries in an array share one header, taken from the first element, so an element
        // with different types cannot be written.
        if (t == TypeCode::DICTIONARY) {
            const DictionaryBase* dicts = static_cast<const DictionaryBase*>(p);
            n = add(n, dictionaryHeader(dicts[0]));
            for (int i = 0; i < count && n >= 0; ++i) {
                if (!sameTypes(dicts[0], dicts[i])) return kSerBad;
                n = add(n, dictionaryEntries(dicts[i], depth + 1));
            }
            return n;
        }
        // The stride is the size of an element in memory, which can differ from the bytes it takes
        // when written, as with strings. A stride of 0 means the type cannot be an array element.
        const unsigned stride = Object::elementSize(t, v.getCustomType());
        if (!stride) return kSerBad;
        for (int i = 0; i < count && n >= 0; ++i)
            n = add(n, bare(t, v.getCustomType(), static_cast<const char*>(p) + size_t(i) * stride, depth));
        return n;
    }

    // A value without its type code (custom elements of a typed array carry
    // no code of their own either).
    int64_t bare(nByte t, nByte customType, const void* p, int depth) {
        // Numbers are reversed as raw bytes by their width, so float and double follow the same
        // path as integers.
        switch (t) {
        case 'b': return byte(*static_cast<const nByte*>(p));
        case 'o': return byte(*static_cast<const bool*>(p) ? 1 : 0);
        case 'k': return inverted(p, 2);
        case 'i':
        case 'f': return inverted(p, 4);
        case 'l':
        case 'd': return inverted(p, 8);
        case 's': return string(*static_cast<const JString*>(p));
        case 'h': return hashtable(*static_cast<const Hashtable*>(p), depth + 1);
        case 'D': {
            const DictionaryBase& d = *static_cast<const DictionaryBase*>(p);
            const int64_t header = dictionaryHeader(d);  // written before the entries
            // The header sits in a variable of its own because C++ does not fix the order in which
            // function arguments are evaluated; two writing calls inside one add() could swap
            // their output.
            return add(header, header < 0 ? kSerBad : dictionaryEntries(d, depth + 1));
        }
        case 'c': return custom(customType, *static_cast<const CustomTypeBase*>(p));
        default: return kSerBad;
        }
    }

    // The limit and the written count are in UTF-8 bytes, not string units: a single U+00E9 takes
    // 2 bytes, 4 with the count.
    int64_t string(const JString& s) {
        const size_t bytes = TextConversion::utf8ByteCount(s.cstr(), s.length());
        if (bytes > size_t(kSerMaxCount)) return kSerBad;
        int64_t n = int16(int(bytes));
        if (mOut) TextConversion::wideToUtf8(s.cstr(), s.length(), reinterpret_cast<char*>(mOut->claim(int(bytes))), bytes);
        return n + int64_t(bytes);
    }

    // Keys and values each carry their own type code, so entries may mix types. One entry from an
    // int to a byte takes 2 + 5 + 2 = 9 bytes.
    int64_t hashtable(const Hashtable& h, int depth) {
        if (depth > SerializerImplementation::kMaxDepth) return kSerBad;
        const unsigned count = h.getSize();
        if (count > unsigned(kSerMaxCount)) return kSerBad;
        int64_t n = int16(int(count));
        for (unsigned i = 0; i < count && n >= 0; ++i) {
            n = add(n, value(h.getKeyAt(i), true, depth));
            n = add(n, value(h.getValueAt(i), true, depth));
        }
        return n;
    }

    // Comparing the level counts first keeps the loop inside the type arrays of both dictionaries.
    static bool sameTypes(const DictionaryBase& a, const DictionaryBase& b) {
        const unsigned la = a.getLevels();
        if (la != b.getLevels()) return false;
        for (unsigned i = 0; i < la; ++i)
            if (a.getKeyTypes()[i] != b.getKeyTypes()[i] || a.getValueTypes()[i] != b.getValueTypes()[i] ||
                a.getValueDimensions()[i] != b.getValueDimensions()[i])
                return false;
        return true;
    }

    // Types a dictionary header can name. Custom types are not among them, which is why
    // dictionaryEntries() can pass 0 as the custom code to bare().
    static bool declarable(nByte t) {
        switch (t) {
        case 'b': case 'o': case 'k': case 'i': case 'f': case 'l': case 'd': case 's': case 'h': case 'D': case 'z':
            return true;
        default:
            return false;
        }
    }

    // Writes key and value types level by level, going deeper while the value type is 'D'. A
    // dictionary from strings to dictionaries from int to byte[] gives 's', 'D', 'i', 'y', 'b': 5
    // bytes.
    int64_t dictionaryHeader(const DictionaryBase& d) {
        const unsigned levels = d.getLevels();
        if (!levels || levels > unsigned(SerializerImplementation::kMaxDepth)) return kSerBad;
        const nByte* keys = d.getKeyTypes();
        const nByte* values = d.getValueTypes();
        const unsigned* dims = d.getValueDimensions();
        int64_t n = 0;
        for (unsigned level = 0; level < levels; ++level) {
            if (!declarable(keys[level]) || !declarable(values[level])) return kSerBad;
            if (dims[level] > unsigned(SerializerImplementation::kMaxDepth)) return kSerBad;
            // A key type of 'z' is written as 0. A value type of 'z' becomes 0 only without
            // dimensions; with them it stays 'z' and gets no 'y' marks.
            n += byte(keys[level] == 'z' ? 0 : keys[level]);
            if (values[level] != 'z')
                for (unsigned i = 0; i < dims[level]; ++i) n += byte('y');
            n += byte(values[level] == 'z' && dims[level] == 0 ? 0 : values[level]);
            // The first value type other than 'D' must belong to the last level, otherwise the
            // declared levels and the types disagree.
            if (values[level] != 'D') return level + 1 == levels ? n : kSerBad;
        }
        // The last level's values are dictionaries without a level of their own.
        return kSerBad;
    }

    // Looks at the types of level 0 only. An inner dictionary goes through bare(), which writes
    // that dictionary's own header before its entries.
    int64_t dictionaryEntries(const DictionaryBase& d, int depth) {
        if (depth > SerializerImplementation::kMaxDepth) return kSerBad;
        const Hashtable& h = d.getHashtable();
        const unsigned count = h.getSize();
        if (count > unsigned(kSerMaxCount) || !d.getLevels()) return kSerBad;
        const nByte keyType = d.getKeyTypes()[0];
        const nByte valueType = d.getValueTypes()[0];
        const unsigned valueDims = d.getValueDimensions()[0];
        int64_t n = int16(int(count));
        for (unsigned i = 0; i < count && n >= 0; ++i) {
            const Object& key = h.getKeyAt(i);
            if (keyType == 'z') {
                n = add(n, value(key, true, depth));
            } else {
                // The header has already fixed the type and the entry carries no code, so a key of
                // another type would be read back wrongly.
                if (key.getType() != keyType || key.getDimensions() != 0) return kSerBad;
                n = add(n, bare(keyType, 0, key.getData(), depth));
            }
            const Object& val = h.getValueAt(i);
            // Object values and arrays describe themselves with their own codes; other values go
            // out bare and must match the header.
            if (valueType == 'z' || valueDims != 0) {
                n = add(n, value(val, true, depth));
            } else {
                if (val.getType() != valueType || val.getDimensions() != 0) return kSerBad;
                n = add(n, bare(valueType, 0, val.getData(), depth));
            }
        }
        return n;
    }

    int64_t custom(nByte customType, const CustomTypeBase& instance) {
        const CustomTypeHandler* h = CustomTypeBase::checkType(customType);
        if (!h) return kSerBad;
        // The handler is called with a null target to learn the size, and again to fill the
        // claimed bytes. It must report the same size both times.
        const int size = h->serialize(instance, nullptr);
        if (size < 0 || size > kSerMaxCount) return kSerBad;
        int64_t n = int16(size);
        if (mOut && h->serialize(instance, mOut->claim(size)) != size) return kSerBad;
        return n + size;
    }

    // Failure sticks: once either side is negative, so is the sum, whatever is added later.
    static int64_t add(int64_t a, int64_t b) { return a < 0 || b < 0 ? kSerBad : a + b; }

    int64_t byte(nByte b) {
        if (mOut) mOut->writeByte(b);
        return 1;
    }
    int64_t int16(int v) {
        const int16_t s = int16_t(v);
        return inverted(&s, 2);
    }
    int64_t int32(int v) { return inverted(&v, 4); }
    int64_t inverted(const void* p, int n) {
        if (mOut) mOut->writeInvertedData(p, n);
        return n;
    }
    int64_t raw(const void* p, int n) {
        if (mOut) mOut->writeBytes(p, n);
        return n;
    }
    SerializerImplementation* mOut;
};

}  // namespace

SerializerImplementation::~SerializerImplementation() { MemoryManagement::deallocateArray(mpBuffer); }

void SerializerImplementation::ensureRoom(int n) {
    if (n < 0) return;
    if (mpBuffer && mCapacity - mLength >= n) return;
    if (!mpBuffer && n == 0) return;
    // Gives 16 for n = 9 and 32 for n = 16. The step is added to the whole capacity, not just to
    // the missing part.
    const int grow = n ? (2 << MemoryManagement::floorLog2(uint32_t(n))) : 1;
    mCapacity += grow;
    mpBuffer = MemoryManagement::reallocateArray(mpBuffer, size_t(mCapacity));
}

void SerializerImplementation::writeInvertedData(const void* bytes, int n) {
    const nByte* b = static_cast<const nByte*>(bytes);
    for (int i = 0; i < n; ++i) mpBuffer[mLength + i] = b[n - 1 - i];
    mLength += n;
}

void SerializerImplementation::writeBytes(const void* bytes, int n) {
    // The guard keeps a zero-length write, whose source may be null, away from memmove.
    if (n > 0) std::memmove(mpBuffer + mLength, bytes, size_t(n));
    mLength += n;
}

void SerializerImplementation::writeByte(nByte b) { mpBuffer[mLength++] = b; }

// The length advances before the bytes are filled in. The pointer holds only until ensureRoom()
// next reallocates the buffer.
nByte* SerializerImplementation::claim(int n) {
    nByte* at = mpBuffer + mLength;
    mLength += n;
    return at;
}

int64_t SerializerImplementation::sizeOfValue(const Object& value, bool typed) const {
    return SerEmitter(nullptr).value(value, typed, 0);
}

bool SerializerImplementation::push(const Object& value, bool typed) {
    const int64_t size = sizeOfValue(value, typed);
    // Keeps the new total within int, with one byte to spare for the extra one requested below.
    if (size < 0 || size > int64_t(0x7FFFFFFF) - mLength - 1) return false;
    // The measured size already includes the type code; the additional byte for typed values is
    // just more room.
    ensureRoom(int(size) + (typed ? 1 : 0));
    const int start = mLength;
    const int64_t written = SerEmitter(this).value(value, typed, 0);
    if (written != size) {
        // Cannot happen for a value that measured; keep the buffer consistent anyway.
        mLength = start;
        return false;
    }
    return true;
}

}  // namespace Helpers
}  // namespace Common
}  // namespace ExitGames

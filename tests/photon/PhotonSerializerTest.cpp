// Typed values on the wire: the bytes of each layout, the reader's refusals and
// the writer's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common.h"
#include "PhotonTestSupport.h"

using namespace ExitGames::Common;
using PhotonTest::u8;

namespace {

using SerBytes = std::vector<uint8_t>;

// Pushes one value into a fresh serializer and copies the bytes out before the serializer is
// destroyed at the return. A refused push is recorded without stopping, since EXPECT_TRUE does not
// return, so the caller's comparison of the bytes still runs.
SerBytes serPushed(const Object& v, bool typed = true) {
    Serializer s;
    EXPECT_TRUE(s.push(v, typed)) << u8(v.toString(true));
    return SerBytes(s.getData(), s.getData() + s.getSize());
}

// Reads one typed value; the bytes consumed through consumed.
bool serRead(const SerBytes& b, Object& out, int* consumed = nullptr) {
    // The reader is given a pointer into b, so b has to stay alive and unresized for as long as d
    // reads.
    DeSerializer d(b.data(), int(b.size()));
    const bool ok = d.popValue(out);
    // getPosition is the index of the last byte read and starts at -1, so one more gives the
    // number of bytes consumed. After "6F 05" the position is 1 and consumed is 2. It is set on a
    // refusal as well.
    if (consumed) *consumed = d.getPosition() + 1;
    return ok;
}

std::string serHex(const SerBytes& b) { return PhotonTest::hex(b); }

// Turns spaced hex text into bytes. The %n stores how many characters the pair took, including the
// space before it, and hex moves on by that much: "6F 05" advances by 2, then by 3. %n does not
// count in sscanf's result, so 1 means a byte was read. The end of the text, or anything that is
// not hex, ends the loop quietly, so a typing error in a table row shortens the input.
SerBytes serFromHex(const char* hex) {
    SerBytes b;
    unsigned v;
    int n;
    while (std::sscanf(hex, " %2x%n", &v, &n) == 1) {
        b.push_back(uint8_t(v));
        hex += n;
    }
    return b;
}

// One value and its expected bytes. typed is passed on to push and decides whether the value's
// type code comes first. The hex is compared as text, so it has to use upper case and single
// spaces.
struct SerWriteCase {
    const char* name;
    Object value;
    bool typed;
    const char* hex;
};

// The values are declared as Object, so the header has 00 for the value type and the value brings
// its own code: 44 62 00, count 00 01, key 01, then 69 00 00 00 07. The key needs no code because
// the header already says 62.
Object serParams17() {
    Dictionary<nByte, Object> d;
    d.put(1, makeIntObject(7));
    return ValueObject<Dictionary<nByte, Object>>(d);
}

// A hashtable declares no types up front, so key and value both carry their codes: 68, count 00
// 01, then 73 00 01 61 and 6B 00 05. The int16_t matters here: a plain 5 would be an int and be
// written with 69.
Object serTableAShort5() {
    Hashtable h;
    h.put(JString("a"), int16_t(5));
    return ValueObject<Hashtable>(h);
}

// The outer header spells out the whole type, 44 62 44 62 69. After count 00 01 and key 01, the
// inner dictionary repeats its key and value types, 62 69, but not its own 44, and goes on with
// count 00 01, key 02 and value 00 00 00 03.
Object serNestedDictionaries() {
    Dictionary<nByte, int> inner;
    inner.put(2, 3);
    Dictionary<nByte, Dictionary<nByte, int>> outer;
    outer.put(1, inner);
    return ValueObject<Dictionary<nByte, Dictionary<nByte, int>>>(outer);
}

}  // namespace

TEST(PhotonSerializer, BytesOfEachLayoutTable) {
    const nByte three[] = {7, 8, 9};
    const int ints[] = {1, 2};
    const int row0[] = {1, 2};
    const int row1[] = {3, 4};
    // A 2-d array is passed as an array of row pointers, with sizes giving the length of each
    // dimension. On the wire it becomes an array whose elements are arrays.
    const void* rows[] = {row0, row1};
    const short sizes[] = {2, 2};
    const double one = 1.0;
    const float half = 0.5f;
    // All eight bytes differ, so the expected text shows the byte order: the most significant byte
    // goes first.
    const long long big = 0x0102030405060708ll;
    const JString strs[] = {JString("a"), JString("")};
    Object objs[] = {makeIntObject(1), Object()};
    // Leaving out the type code changes nothing else. The bare byte array loses its 78 but keeps
    // its 32-bit count, and the bare short is just FF FE. A null is 2A in both forms. Typed arrays
    // put the element code after the count, and even an empty one has it: 79 00 00 69.
    const SerWriteCase cases[] = {
        {"string ab", makeStringObject("ab"), true, "73 00 02 61 62"},
        {"empty string", makeStringObject(""), true, "73 00 00"},
        {"int -1", makeIntObject(-1), true, "69 FF FF FF FF"},
        {"double 1.0", Object(&one, 'd', 0, true), true, "64 3F F0 00 00 00 00 00 00"},
        {"float 0.5", Object(&half, 'f', 0, true), true, "66 3F 00 00 00"},
        {"longlong", Object(&big, 'l', 0, true), true, "6C 01 02 03 04 05 06 07 08"},
        {"bool true", ValueObject<bool>(true), true, "6F 01"},
        {"byte", ValueObject<nByte>(nByte(200)), true, "62 C8"},
        {"short bare", ValueObject<int16_t>(int16_t(-2)), false, "FF FE"},
        {"byte array", makeByteArrayObject(three, 3), true, "78 00 00 00 03 07 08 09"},
        {"byte array bare", makeByteArrayObject(three, 3), false, "00 00 00 03 07 08 09"},
        {"int array", Object(ints, 'i', 0, 2, true), true, "79 00 02 69 00 00 00 01 00 00 00 02"},
        {"2-d int array", Object(rows, 'i', 0, 2u, sizes, true), true,
         "79 00 02 79 00 02 69 00 00 00 01 00 00 00 02 00 02 69 00 00 00 03 00 00 00 04"},
        {"string array", Object(strs, 's', 0, 2, true), true, "79 00 02 73 00 01 61 00 00"},
        {"empty int array", Object(nullptr, 'i', 0, 0, true), true, "79 00 00 69"},
        {"object array", Object(objs, 'z', 0, 2, true), true, "7A 00 02 69 00 00 00 01 2A"},
        {"hashtable a=short 5", serTableAShort5(), true, "68 00 01 73 00 01 61 6B 00 05"},
        {"parameters {1: 7}", serParams17(), true, "44 62 00 00 01 01 69 00 00 00 07"},
        {"null bare", Object(), false, "2A"},
        {"null typed", Object(), true, "2A"},
        {"dictionary of dictionaries", serNestedDictionaries(), true, "44 62 44 62 69 00 01 01 62 69 00 01 02 00 00 00 03"},
    };
    for (const SerWriteCase& c : cases) EXPECT_EQ(serHex(serPushed(c.value, c.typed)), c.hex) << c.name;
}

// Takes values through push, popValue and a comparison, and checks the size calculation against
// the same bytes. The containers are mixed on purpose, with arrays inside hashtables, and those
// inside dictionaries and object arrays.
TEST(PhotonSerializer, EveryWrittenValueReadsBackEqual) {
    const nByte three[] = {7, 8, 9};
    const int row0[] = {1, 2};
    const int row1[] = {3, 4};
    const void* rows[] = {row0, row1};
    const short sizes[] = {2, 2};
    // The second string is one character of two UTF-8 bytes, so a count taken in characters
    // instead of bytes would misplace everything after it.
    const JString r0[] = {JString("x"), JString("\xc3\xa9")};
    const JString r1[] = {JString(""), JString("zz")};
    const void* srows[] = {r0, r1};
    Hashtable nested;
    nested.put(JString("bytes"), makeByteArrayObject(three, 3));
    nested.put(2.5, Object(rows, 'i', 0, 2u, sizes, true));
    nested.put(int16_t(4));
    Dictionary<JString, Object> props;
    props.put(JString("k"), ValueObject<Hashtable>(nested));
    Dictionary<nByte, Object> dicts[2];
    dicts[0].put(1, makeStringObject("a"));
    dicts[1].put(2, makeIntObject(2));
    Object objs[] = {makeIntObject(1), makeStringObject("s"), ValueObject<Hashtable>(nested)};
    const bool flags[] = {true, false, true};
    const Object values[] = {
        ValueObject<Hashtable>(nested),
        ValueObject<Dictionary<JString, Object>>(props),
        Object(srows, 's', 0, 2u, sizes, true),
        Object(dicts, 'D', 0, 2, true),
        Object(objs, 'z', 0, 3, true),
        Object(flags, 'o', 0, 3, true),
        serNestedDictionaries(),
        serParams17(),
        makeStringObject("\xf0\x9f\x98\x80"),
    };
    for (const Object& v : values) {
        const SerBytes b = serPushed(v);
        Object back;
        int consumed = 0;
        // Stops the test on a failed read, because the comparisons below would otherwise look at
        // an empty Object.
        ASSERT_TRUE(serRead(b, back, &consumed)) << u8(v.toString(true));
        // The reader has to end exactly on the last byte written. A leftover or an overrun would
        // shift the next value of a longer payload, even if this one compared equal.
        EXPECT_EQ(consumed, int(b.size()));
        EXPECT_TRUE(back == v) << u8(v.toString(true)) << " read as " << u8(back.toString(true));
        EXPECT_EQ(u8(back.payloadTypeToString()), u8(v.payloadTypeToString()));
        Serializer exact;
        // Nothing is pushed to this serializer. The size worked out ahead of a write has to match
        // what the real write produced, for nested values too.
        EXPECT_EQ(exact.implementation().sizeOfValue(v, true), int64_t(b.size()));
    }
}

// Shared by the two reading tests. The refusal test fills text and consumed with "" and 0 and does
// not look at them.
struct SerReadCase {
    const char* name;
    const char* hex;
    const char* text;  // with types
    int consumed;
};

// Odd but accepted input. Counts are signed 16-bit numbers, so 0x8000 is negative: a hashtable or
// dictionary with it reads as empty and stops right after the count, leaving the rest unread. A
// null key still has its value read, then the pair is dropped, which is why that row consumes all
// 16 bytes. An unregistered custom value is stepped over by its length, and an unknown code inside
// an object array takes one byte and becomes null.
TEST(PhotonSerializer, ReadsTable) {
    const SerReadCase cases[] = {
        {"bool 5 is true", "6F 05", "(bool)true", 2},
        {"empty int array", "79 00 00 69", "(int)[]", 4},
        {"empty object array is null", "7A 00 00", "(NULL)NULL", 3},
        {"hashtable count 0x8000", "68 80 00 69 00 00 00 01", "(Hashtable){}", 3},
        {"hashtable null key dropped", "68 00 02 2A 69 00 00 00 01 69 00 00 00 02 6F 01", "(Hashtable){(int)2=(bool)true}", 16},
        {"unregistered custom skipped", "63 05 00 02 AA BB", "(NULL)NULL", 6},
        {"object array unknown element", "7A 00 02 71 69 00 00 00 05", "(Object)[(NULL)NULL, (int)5]", 9},
        {"dictionary count 0x8000", "44 62 69 80 00", "(Dictionary<uchar, int>){}", 5},
        {"dictionary of int arrays", "44 00 79 69 00 01 62 01 79 00 01 69 00 00 00 09",
         "(Dictionary<Object, int*>){1=[9]}", 16},
        // Object values declare no dimensions, whatever 'y' bytes come before them.
        {"dictionary of Object arrays", "44 62 79 00 00 01 01 7A 00 01 2A", "(Dictionary<uchar, Object>){1=[NULL]}", 11},
    };
    for (const SerReadCase& c : cases) {
        Object v;
        int consumed = 0;
        PhotonTest::CommonLogScope quiet;
        ASSERT_TRUE(serRead(serFromHex(c.hex), v, &consumed)) << c.name;
        EXPECT_EQ(u8(v.toString(true)), c.text) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
    }
}

TEST(PhotonSerializer, RefusedInputLeavesTheTargetAsItWas) {
    // 40 object arrays of one element around a null. Apart from the depth every byte is valid, so
    // nothing but the nesting limit can refuse it. The table keeps a pointer into this string, so
    // it must outlive the loop below.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "7A 00 01 ";
    deep += "2A";
    // Unlike in a hashtable, a count of 0x8000 is an error for strings and arrays. Nested arrays
    // must be rectangular and of one type: a first row of one int followed by a row of two is
    // refused, as is an int row followed by a short row. 79 00 00 79 fails because no inner array
    // follows to give the element type.
    const SerReadCase cases[] = {
        {"truncated string", "73 00 05 61", "", 0},
        {"truncated int", "69 00 00", "", 0},
        {"negative byte array count", "78 FF FF FF FF", "", 0},
        {"byte array past the end", "78 00 00 00 05 01 02", "", 0},
        {"string count 0x8000", "73 80 00", "", 0},
        {"typed array count 0x8000", "79 80 00 69", "", 0},
        {"object array count 0x8000", "7A 80 00", "", 0},
        {"typed array of objects", "79 00 01 7A 00 00", "", 0},
        {"unknown array element type", "79 00 01 71 00", "", 0},
        {"ragged nested arrays", "79 00 02 79 00 01 69 00 00 00 01 00 02 69 00 00 00 01 00 00 00 02", "", 0},
        {"nested arrays of two types", "79 00 02 79 00 01 69 00 00 00 01 00 01 6B 00 01", "", 0},
        {"empty outer nested array", "79 00 00 79", "", 0},
        {"nesting too deep", deep.c_str(), "", 0},
        {"unknown code", "71", "", 0},
        {"hashtable value missing", "68 00 01 69 00 00 00 01", "", 0},
        {"dictionary custom key type", "44 63 69 00 00", "", 0},
        {"int array past the end", "79 00 03 69 00 00 00 01", "", 0},
        {"dictionary header without its value type", "44 62", "", 0},
    };
    for (const SerReadCase& c : cases) {
        PhotonTest::CommonLogScope quiet;
        // A recognisable value, so a refused read that had cleared or half filled the target would
        // show.
        Object target = makeIntObject(99);
        const SerBytes b = serFromHex(c.hex);
        DeSerializer d(b.data(), int(b.size()));
        EXPECT_FALSE(d.popValue(target)) << c.name;
        EXPECT_EQ(target.intValue(), 99) << c.name;
        // A refused value also gives back the bytes it had read: the position is again the -1 of a
        // fresh reader, not the place where the error was found.
        EXPECT_EQ(d.getPosition(), -1) << c.name;
    }
}

// Ties the reader to the writer's limit. A string's count is a signed 16-bit number of UTF-8
// bytes, at most 32767, and a stray byte grows from one byte to three when it becomes U+FFFD.
// 33,000 bytes are over the limit and 30,000 are under it. The counts in the two headers are
// 0x2AF8 = 11000 and 0x2710 = 10000.
TEST(PhotonSerializer, MalformedStringsThatCouldNotBeSentOnAreRefused) {
    // 11,000 stray continuation bytes read as 11,000 U+FFFD, 33,000 bytes of UTF-8.
    SerBytes b = {0x73, 0x2A, 0xF8};
    b.insert(b.end(), 11000, 0x80);
    Object v;
    EXPECT_FALSE(serRead(b, v));
    // 10,000 of them still fit, and go out again as valid UTF-8.
    SerBytes fits = {0x73, 0x27, 0x10};
    fits.insert(fits.end(), 10000, 0x80);
    ASSERT_TRUE(serRead(fits, v));
    EXPECT_EQ(v.stringValue().length(), 10000u);
    // 3 bytes for the code and the count, then 3 for each replacement character.
    EXPECT_EQ(serPushed(v).size(), 3u + 30000u);
}

TEST(PhotonSerializer, NestingLimitCountsContainersAlike) {
    // Object arrays nested 16 deep, the innermost holding a null and an element
    // of an unknown code, read, write back and read again; 17 deep do not read.
    for (int levels : {16, 17}) {
        std::string hex;
        // Every level but the last holds just the next level. The last holds two elements, 2A for
        // the null and 71 for the unknown code, neither of which may count as a level of its own.
        for (int i = 0; i < levels; ++i) hex += i + 1 < levels ? "7A 00 01 " : "7A 00 02 2A 71";
        Object v;
        PhotonTest::CommonLogScope quiet;
        const bool read = serRead(serFromHex(hex.c_str()), v);
        EXPECT_EQ(read, levels == 16) << levels;
        if (!read) continue;
        const SerBytes written = serPushed(v);
        Object again;
        ASSERT_TRUE(serRead(written, again));
        // The two writes are compared with each other and not with the input, because the unknown
        // 71 was read as a null and goes out as 2A.
        EXPECT_EQ(serPushed(again), written);
    }
}

// The text form works on the unread bytes without consuming them. The payload ends in a 6F without
// its value byte, so the text has the int and the string and stops there.
TEST(PhotonSerializer, TextFormStopsAtThePayloadsEnd) {
    const SerBytes b = serFromHex("69 00 00 00 01 73 00 01 61 6F");
    DeSerializer d(b.data(), int(b.size()));
    EXPECT_EQ(u8(d.toString()), "1, \"a\"");
    EXPECT_EQ(d.getPosition(), -1);
    nByte code = 0;
    // The same bytes are now read piece by piece, which shows that toString left the position
    // alone: 69 as a plain byte, then 00 00, the high half of the int, then 00 01 as a short whose
    // type the caller names because the payload has no code at that place.
    EXPECT_TRUE(d.popByte(code));
    EXPECT_EQ(code, 0x69);
    uint16_t high = 0;
    EXPECT_TRUE(d.popShort(high));
    EXPECT_EQ(high, 0u);
    Object v;
    EXPECT_TRUE(d.popType('k', v));
    EXPECT_EQ(u8(v.toString(true)), "(short)1");
}

TEST(PhotonSerializer, WriterRefusesWhatTheCountsCannotSay) {
    JString longText;
    // 32767 is the largest value of the signed 16-bit count. One character more, added below, must
    // be refused.
    for (int i = 0; i < 32767; ++i) longText += JString(u"x");
    Serializer s;
    EXPECT_TRUE(s.push(makeStringObject(longText)));
    EXPECT_EQ(s.getSize(), 3 + 32767);
    // Emptied first, so the size of 0 after the refused push proves that it left no partial bytes
    // behind.
    s.reset();
    longText += JString(u"x");
    EXPECT_FALSE(s.push(makeStringObject(longText)));
    EXPECT_EQ(s.getSize(), 0);
    // Two-byte characters count by their UTF-8 bytes.
    JString wide;
    // 16384 characters of two bytes are 32768 bytes, one too many, although the character count
    // alone would fit.
    for (int i = 0; i < 16384; ++i) wide += JString(L"\u00e9");
    EXPECT_FALSE(s.push(makeStringObject(wide)));

    std::vector<int> ints(32768, 1);
    EXPECT_FALSE(s.push(Object(ints.data(), 'i', 0, 32768, true)));
    EXPECT_TRUE(s.push(Object(ints.data(), 'i', 0, 32767, true)));
    s.reset();
    Object* many = MemoryManagement::allocateArray<Object>(32768);
    EXPECT_FALSE(s.push(Object(many, 'z', 0, 32768, false)));
    EXPECT_EQ(s.getSize(), 0);
    // A byte array has a 32-bit count.
    std::vector<nByte> bytes(40000, 3);
    EXPECT_TRUE(s.push(makeByteArrayObject(bytes.data(), 40000)));
    s.reset();
    // A scalar Object value, and a 2-d array with an empty outer dimension.
    const Object inner = makeIntObject(1);
    EXPECT_FALSE(s.push(Object(&inner, 'z', 0, true)));
    // With no rows there is no inner array on the wire to carry the element type. The reader
    // refuses the same shape in its table of refusals.
    const short emptyOuter[] = {0, 3};
    EXPECT_FALSE(s.push(Object(nullptr, 'i', 0, 2u, emptyOuter, true)));
    // A dictionary's entry that does not have the declared type.
    Dictionary<nByte, int> typed;
    // Goes through the underlying hashtable to get past the typed put. The wire states the value
    // type once, in the header, and the entries have no codes, so a string written here would be
    // read back as an int.
    typed.getHashtable().put(makeByteKeyObject(1), makeStringObject("not an int"));
    EXPECT_FALSE(s.push(ValueObject<Dictionary<nByte, int>>(typed)));
    // Covers the three refusals since the last reset.
    EXPECT_EQ(s.getSize(), 0);
}

// The buffer grows to the next power of two that holds the whole value, 512 for 300 bytes. The
// second value brings the size to 400 and causes no growth.
TEST(PhotonSerializer, GrowsOncePerValueByAPowerOfTwo) {
    Serializer s;
    std::vector<nByte> bytes(295, 1);
    ASSERT_TRUE(s.push(makeByteArrayObject(bytes.data(), 295)));  // 1 + 4 + 295 = 300 bytes
    EXPECT_EQ(s.getSize(), 300);
    EXPECT_EQ(s.getCapacity(), 512);
    ASSERT_TRUE(s.push(makeByteArrayObject(bytes.data(), 95)));  // 100 bytes still fit
    EXPECT_EQ(s.getSize(), 400);
    EXPECT_EQ(s.getCapacity(), 512);
    EXPECT_EQ(u8(Serializer().toString()), "[]");
    Serializer small;
    small.push(ValueObject<bool>(false));
    // 111 is 0x6F, the code of a bool, in decimal.
    EXPECT_EQ(u8(small.toString()), "[111, 0]");
}

namespace {
// A custom value of one to eight bytes, for the custom layouts.
class SerTestBlob : public CustomTypeBase {
public:
    nByte bytes[8] = {};
    int count = 1;
    // The cast assumes that the other value is a SerTestBlob too. Only the first count bytes are
    // compared, so what lies after them does not matter.
    bool compare(const CustomTypeBase& other) const override {
        const SerTestBlob& o = static_cast<const SerTestBlob&>(other);
        return count == o.count && std::memcmp(bytes, o.bytes, size_t(count)) == 0;
    }
    JString& toString(JString& retStr, bool) const override { return retStr.append(count); }
    // A null buffer asks for the length alone. Both calls must return the same number, or the
    // length written would not match the bytes.
    int serialize(nByte* buffer) const {
        if (buffer) std::memcpy(buffer, bytes, size_t(count));
        return count;
    }
    bool deserialize(const nByte* data, int length) {
        // Checked before the copy, because bytes has room for eight. A refused length leaves the
        // blob unchanged.
        if (length < 1 || length > 8) return false;
        std::memcpy(bytes, data, size_t(length));
        count = length;
        return true;
    }
};

// Registers the blob as custom type 9 for the lifetime of one test. The registration is static
// state that other tests share, so the destructor takes it back. Its body runs before the handler
// member is destroyed, so the registry is not left pointing at a dead handler.
struct SerCustomScope {
    CustomTypeHandlerFor<SerTestBlob> handler;
    SerCustomScope() { CustomTypeBase::registerType(9, &handler); }
    ~SerCustomScope() { CustomTypeBase::registerType(9, nullptr); }
};
}  // namespace

TEST(PhotonSerializer, CustomValues) {
    // Comes before the inner block, so the Objects of type 9 are destroyed while their handler is
    // still registered.
    SerCustomScope registered;
    {
        SerTestBlob blob;
        blob.count = 2;
        blob.bytes[0] = 0xAB, blob.bytes[1] = 0xCD;
        const Object one(&blob, 'c', 9, true);
        // Code 63, type number 09, a 16-bit length of 2, then the bytes.
        EXPECT_EQ(serHex(serPushed(one)), "63 09 00 02 AB CD");
        SerTestBlob two[2];
        two[1].bytes[0] = 5;
        const Object array(two, 'c', 9, 2, true);
        // An array names the custom type once, 63 09, and then gives each element its own length:
        // 00 01 00 for the default blob and 00 01 05 for the second. Elements may therefore differ
        // in size.
        EXPECT_EQ(serHex(serPushed(array)), "79 00 02 63 09 00 01 00 00 01 05");
        for (const Object* v : {&one, &array}) {
            Object back;
            ASSERT_TRUE(serRead(serPushed(*v), back));
            EXPECT_TRUE(back == *v) << u8(back.toString(true));
        }
        // Bytes the handler does not take fail the value.
        Object target = makeIntObject(1);
        // A length of 0 reaches deserialize, which refuses it. With a registered handler that
        // fails the read, whereas an unregistered type is skipped and read as null.
        EXPECT_FALSE(serRead(serFromHex("63 09 00 00"), target));
        EXPECT_EQ(target.intValue(), 1);
        // All nine bytes are there, so the refusal comes from the handler's limit of eight and not
        // from the end of the data.
        EXPECT_FALSE(serRead(serFromHex("79 00 01 63 09 00 09 01 02 03 04 05 06 07 08 09"), target));
    }
}

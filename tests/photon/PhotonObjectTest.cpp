// The networking client's variant values: Object, ValueObject, KeyObject and the custom-type registry.
#include <gtest/gtest.h>

#include "Common.h"
#include "PhotonTestSupport.h"

using namespace ExitGames::Common;
using PhotonTest::u8;

// A null data pointer with a count above 0 collapses to the null value: type '*' with 0
// dimensions, whatever type was passed. A count of 0 is the exception: with the same null pointer
// it gives a real empty array that keeps type 'i' and 1 dimension, and prints as "[]".
TEST(PhotonObject, NullRuleAndEmptyArrays) {
    const Object nullInts(nullptr, 'i', 0, 3, false);
    EXPECT_EQ(nullInts.getType(), '*');
    EXPECT_EQ(nullInts.getDimensions(), 0u);
    const Object empty(nullptr, 'i', 0, 0, true);
    EXPECT_EQ(empty.getType(), 'i');
    EXPECT_EQ(empty.getDimensions(), 1u);
    EXPECT_EQ(u8(empty.toString()), "[]");
    const Object scalarNull(nullptr, 'i', 0, true);
    EXPECT_TRUE(scalarNull.isNull());
    const short sizes[] = {2, 2};
    const Object multiNull(nullptr, 'i', 0, 2u, sizes, true);
    EXPECT_TRUE(multiNull.isNull());
    // Data and sizes are both null while the dimension count says 2, so the constructor has to
    // settle on null without reading a size. The cast gives the null the pointer type that the
    // multi-dimensional constructor takes.
    const Object noSizes(nullptr, 'i', 0, 2u, static_cast<const short*>(nullptr), true);
    EXPECT_TRUE(noSizes.isNull());
}

// One row of the text table. The value is held as a plain Object, so a ValueObject put here is
// copied down to its base; the text must then come from the type data the base carries, not from
// the derived class.
struct TextCase {
    const char* name;
    Object value;
    bool withTypes;
    const char* text;
};

TEST(PhotonObject, TextFormsTable) {
    const int ints[] = {1, 2, 3};
    const int row0[] = {1, 2};
    const int row1[] = {3, 4};
    // A two-dimensional payload is an array of row pointers rather than one flat block, and sizes
    // gives the length of each dimension.
    const void* rows[] = {row0, row1};
    const short sizes[] = {2, 2};
    Hashtable table;
    table.put(5, JString("abc"));
    // With types on, an array carries its prefix once, before the outer bracket, even in two
    // dimensions, while a Hashtable prefixes each key and value on its own. Strings keep their
    // quotes in both forms; null prints as NULL, with "(NULL)" added when typed.
    const TextCase cases[] = {
        {"int array typed", Object(ints, 'i', 0, 3, true), true, "(int)[1, 2, 3]"},
        {"string typed", ValueObject<JString>(JString("abc")), true, "(JString)\"abc\""},
        {"null untyped", Object(), false, "NULL"},
        {"null typed", Object(), true, "(NULL)NULL"},
        {"2-d ints", Object(rows, 'i', 0, 2u, sizes, true), false, "[[1, 2], [3, 4]]"},
        {"2-d ints typed", Object(rows, 'i', 0, 2u, sizes, true), true, "(int)[[1, 2], [3, 4]]"},
        {"float", ValueObject<float>(0.5f), false, "0.500000"},
        {"bool", ValueObject<bool>(true), true, "(bool)true"},
        {"short", ValueObject<int16_t>(int16_t(-3)), true, "(short)-3"},
        {"longlong", ValueObject<long long>(-4ll), true, "(longlong)-4"},
        {"byte", ValueObject<nByte>(nByte(200)), true, "(uchar)200"},
        {"byte array", makeByteArrayObject(reinterpret_cast<const nByte*>("\x01\x02"), 2), false, "[1, 2]"},
        {"hashtable typed", ValueObject<Hashtable>(table), true, "(Hashtable){(int)5=(JString)\"abc\"}"},
        {"hashtable untyped", ValueObject<Hashtable>(table), false, "{5=\"abc\"}"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(u8(c.value.toString(c.withTypes)), c.text) << c.name;
}

TEST(PhotonObject, CopiesAreDeep) {
    Hashtable h;
    h.put(1, 2);
    const Object first = ValueObject<Hashtable>(h);
    Object second = first;
    // getData() hands out a const view, so the cast is what lets the test write into second's
    // table in place. If the copy had shared its payload, this put would also raise first's size
    // from 1 to 2.
    Hashtable* inner = const_cast<Hashtable*>(static_cast<const Hashtable*>(second.getData()));
    inner->put(3, 4);
    EXPECT_EQ(static_cast<const Hashtable*>(first.getData())->getSize(), 1u);
    EXPECT_EQ(static_cast<const Hashtable*>(second.getData())->getSize(), 2u);
    EXPECT_TRUE(first != second);
    // Assignment must replace second's two-entry table with a copy of first's one-entry table;
    // equality then holds by content.
    second = first;
    EXPECT_TRUE(first == second);
}

// A ValueObject takes a value from an Object only when the types match. On a mismatch the old
// value and the old type both stay, and no error is raised: i is still 5 after being assigned a
// string.
TEST(PhotonObject, TypedAssignmentKeepsItsTypeTable) {
    ValueObject<int> i(5);
    i = makeStringObject("x");
    EXPECT_EQ(i.getDataCopy(), 5);
    ValueObject<bool> b(true);
    b = makeStringObject("x");
    EXPECT_TRUE(b.getDataCopy());
    // The braces matter: with parentheses the line would declare a function named t instead of a
    // variable.
    ValueObject<Hashtable> t{Hashtable()};
    t = makeIntObject(3);
    EXPECT_EQ(t.getType(), 'h');
    i = makeIntObject(9);
    EXPECT_EQ(i.getDataCopy(), 9);
    // Both references name i itself, so the read through base shows what the assignment through
    // asObject left behind: the 9 stored just before, not a string.
    const Object& base = i;
    Object& asObject = i;
    asObject = makeStringObject("y");  // through the virtual slot: still typed
    EXPECT_EQ(base.intValue(), 9);
}

struct EqualityCase {
    const char* name;
    Object a;
    Object b;
    bool equal;
};

TEST(PhotonObject, EqualityTable) {
    const int ab[] = {1, 2};
    const int abc[] = {1, 2, 3};
    // The same number as the int 5 but in a 16-bit type, to show that equality includes the type
    // and does not convert between number widths.
    const int16_t five16 = 5;
    Hashtable withNull;
    withNull.put(1);
    withNull.put(2, 3);
    // Arrays must agree in type and length as well as content, so {1, 2} is not equal to {1, 2,
    // 3}. Two empty int arrays are equal even when one was built from a null pointer and the other
    // from a real one, but an empty array never equals null.
    const EqualityCase cases[] = {
        {"int 5 vs short 5", makeIntObject(5), Object(&five16, 'k', 0, true), false},
        {"int 5 vs int 5", makeIntObject(5), makeIntObject(5), true},
        {"prefix arrays", Object(ab, 'i', 0, 2, true), Object(abc, 'i', 0, 3, true), false},
        {"two nulls", Object(), Object(), true},
        {"two empty int arrays", Object(nullptr, 'i', 0, 0, true), Object(abc, 'i', 0, 0, true), true},
        {"empty int vs empty short", Object(nullptr, 'i', 0, 0, true), Object(nullptr, 'k', 0, 0, true), false},
        {"null vs empty array", Object(), Object(nullptr, 'i', 0, 0, true), false},
        {"table holding a null vs its copy", ValueObject<Hashtable>(withNull), ValueObject<Hashtable>(Hashtable(withNull)), true},
        {"strings", makeStringObject("a"), makeStringObject("a"), true},
        {"strings differ", makeStringObject("a"), makeStringObject("b"), false},
    };
    for (const EqualityCase& c : cases) {
        // Both operators are checked on each row, so a change to one that leaves the other behind
        // is caught.
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
    }
    const Object self;
    EXPECT_TRUE(self == self);
}

TEST(PhotonObject, AccessorsAndConveniences) {
    const Object i = makeIntObject(42);
    EXPECT_EQ(i.intValue(), 42);
    EXPECT_EQ(*static_cast<const int*>(i.getData()), 42);
    EXPECT_EQ(makeStringObject("s").stringValue().length(), 1u);
    // Asking a value of another type for its string gives an empty string, not the number as text.
    EXPECT_EQ(i.stringValue().length(), 0u);
    const nByte bytes[] = {9, 8, 7};
    Object arr = makeByteArrayObject(bytes, 3);
    bytes[0] == 9 ? void() : void();
    EXPECT_EQ(arr.byteArraySize(), 3);
    EXPECT_EQ(arr.byteArrayData()[2], 7);
    // On the Object base, getDataAddress() gives the address of the payload pointer, so for an
    // array one dereference yields the same pointer as byteArrayData().
    EXPECT_EQ(*static_cast<const nByte* const*>(arr.getDataAddress()), arr.byteArrayData());
    EXPECT_EQ(makeByteKeyObject(3).getType(), 'b');
    EXPECT_EQ(makeStringKeyObject("k").getType(), 's');
    const JString strs[] = {JString("a"), JString("b")};
    const ValueObject<const JString*> sa(strs, 2);
    EXPECT_EQ(u8(sa.toString(true)), "(JString)[\"a\", \"b\"]");
    // On the typed array, getDataAddress() can be indexed directly and reaches the elements,
    // unlike the call on the base above.
    EXPECT_EQ(sa.getDataAddress()[1], JString("b"));
    const bool flags[] = {true, false};
    EXPECT_EQ(u8(ValueObject<const bool*>(flags, 2).toString()), "[true, false]");
}

TEST(PhotonObject, ObjectArraysAndDictionaries) {
    Object items[2] = {makeIntObject(1), makeStringObject("x")};
    // An array of Objects prints its own "(Object)" prefix and then a prefix for each element,
    // since the elements may differ in type.
    const Object arr(items, 'z', 0, 2, true);
    EXPECT_EQ(u8(arr.toString(true)), "(Object)[(int)1, (JString)\"x\"]");
    Dictionary<nByte, Object> d;
    d.put(1, makeIntObject(7));
    const ValueObject<Dictionary<nByte, Object>> dv(d);
    EXPECT_EQ(u8(dv.payloadTypeToString()), "(Dictionary<uchar, Object>)");
    EXPECT_EQ(u8(dv.toString()), "{1=7}");
    const Object copy = dv;
    EXPECT_TRUE(copy == dv);
    // The first dictionary is left empty on purpose: it must print as {} and survive the copy,
    // next to a neighbour that holds an entry.
    Dictionary<nByte, Object> dicts[2];
    dicts[1].put(2, makeIntObject(3));
    const Object da(dicts, 'D', 0, 2, true);
    EXPECT_EQ(u8(da.toString()), "[{}, {2=3}]");
    EXPECT_TRUE(Object(da) == da);
}

TEST(PhotonCustomType, UnregisteredCodeGivesNullAndLogs) {
    PhotonTest::CommonLogScope log;
    // The payload only supplies a non-null pointer, so the null result below comes from the
    // unregistered code 42 and not from the null-pointer rule. The log scope has to exist before
    // the Object, because building it writes the message.
    const int payload = 0;
    const Object c(&payload, 'c', 42, true);
    EXPECT_TRUE(c.isNull());
    ASSERT_FALSE(log.capture.lines.empty());
    EXPECT_NE(log.capture.lines.back().second.find("Custom type 42 is not registered!!!"), std::string::npos);
    EXPECT_EQ(log.capture.lines.back().first, DebugLevel::ERRORS);
    EXPECT_EQ(CustomTypeBase::checkType(42), nullptr);
}

namespace {
class PhotonTestPoint : public CustomTypeBase {
public:
    int x = 0;
    // The cast is unchecked, so other must really be a PhotonTestPoint; comparing values of
    // different custom types here would be undefined.
    bool compare(const CustomTypeBase& other) const override { return x == static_cast<const PhotonTestPoint&>(other).x; }
    JString& toString(JString& retStr, bool) const override { return retStr.append(x); }
    // A null buffer asks for the size alone, so a caller can measure before it writes. Only the
    // low 8 bits of x are stored: 300 would come back as 44.
    int serialize(nByte* buffer) const {
        if (buffer) buffer[0] = nByte(x);
        return 1;
    }
    // Accepts exactly one byte and leaves x untouched on any other length. A value read back is
    // always from 0 to 255.
    bool deserialize(const nByte* data, int length) {
        if (length != 1) return false;
        x = data[0];
        return true;
    }
};
}  // namespace

TEST(PhotonCustomType, RegisteredTypeCopiesComparesAndPrints) {
    // registerType() is given the handler's address, so the handler needs a lifetime longer than
    // its registration; static storage provides that.
    static const CustomTypeHandlerFor<PhotonTestPoint> handler;
    CustomTypeBase::registerType(7, &handler);
    {
    PhotonTestPoint p;
    p.x = 12;
    const Object a(&p, 'c', 7, true);
    ASSERT_EQ(a.getType(), 'c');
    EXPECT_EQ(a.getCustomType(), 7);
    // Copying, comparing and printing a custom value go through the type registered under code 7,
    // so the registration has to come before the first Object of that code.
    const Object b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(u8(a.toString()), "12");
    EXPECT_EQ(u8(a.payloadTypeToString()), "(PhotonTestPoint)");
    PhotonTestPoint two[2];
    two[1].x = 3;
    EXPECT_EQ(u8(Object(two, 'c', 7, 2, true).toString()), "[0, 3]");
    }
    // Values of the type are gone before its handler is.
    CustomTypeBase::registerType(7, nullptr);
}

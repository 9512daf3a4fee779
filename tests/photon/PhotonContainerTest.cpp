// The networking client's containers: JVector, Hashtable, DictionaryBase and Dictionary.
#include <gtest/gtest.h>

#include "Common.h"
#include "PhotonTestSupport.h"

using namespace ExitGames::Common;
using PhotonTest::u8;

TEST(PhotonJVector, GrowsByItsIncrement) {
    // Starts at capacity 1 and grows by 10 when full: the second element takes it to 11, which the
    // eleventh fills exactly, and the twelfth takes it to 21.
    JVector<int> v(1, 10);
    for (int i = 0; i < 11; ++i) v.addElement(i);
    EXPECT_EQ(v.getCapacity(), 11u);
    EXPECT_EQ(v.getSize(), 11u);
    v.addElement(11);
    EXPECT_EQ(v.getCapacity(), 21u);
    // The default vector starts at 40 and also grows by 10, so the 41st element gives 50, not a
    // doubled 80.
    JVector<JString> s;
    EXPECT_EQ(s.getCapacity(), 40u);
    for (int i = 0; i < 41; ++i) s.addElement(JString("x"));
    EXPECT_EQ(s.getCapacity(), 50u);
    Hashtable h;
    for (int i = 0; i < 41; ++i) h.put(i, i);
    // The vector of keys that a Hashtable hands out follows the same growth: 41 keys, capacity 50.
    EXPECT_EQ(h.getKeys().getCapacity(), 50u);
}

TEST(PhotonJVector, OutOfRangeLogsAndYieldsADefault) {
    PhotonTest::CommonLogScope log;
    JVector<JString> v;
    v.addElement(JString("a"));
    EXPECT_EQ(v.getElementAt(1).length(), 0u);
    // An index past the end yields a reference to something that is no element. What is written
    // there is lost: the next bad read is empty again and the vector keeps its one element.
    v.getElementAt(5) = JString("written elsewhere");
    EXPECT_EQ(v.getElementAt(7).length(), 0u);
    v.setElementAt(JString("b"), 3);
    EXPECT_EQ(v.getSize(), 1u);
    EXPECT_EQ(u8(v[0]), "a");
    EXPECT_FALSE(v.removeElementAt(1));
    // One line for each bad access: the reads at 1, 5 and 7, the write at 3 and the removal at 1.
    // The valid v[0] logs nothing.
    ASSERT_EQ(log.capture.lines.size(), 5u);
    EXPECT_NE(log.capture.lines[0].second.find("JVector: Index Out Of Bounds"), std::string::npos);
    EXPECT_NE(log.capture.lines[0].second.find("JVector<ExitGames::Common::JString>::verifyIndex"), std::string::npos);
    EXPECT_EQ(log.capture.lines[0].first, DebugLevel::ERRORS);
    JVector<int> ints;
    EXPECT_EQ(ints[0], 0);
    JVector<Object> objects;
    EXPECT_TRUE(objects.getElementAt(3).isNull());
}

TEST(PhotonJVector, CopyRemoveInsertAndText) {
    JVector<int> v(2, 3);
    v.addElement(1);
    v.addElement(3);
    // The value comes first, then the index: 2 goes between 1 and 3. The vector is full at two
    // elements, so this insertion has to enlarge it as well.
    v.insertElementAt(2, 1);
    EXPECT_EQ(u8(v.toString()), "[1, 2, 3]");
    JVector<int> c(v);
    EXPECT_TRUE(c == v);
    EXPECT_EQ(c.getIndexOf(3), 2);
    // removeElement takes a value, not an index: the 2 at index 1 goes, while the 3 at index 2
    // stays.
    EXPECT_TRUE(c.removeElement(2));
    EXPECT_FALSE(c.contains(2));
    c.removeAllElements();
    EXPECT_EQ(c.getSize(), 0u);
    // Emptying drops the elements but keeps the capacity, which the copy took over from v.
    EXPECT_EQ(c.getCapacity(), v.getCapacity());
    c = v;
    EXPECT_EQ(u8(c.toString()), "[1, 2, 3]");
    JVector<nByte> bytes;
    bytes.addElement(200);
    // Bytes print as numbers, not as characters.
    EXPECT_EQ(u8(bytes.toString()), "[200]");
    JVector<JString> strings;
    strings.addElement(JString("q"));
    EXPECT_EQ(u8(strings.toString()), "[\"q\"]");
    JVector<Object> objs;
    objs.addElement(makeIntObject(4));
    EXPECT_EQ(u8(objs.toString(true)), "[(int)4]");
}

TEST(PhotonHashtable, PutReplaceAndKeyTypes) {
    Hashtable h;
    h.put(1, JString("a"));
    h.put(1, JString("b"));
    EXPECT_EQ(h.getSize(), 1u);
    EXPECT_EQ(u8(h.getValue(1)->stringValue()), "b");
    // The key's type is part of its identity: a 16-bit 1 and an int 1 are two entries.
    h.put(int16_t(1), JString("c"));
    EXPECT_EQ(h.getSize(), 2u);
    // A null key is ignored, so the size stays 2.
    h.put(Object(), makeIntObject(1));
    EXPECT_EQ(h.getSize(), 2u);
    EXPECT_EQ(h.getValue(99), nullptr);
    Hashtable other;
    other.put(1, JString("z"));
    other.put(7, 8);
    // Key 1 exists and takes the new value, key 7 is added: 2 + 1 = 3 entries.
    h.putAll(other);
    EXPECT_EQ(h.getSize(), 3u);
    EXPECT_EQ(u8(h.getValue(1)->stringValue()), "z");
    EXPECT_TRUE(h.remove(makeIntObject(7)));
    EXPECT_EQ(h.getSize(), 2u);
}

TEST(PhotonHashtable, EqualsReorderedCopyAndPrints) {
    Hashtable a;
    a.put(1, true);
    a.put(JString("k"), 2.5);
    a.put(3);
    Hashtable b;
    b.put(3);
    b.put(JString("k"), 2.5);
    b.put(1, true);
    // The same entries were put in reverse order, so equality must not depend on insertion order.
    // The changed value under key 1 below shows that values count too, not just keys.
    EXPECT_TRUE(a == b);
    b.put(1, false);
    EXPECT_FALSE(a == b);
    Hashtable one;
    one.put(1, true);
    EXPECT_EQ(u8(one.toString()), "{1=true}");
    EXPECT_EQ(u8(one.toString(true)), "{(int)1=(bool)true}");
    const Hashtable deep = a;
    EXPECT_TRUE(ValueObject<Hashtable>(a) == ValueObject<Hashtable>(deep));
}

TEST(PhotonDictionary, TypeInformationAndText) {
    Dictionary<nByte, Object> params;
    EXPECT_EQ(u8(params.typeToString()), "(Dictionary<uchar, Object>)");
    EXPECT_EQ(params.getKeyTypes()[0], 'b');
    EXPECT_EQ(params.getValueTypes()[0], 'z');
    // Dimension 0 means a plain value; an array such as int* further down has dimension 1.
    EXPECT_EQ(params.getValueDimensions()[0], 0u);
    EXPECT_EQ(u8(params.toString()), "{}");
    Dictionary<nByte, Object> other;
    EXPECT_TRUE(params == other);
    params.put(1, makeIntObject(7));
    // Unlike a Hashtable, the entries carry no type prefix even when types are asked for.
    EXPECT_EQ(u8(params.toString(true)), "{1=7}");
    EXPECT_EQ(params.getValue(1)->intValue(), 7);
    EXPECT_EQ(params.getValue(2), nullptr);
    EXPECT_FALSE(params == other);
    Dictionary<JString, Dictionary<nByte, int*>> nested;
    EXPECT_EQ(nested.getLevels(), 2u);
    EXPECT_EQ(u8(nested.typeToString()), "(Dictionary<JString, Dictionary<uchar, int*>>)");
    Dictionary<JString, int> scores;
    scores.put(JString("a"), 3);
    EXPECT_EQ(*scores.getValue(JString("a")), 3);
    EXPECT_EQ(u8(Dictionary<Object, Object>().typeToString()), "(Dictionary<Object, Object>)");
}

TEST(PhotonDictionary, BaseCopiesTypeInformation) {
    // The three arrays run in parallel, one entry per nesting level, outermost first. Level 0 maps
    // 's' to 'D', a nested dictionary; level 1 maps 'D' to 'i' with dimension 1, printed as int*.
    const nByte keys[] = {'s', 'D'};
    const nByte values[] = {'D', 'i'};
    const unsigned dims[] = {0, 1};
    DictionaryBase base(keys, values, dims, 2);
    EXPECT_EQ(u8(base.typeToString()), "(Dictionary<JString, Dictionary<Dictionary, int*>>)");
    DictionaryBase copy(base);
    EXPECT_EQ(u8(copy.typeToString()), u8(base.typeToString()));
    Dictionary<nByte, Object> typed;
    typed.put(4, makeStringObject("v"));
    DictionaryBase fromTyped(typed);
    EXPECT_EQ(u8(fromTyped.typeToString()), "(Dictionary<uchar, Object>)");
    // Building the base from a typed dictionary carries over the entries as well as the types.
    EXPECT_TRUE(fromTyped.equals(typed));
    DictionaryBase* arr = typed.copyArray(1);
    EXPECT_EQ(u8(arr[0].typeToString()), "(Dictionary<uchar, Object>)");
    // copyArray hands its array to the caller, who must release it through MemoryManagement.
    MemoryManagement::deallocateArray(arr);
    EXPECT_EQ(u8(JString(typeCodeName('q'))), "unknown type");
}

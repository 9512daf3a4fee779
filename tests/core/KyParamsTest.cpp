/*
 * Fills parameter packs and reads them back in order through an accessor. A record is a four-byte
 * type tag followed directly by its value, without padding, and a pack holds at most 256 bytes.
 * The accessor moves on only when the asked type matches the next tag, so reads must follow the
 * order of the adds.
 */
#include "KyParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A type of -1 marks the end of the pack. Reads there return zero values, and the string is empty,
// not null.
TEST(KyParams, EmptyPackReadsZeroValues) {
    KyParams p;
    KyParams::KyAccessor a(p);
    EXPECT_EQ(a.peekType(), -1);
    EXPECT_TRUE(a.verifyNextType(-1));
    EXPECT_EQ(a.getInt(), 0);
    EXPECT_EQ(a.getFloat(), 0.0f);
    EXPECT_FALSE(a.getBool());
    EXPECT_STREQ(a.getString(), "");
    EXPECT_EQ(a.getPointer(), nullptr);
    EXPECT_EQ(a.getEntity(), nullptr);
    EXPECT_EQ(a.getAsset(), nullptr);
}

TEST(KyParams, PackedUnalignedRecordsAndMismatches) {
    KyParams p;
    p.addInt(-7);
    p.addBool(true);
    p.addFloat(2.5f);
    p.addString("boat");
    KyVector3 v;
    v.x = 1;
    v.y = 2;
    v.z = 3;
    p.addVector3(v);
    p.addColor(KyColor{1, 2, 3, 4});
    int32_t tag;
    // The int takes 8 bytes and the bool 5, so the float's tag starts at the odd offset 13 and is
    // copied out bytewise.
    std::memcpy(&tag, p.getData() + 13, 4);  // 4 + 4, then 4 + 1
    EXPECT_EQ(tag, KyParams::kFloat);

    KyParams::KyAccessor a(p);
    EXPECT_EQ(a.getFloat(), 0.0f);  // mismatch: no move
    EXPECT_EQ(a.getInt(), -7);
    EXPECT_TRUE(a.getBool());
    EXPECT_EQ(a.getFloat(), 2.5f);
    EXPECT_STREQ(a.getString(), "boat");
    KyVector3 r = a.getVector3();
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.z, 3);
    KyColor c = a.getColor();
    EXPECT_EQ(c.a, 4);
    EXPECT_EQ(a.peekType(), -1);
}

TEST(KyParams, RecordsPastTheLimitAreDroppedWhole) {
    KyParams p;
    // 62 ints = 248 bytes, then a float at 248 fits exactly to 256? 248+8=256.
    for (int i = 0; i < 31; ++i) p.addInt(i);  // 248 bytes
    EXPECT_EQ(p.getSize(), 248);
    // Only 8 bytes are left, so the string is dropped, not cut short; the smaller bool still fits
    // afterwards: 248 + 5 = 253.
    p.addString("too long for the rest");
    EXPECT_EQ(p.getSize(), 248);
    p.addBool(true);  // 253
    EXPECT_EQ(p.getSize(), 253);
    p.addInt(1);  // 253 + 8 > 256
    EXPECT_EQ(p.getSize(), 253);

    KyParams q;
    for (int i = 0; i < 31; ++i) q.addInt(i);
    q.addBool(false);                 // 253
    q.addBool(false);                 // 258 > 256: dropped
    EXPECT_EQ(q.getSize(), 253);
    KyParams r;
    for (int i = 0; i < 30; ++i) r.addInt(i);
    r.addFloat(1.0f);  // 248
    r.addUnsigned(3);  // 256 exactly
    EXPECT_EQ(r.getSize(), 256);
    r.addBool(true);
    EXPECT_EQ(r.getSize(), 256);

    KyParams s;
    s.addString(std::string(300, 'x').c_str());
    EXPECT_EQ(s.getSize(), 0);
    // A null entity is still a record, and peekType is what tells it from the end of the pack.
    s.addEntity(nullptr);
    KyParams::KyAccessor a(s);
    EXPECT_EQ(a.peekType(), KyParams::kEntity);
    EXPECT_EQ(a.getEntity(), nullptr);
    EXPECT_EQ(a.peekType(), -1);
}

TEST(KyParams, Declarations) {
    KyParamDecl none(0);
    EXPECT_EQ(none.count, 0);
    // The first argument is the number of types that follow.
    KyParamDecl full(8, KyParams::kInt, KyParams::kFloat, KyParams::kBool, KyParams::kString, KyParams::kColor,
                     KyParams::kVector2, KyParams::kVector3, KyParams::kEntity);
    EXPECT_EQ(full.count, 8);
    EXPECT_EQ(full.types[7], KyParams::kEntity);
}

/*
 * Checks the conversions between JSON containers and the engine's value types: colors, vectors,
 * rectangles, matrices, boxes, byte arrays and texture option names. Most tests parse a short
 * literal and read it into a value that already holds something, so they show both the result flag
 * and what a failed read leaves behind. Writing is checked by reading the container back or by
 * looking at the kinds it stores.
 */
#include "KyAabb.h"
#include "KyColor.h"
#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyMatrix.h"
#include "KyParseJson.h"
#include "KyRect.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <gtest/gtest.h>

namespace {

}  // namespace

TEST(KyDataUtil, Colors) {
    KyColor c{0, 0, 9, 77};
    // 300 does not fit in a byte and wraps to 300 - 256 = 44 instead of failing. Alpha is
    // optional: without "A" the read succeeds and the old 77 stays.
    EXPECT_TRUE(KyDataUtil::getValue(parse("{\"R\": 300, \"G\": 0, \"B\": 0}"), c));
    EXPECT_EQ(c.r, 44);
    EXPECT_EQ(c.a, 77);
    KyColor d{5, 6, 7, 8};
    // A missing "B" makes the read fail, but members that were found are already written: green
    // becomes 2 while blue keeps 7. Callers must not take false to mean that the target is
    // untouched.
    EXPECT_FALSE(KyDataUtil::getValue(parse("{\"R\": 1, \"G\": 2}"), d));
    EXPECT_EQ(d.g, 2);
    EXPECT_EQ(d.b, 7);
    KyJsonContainer out;
    KyDataUtil::putValue(out, KyColor{1, 2, 3, 255});
    KyColor e;
    EXPECT_TRUE(KyDataUtil::getValue(out, e));
    EXPECT_EQ(e.a, 255);
    EXPECT_EQ(out["A"].getType(), KyJsonContainer::kInt);
}

TEST(KyDataUtil, VectorsAndShapes) {
    KyVector3 v;
    EXPECT_TRUE(KyDataUtil::getValue(parse("[1, 2, 3]"), v));
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_TRUE(KyDataUtil::getValue(parse("{\"X\": 4, \"Y\": 5, \"Z\": 6}"), v));
    EXPECT_EQ(v.x, 4.0f);
    // The vector holds (4, 5, 6) at this point. The short array fails after its elements are
    // stored, leaving 1 in x and the old 6 in z.
    EXPECT_FALSE(KyDataUtil::getValue(parse("[1, 2]"), v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.z, 6.0f);
    KyVector2 v2;
    EXPECT_TRUE(KyDataUtil::getValue(parse("[7, 8]"), v2));
    KyVector4 v4;
    EXPECT_TRUE(KyDataUtil::getValue(parse("{\"X\": 1, \"Y\": 2, \"Z\": 3, \"W\": 4.5}"), v4));
    EXPECT_EQ(v4.w, 4.5f);

    KyJsonContainer out;
    KyDataUtil::putValue(out, KyVector3(1, 2, 3));
    EXPECT_EQ(out.getType(), KyJsonContainer::kObject);
    EXPECT_EQ(out["Z"].getType(), KyJsonContainer::kFloat);

    KyRect r;
    EXPECT_TRUE(KyDataUtil::getValue(parse("{\"X\": 1, \"Y\": 2, \"W\": 3, \"H\": 4}"), r));
    EXPECT_FALSE(KyDataUtil::getValue(parse("{\"X\": 1, \"Y\": 2, \"W\": 3}"), r));
    KyJsonContainer rect;
    KyDataUtil::putValue(rect, KyRect(1, 2, 3, 4));
    KyRect back;
    EXPECT_TRUE(KyDataUtil::getValue(rect, back));
    EXPECT_TRUE(back == KyRect(1, 2, 3, 4));

    KyMatrix m;
    // Each row may be an array or an object with named members, and both forms can be mixed in one
    // matrix. Y fills row 1 and T fills row 3.
    EXPECT_TRUE(KyDataUtil::getValue(
        parse("{\"X\": [0,1,0,0], \"Y\": [-1,0,0,0], \"Z\": [0,0,1,0], \"T\": {\"X\":5,\"Y\":6,\"Z\":7,\"W\":1}}"), m));
    EXPECT_EQ(m.m[1][0], -1.0f);
    EXPECT_EQ(m.m[3][2], 7.0f);
    KyMatrix partial;
    // Only row 0 is present, so the read fails with that row written, and row 1 keeps the diagonal
    // 1 from the default matrix.
    EXPECT_FALSE(KyDataUtil::getValue(parse("{\"X\": [2,0,0,0]}"), partial));
    EXPECT_EQ(partial.m[0][0], 2.0f);
    EXPECT_EQ(partial.m[1][1], 1.0f);

    KyAabb box;
    EXPECT_TRUE(KyDataUtil::getValue(parse("{\"Min\": [-1,-1,-1], \"Max\": {\"X\":1,\"Y\":2,\"Z\":3}}"), box));
    EXPECT_EQ(box.max.y, 2.0f);
}

TEST(KyDataUtil, BytesAndLookups) {
    KyArray<uint8_t> bytes;
    bytes.push_back(9);
    KyJsonContainer c;
    KyDataUtil::putValue(c, bytes);
    KyArray<uint8_t> back;
    EXPECT_TRUE(KyDataUtil::getValue(c, back));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], 9);
    EXPECT_FALSE(KyDataUtil::getValue(parse("5"), back));

    KyJsonContainer list = parse("[{\"Name\": 1}, {\"Name\": \"b\"}, {\"Name\": \"bb\"}]");
    // Addresses are compared because the lookup returns a reference to the element itself. The
    // whole name has to match: "bb" passes over "b", and a miss returns the shared null container.
    EXPECT_EQ(&KyDataUtil::findArrayMember(list, "Name", "bb"), &list[2]);
    EXPECT_EQ(&KyDataUtil::findArrayMember(list, std::string("Name"), std::string("")), &list[0]);
    EXPECT_EQ(&KyDataUtil::findArrayMember(list, "Name", "c"), &KyJsonContainer::null);
    EXPECT_EQ(&KyDataUtil::findArrayMember(parse("{}"), "Name", ""), &KyJsonContainer::null);
}

TEST(KyDataUtil, TextureOptions) {
    KyTextureMipFilter mip = kTextureMipNone;
    EXPECT_TRUE(KyDataUtil::getValue(parse("\"LINEAR\""), mip));
    EXPECT_EQ(mip, kTextureMipLinear);
    // Names are case-sensitive and a number is not accepted in their place. Both failures leave
    // the earlier kTextureMipLinear as it was.
    EXPECT_FALSE(KyDataUtil::getValue(parse("\"linear\""), mip));
    EXPECT_FALSE(KyDataUtil::getValue(parse("2"), mip));
    EXPECT_EQ(mip, kTextureMipLinear);
    KyTextureFormatOgles ogles = kTextureFormatOgles32Bit;
    EXPECT_TRUE(KyDataUtil::getValue(parse("\"ETC1/DXT5\""), ogles));
    EXPECT_EQ(ogles, kTextureFormatOglesEtc1Dxt5);
    KyTextureType type = kTextureTypeDefault;
    EXPECT_TRUE(KyDataUtil::getValue(parse("\"SDF\""), type));
    EXPECT_EQ(type, kTextureTypeSdf);
}

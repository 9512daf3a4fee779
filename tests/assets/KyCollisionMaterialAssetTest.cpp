// Collision material asset: defaults for missing or mistyped properties and
// the baked record read back by load.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyCollisionMaterialAsset.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <gtest/gtest.h>

namespace {

// Bakes the JSON text and loads the result into asset, so a test covers both directions at once.
// The last expectation demands that load consumes the record to its final byte, which catches a
// field that one side writes and the other doesn't read. When bytes is given, it receives a copy
// of the record for size and truncation tests.
void bakeCollisionMaterial(const char* text, KyCollisionMaterialAsset& asset, KyArray<uint8_t>* bytes = nullptr) {
    KyJsonContainer data;
    KyJsonReader r;
    EXPECT_TRUE(r.loadFromString(data, text)) << r.getErrorText();
    KyAssetBakeParams params("Steam", "", "");
    EXPECT_TRUE(KyCollisionMaterialAsset::bake(data, params));
    if (bytes) *bytes = params.output;
    KyBinaryDataReader reader(params.output.begin(), params.output.size());
    EXPECT_TRUE(asset.load(reader));
    EXPECT_EQ(reader.remaining(), 0);
}

TEST(KyCollisionMaterialAsset, MissingOrMistypedPropertiesBakeTheDefaults) {
    KyArray<uint8_t> bytes;
    // The second text gives three properties a value of the wrong type and leaves out the two
    // shadow flags, so both routes to a default are covered.
    for (const char* text : {"{}", R"({"Surface Type": 3, "Hard Edge Threshold": "steep", "Corona Collision": "yes"})"}) {
        KyCollisionMaterialAsset a;
        bakeCollisionMaterial(text, a, &bytes);
        EXPECT_EQ(a.getSurfaceType(), "<none>") << text;
        EXPECT_EQ(a.getHardEdgeThreshold(), 60.0f);
        EXPECT_FALSE(a.getCoronaCollision());
        EXPECT_FALSE(a.getReceiveShadows());
        EXPECT_FALSE(a.getIgnoreBakedShadows());
        EXPECT_EQ(bytes.size(), 7 + 1 + 4 + 2);  // name and zero, corona, float, two flags
    }
}

TEST(KyCollisionMaterialAsset, ValuesRoundTripInTheirOrder) {
    KyCollisionMaterialAsset a;
    bakeCollisionMaterial(R"({"Surface Type": "Rock", "Hard Edge Threshold": 30.5, "Corona Collision": true,
            "Receive Shadows": false, "Ignore Baked Shadows": true})",
                          a);
    EXPECT_EQ(a.getSurfaceType(), "Rock");
    EXPECT_EQ(a.getHardEdgeThreshold(), 30.5f);
    EXPECT_TRUE(a.getCoronaCollision());
    EXPECT_FALSE(a.getReceiveShadows());
    EXPECT_TRUE(a.getIgnoreBakedShadows());
}

TEST(KyCollisionMaterialAsset, UnterminatedOrShortDataLoadsNothing) {
    KyArray<uint8_t> bytes;
    KyCollisionMaterialAsset baked;
    bakeCollisionMaterial(R"({"Surface Type": "Sand"})", baked, &bytes);
    // The "Sand" record has 4 + 1 + 1 + 4 + 2 = 12 bytes. The cuts leave nothing, the name without
    // its zero, the name with its zero but no fields, and 11 bytes, where only the last flag is
    // missing.
    for (int32_t cut : {0, 4, 5, bytes.size() - 1}) {
        KyCollisionMaterialAsset a;
        KyBinaryDataReader reader(bytes.begin(), cut);
        EXPECT_FALSE(a.load(reader)) << cut;
        // Cuts 5 and 11 hold the complete name, yet a failed load must not leave "Sand" in the
        // asset.
        EXPECT_EQ(a.getSurfaceType(), "<none>");
    }
}

}  // namespace

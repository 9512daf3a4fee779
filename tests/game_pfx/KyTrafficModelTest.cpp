// Traffic model sets: the TrafficDB entry's placements, bounds and glows,
// the paint each vehicle picks by weight, the draw distance and what the
// high-quality screenshot setting lifts.
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyRand.h"
#include "KyScopedComponent.h"
#include "KyTrafficModel.h"
#include "KyTrafficModelSet.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>

namespace {
// A parse failure is recorded with the offending text, yet the document is still returned, so the
// calling test carries on and its own expectations fail too.
KyJsonContainer trafficJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text)) << text;
    return doc;
}

// A barge: one model with three paints weighted 1, 1, 2, one without paints
// of any weight, and two lights.
const char* kTrafficBarge = R"({"Draw Distance": 150,
  "Models": [
    {"Model": "Traffic/NoSuchHull", "Position": {"X": 0, "Y": 0, "Z": 1},
     "Colors": [{"Weight": 1, "Diffuse": {"R": 255, "G": 0, "B": 0}},
                {"Weight": 1, "Diffuse": {"R": 0, "G": 255, "B": 0, "A": 100}},
                {"Weight": 2, "Diffuse": {"R": 0, "G": 0, "B": 255}}]},
    {"Model": "Traffic/NoSuchCabin", "Colors": [{"Weight": 0, "Diffuse": {"R": 1, "G": 2, "B": 3}}]}],
  "Coronas": [
    {"Position": {"X": 2, "Y": -6, "Z": 3}, "DrawDist": 80, "ConeAngle": 90, "TextureSize": 0.5},
    {"Position": {"X": -2, "Y": 5, "Z": 0.5}, "Rotation": {"X": 0, "Y": 0, "Z": 180}, "DrawDist": 80}]})";

// The renderer is up before the sorter is created, and members are destroyed in reverse order, so
// the sorter also goes first.
struct TrafficWorld {
    TrafficWorld() {
        gfx.create();
        EXPECT_TRUE(gfx->init(nullptr));
        sort.create();
        EXPECT_TRUE(sort->init(false));
        sort->setViewport(0);
    }
    // The flush runs in the destructor body, while both components still exist.
    ~TrafficWorld() { sort->flush(); }
    KyScopedComponent<KyNullGfx> gfx;
    KyScopedComponent<KyGfxSort> sort;
};
}  // namespace

TEST(KyTrafficModelSet, EntryGivesPlacementsBoundsAndCheapLights) {
    KyTrafficModelSet set("Barge", trafficJson(kTrafficBarge));
    EXPECT_EQ(set.getName(), "Barge");
    EXPECT_EQ(set.getDrawDistance(), 150.0f);
    ASSERT_EQ(set.getModels().size(), 2u);
    EXPECT_EQ(set.getModels()[0]->placement.getTranslation().z, 1.0f);
    ASSERT_EQ(set.getCoronas().size(), 2u);
    const KyCorona& front = set.getCoronas()[0]->corona;
    EXPECT_TRUE(front.cheap);
    EXPECT_EQ(front.drawDistance, 80.0f);
    // 90 degrees in the entry are stored as radians: 90 * pi / 180 = 1.5707964.
    EXPECT_NEAR(front.coneAngle, 1.5707964f, 1e-6f);
    EXPECT_EQ(front.penumbraAngle, 0.0f);
    EXPECT_NEAR(set.getCoronas()[1]->corona.coneAngle, 6.2831855f, 1e-6f) << "absent: the default, unconverted";
    // The lights' positions are in the box (the unknown models add the zero box at their placement).
    EXPECT_EQ(set.getBounds().min.y, -6.0f);
    // The box spans both lights: y = -6 comes from the first, y = 5 from the second.
    EXPECT_EQ(set.getBounds().max.y, 5.0f);
    EXPECT_EQ(set.getBounds().max.z, 3.0f);
    // The lower light is at z = 0.5 and the hull at 1, so 0 comes from the cabin, which has no
    // position and stays at the origin.
    EXPECT_EQ(set.getBounds().min.z, 0.0f);

    // A null entry sets no distance limit, and its box stays empty instead of becoming a zero-size
    // box at the origin.
    KyTrafficModelSet none("Nothing", KyJsonContainer::null);
    EXPECT_EQ(none.getDrawDistance(), FLT_MAX);
    EXPECT_TRUE(none.getBounds().isEmpty());
}

TEST(KyTrafficModel, PaintIsPickedByWeightAndKeptForTheSameSet) {
    // The fixed seed makes the 4000 picks repeatable, so the share checks below cannot fail by
    // chance on some runs only.
    KyRand::global().reseed(12345);
    KyTrafficModelSet set("Barge", trafficJson(kTrafficBarge));
    std::map<int, int> picks;
    const int kPicks = 4000;
    for (int i = 0; i < kPicks; ++i) {
        // Each pass needs a fresh vehicle, since one that already has this set would keep its
        // paint.
        KyTrafficModel vehicle;
        vehicle.setModelSet(&set);
        // There is one colour per model in the entry's order: 0 is the hull, 1 the cabin.
        ASSERT_EQ(vehicle.getColors().size(), 2u);
        const KyColor& c = vehicle.getColors()[0];
        // The three paints are pure red, green and blue, so the first nonzero channel names the
        // bucket.
        picks[c.r ? 0 : c.g ? 1 : 2]++;
        if (c.g) EXPECT_EQ(c.a, 100);
        if (!c.g) EXPECT_EQ(c.a, 255) << "no alpha given: opaque";
        const KyColor& zero = vehicle.getColors()[1];
        EXPECT_TRUE(zero.r == 255 && zero.g == 255 && zero.b == 255 && zero.a == 255) << "weights summing to 0: white";
    }
    // Weights 1, 1, 2 sum to 4, giving shares of 1/4, 1/4 and 2/4. The standard deviation over
    // 4000 picks is below 0.008, so 0.03 leaves ample room.
    EXPECT_NEAR(picks[0] / double(kPicks), 0.25, 0.03);
    EXPECT_NEAR(picks[1] / double(kPicks), 0.25, 0.03);
    EXPECT_NEAR(picks[2] / double(kPicks), 0.50, 0.03);

    // The same set again keeps the paint; another set repaints.
    KyTrafficModel vehicle;
    vehicle.setModelSet(&set);
    // This is a copy, because a reference would follow a repaint and the comparison could not
    // fail.
    const std::vector<KyColor> before = vehicle.getColors();
    // A repaint would hit the same paint at most half the time, so twenty matches in a row by luck
    // are about one in a million.
    for (int i = 0; i < 20; ++i) {
        vehicle.setModelSet(&set);
        EXPECT_EQ(vehicle.getColors()[0].b, before[0].b);
        EXPECT_EQ(vehicle.getColors()[0].r, before[0].r);
    }
    // A model without any paints still gets its one white entry, while a null set leaves no
    // entries at all.
    KyTrafficModelSet bare("Bare", trafficJson(R"({"Models": [{}]})"));
    vehicle.setModelSet(&bare);
    ASSERT_EQ(vehicle.getColors().size(), 1u);
    EXPECT_EQ(vehicle.getColors()[0].r, 255);
    vehicle.setModelSet(nullptr);
    EXPECT_TRUE(vehicle.getColors().empty());
}

TEST(KyTrafficModel, NotDrawnAtItsDrawDistanceUnlessHighQualityScreenShots) {
    TrafficWorld w;
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(KyVector3(0, 0, 0), KyVector3(0, 1, 0), KyVector3(0, 0, 1));
    // One light, facing the camera, that draws out to 500 m.
    const char* entry = R"({"Draw Distance": 100, "Coronas": [{"Rotation": {"X": 0, "Y": 0, "Z": 180}, "DrawDist": 500}]})";
    // Entries pile up in the sorter between calls, so the result is the difference that this one
    // draw makes.
    auto drawnAt = [&](KyTrafficModelSet& set, float distance) {
        KyTrafficModel vehicle;
        vehicle.setModelSet(&set);
        KyMatrix at;
        at.setTranslation(KyVector3(0, distance, 0));
        const int before = w.sort->getSubmitEntryCount();
        vehicle.draw(at, KyGfxDrawParams(camera));
        return w.sort->getSubmitEntryCount() - before;
    };
    {
        KyTrafficModelSet set("Light", trafficJson(entry));
        // The limit is exclusive: 99 is drawn and 100 is not, although the light itself would
        // reach 500.
        EXPECT_EQ(drawnAt(set, 99.0f), 1);
        EXPECT_EQ(drawnAt(set, 100.0f), 0) << "exactly at the draw distance";
        EXPECT_EQ(drawnAt(set, 200.0f), 0);
    }
    KyScopedComponent<KyConfigManager> config;
    config.create();
    ASSERT_TRUE(config->initFromData(trafficJson(R"({"Parameters": [
        {"Name": "HighQualityScreenShots", "Type": "Bool", "Default": false}]})"),
                                     ""));
    config->setBool("HighQualityScreenShots", true);
    // The set is built after the setting is switched on. The entry's 100 and the light's 500 then
    // both read FLT_MAX.
    KyTrafficModelSet set("Light", trafficJson(entry));
    EXPECT_EQ(set.getDrawDistance(), FLT_MAX);
    EXPECT_EQ(set.getCoronas()[0]->corona.drawDistance, FLT_MAX);
    // 600 lies beyond both the vehicle's 100 and the light's 500, so a submitted entry shows that
    // both limits are lifted.
    EXPECT_EQ(drawnAt(set, 600.0f), 1);
}

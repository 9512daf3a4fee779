// The front-end display boat: its driver's machine playing three or four
// idles between actions, the owner's custom animations kept for good, and
// repainting without reloading when only the racing number changes, its
// patch handing the owner's shadow matrices to programs that take them, and
// the decal texture boat and driver share.
#include "KyAnimationEventIF.h"
#include "KyBoatModelSet.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyNullGfx.h"
#include "KyScopedComponent.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyUiBoat.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
// The event alone is not enough: the helper also ticks the machine, so that callers can read the
// new state straight away.
void animDone(KyUiBoat& boat) {
    boat.onAnimationEvent(KyAnimationEventIF::kAnimDone, KyJsonContainer::null);
    boat.tickFsm(0.1f);
}

std::string state(KyUiBoat& boat) { return boat.getStateMachine().getCurrentState()->name; }
}  // namespace

TEST(UiBoat, PlaysThreeOrFourIdlesBetweenActions) {
    KyUiBoat boat;
    EXPECT_EQ(state(boat), "Action");
    std::set<int> runs;
    // The run length varies from cycle to cycle, so many cycles are played to let both lengths
    // turn up. Each cycle must end back in Action for the next one to start.
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_EQ(state(boat), "Action");
        int idles = 0;
        animDone(boat);
        // For a run of three, the call above enters Idle and the third call in this loop returns
        // to Action, leaving idles at 3. The cap of 10 ends the loop if the machine never leaves
        // Idle, and the check below then fails.
        while (state(boat) == "Idle" && idles < 10) {
            ++idles;
            animDone(boat);
        }
        runs.insert(idles);
        EXPECT_TRUE(idles == 3 || idles == 4) << idles;
    }
    // Comparing the whole set proves that both lengths occurred, which the check inside the loop
    // cannot do.
    EXPECT_EQ(runs, (std::set<int>{3, 4}));
    // Other events do not move it.
    boat.onAnimationEvent(KyAnimationEventIF::kAnimLoop, KyJsonContainer::null);
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "Action");
}

TEST(UiBoat, CustomAnimationsAreKeptForGood) {
    KyUiBoat boat;
    // The pulse is acted on at the next tick, as is enableCustomAnims further down.
    boat.getStateMachine().pulseCondition("OnDriverSkinChanged");
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "SkinChange");
    animDone(boat);
    EXPECT_EQ(state(boat), "Idle");
    boat.enableCustomAnims();
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "Custom");
    // The same pulse that led to SkinChange at the start must now have no effect, and neither may
    // a finished animation.
    boat.getStateMachine().pulseCondition("OnDriverSkinChanged");
    boat.tickFsm(0.1f);
    EXPECT_EQ(state(boat), "Custom");
    animDone(boat);
    EXPECT_EQ(state(boat), "Custom");
}

TEST(UiBoat, OnlyTheRacingNumberChangedRepaintsWithoutReloading) {
    // The hook reports an unknown name by returning false and leaving the output untouched. It is
    // reached without a boat object, so it outlives this test unless cleared at the end.
    KyUiBoat::hooks().lookupColor = [](const char* name, KyColor& out) {
        if (std::string(name) != "Red") return false;
        out = {255, 0, 0, 255};
        return true;
    };
    KyUiBoat boat;
    KyUiBoat::Config config;
    config.boat = "Sample";
    config.driver = "Default";
    config.decal = "Flame";
    config.racingNumber = 7;
    config.colors[0] = "Red";
    config.colors[1] = "NoSuchColour";
    boat.setConfig(config);
    EXPECT_EQ(boat.getPaint()[0], (KyColor{255, 0, 0, 255}));
    EXPECT_EQ(boat.getPaint()[1], (KyColor{0, 0, 0, 255}));  // unknown: opaque black
    // The count is three although one colour name is unknown and the third was never set.
    EXPECT_EQ(boat.getBoatPatch().getConstantCount(), 3) << "both models wear the three paint colours";
    EXPECT_EQ(boat.getDriverPatch().getConstantCount(), 3);
    // Taken after the first setConfig as a baseline, so the checks below measure only what each
    // later call adds.
    const int loads = boat.getBoatLoadCount(), drivers = boat.getDriverLoadCount(), paints = boat.getPaintCount();
    EXPECT_TRUE(boat.isSameConfig(config));

    KyUiBoat::Config numbered = config;
    numbered.racingNumber = 8;
    EXPECT_FALSE(boat.isSameConfig(numbered));
    boat.setConfig(numbered);
    // A new racing number costs one repaint and no model load.
    EXPECT_EQ(boat.getPaintCount(), paints + 1);
    EXPECT_EQ(boat.getBoatLoadCount(), loads);
    EXPECT_EQ(boat.getDriverLoadCount(), drivers);

    // Boat and driver names are not part of the paint.
    KyUiBoat::Config other = numbered;
    other.boat = "Other";
    // Being the same here does not mean that setConfig has nothing to do: the new boat name still
    // triggers a load on the next line.
    EXPECT_TRUE(boat.isSameConfig(other));
    boat.setConfig(other);
    EXPECT_EQ(boat.getBoatLoadCount(), loads + 1);
    // Still the single repaint caused by the number change; swapping the boat added none.
    EXPECT_EQ(boat.getPaintCount(), paints + 1);
    KyUiBoat::hooks().lookupColor = nullptr;
}

namespace {
// A program that keeps what the patch uploads.
class UiPatchProgram final : public KyShaderProgram {
public:
    // Built without any shader objects: the patch only needs the constant table to find its names,
    // and the overrides below record the uploads instead of sending them to a device.
    explicit UiPatchProgram(std::initializer_list<const char*> names)
        : KyShaderProgram(nullptr, nullptr, constantsOf(names), KyArray<KyShaderSampler>()) {}
    // Only x is kept, since the test counts the uploads and does not compare colours.
    void setConstantFloat3(const KyShaderConstant* handle, float x, float, float) override {
        float3.push_back({handle->nameHash, x});
    }
    void setConstantMatrixArray(const KyShaderConstant* handle, const KyMatrix* values, int count) override {
        matrixHash = handle->nameHash;
        // Copied, so the checks do not depend on the caller's array outliving the call.
        matrices.assign(values, values + count);
    }
    std::vector<std::pair<uint32_t, float>> float3;
    uint32_t matrixHash = 0;
    std::vector<KyMatrix> matrices;

private:
    static KyArray<KyShaderConstant> constantsOf(std::initializer_list<const char*> names) {
        KyArray<KyShaderConstant> out;
        uint32_t offset = 0;
        // Constants are identified by the hash of their name. The offset grows before it is
        // stored, so the entries sit at 256, 512, 768 and so on, and no two share one.
        for (const char* n : names) out.push_back(KyShaderConstant{hashFnv32(n), 1, 0, offset += 256});
        return out;
    }
};
}  // namespace

TEST(UiBoat, ThePatchUploadsThePaintAndTheFourShadowMatricesWhereTheProgramHasThem) {
    KyUiBoat boat;
    KyUiBoat::Config config;
    config.colors[0] = config.colors[1] = config.colors[2] = "Any";
    boat.setConfig(config);
    KyUiBoatModelPatch& patch = boat.getBoatPatch();
    for (int i = 0; i < KyUiBoatModelPatch::kShadowMatrixCount; ++i) {
        patch.shadowTextureMatrices[i] = KyMatrix::kIdentity;
        // Each matrix is tagged with its index plus one (1, 2, 3, 4), so a swapped or repeated
        // matrix shows up in the comparison below.
        patch.shadowTextureMatrices[i].m[0][0] = float(i + 1);
    }

    UiPatchProgram scene({"PaintColor1", "PaintColor2", "PaintColor3", "gShadowTextureMatrices"});
    patch.apply(&scene);
    EXPECT_EQ(scene.float3.size(), 3u) << "the base patch's paint";
    EXPECT_EQ(scene.matrixHash, hashFnv32("gShadowTextureMatrices"));
    ASSERT_EQ(scene.matrices.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(scene.matrices[size_t(i)].m[0][0], float(i + 1)) << i;

    // With one paint constant in the program, only that colour may be uploaded out of the three
    // the patch holds.
    UiPatchProgram plain({"PaintColor1"});
    patch.apply(&plain);
    EXPECT_EQ(plain.float3.size(), 1u);
    EXPECT_TRUE(plain.matrices.empty()) << "no shadow constant: nothing uploaded";
    // A null program has to be accepted; the test passes this step simply by returning from the
    // call.
    patch.apply(nullptr);
}

namespace {
// Shared between the test and the decal hook: number records the last racing number asked for,
// with -1 meaning no request yet, and build set to false makes the hook fail.
struct KyUiBoatDecalRequests {
    int32_t number = -1;
    bool build = true;
};
KyUiBoatDecalRequests g_uiBoatDecals;

// Records the request before deciding whether to fail, so the test can tell a failed build from a
// hook that was never called. It creates the texture through the global KyGfx instance, which must
// exist by then.
KyTexture* uiBoatTestDecal(const std::string&, int32_t racingNumber, const KyColor&, const KyColor&, const KyColor&) {
    g_uiBoatDecals.number = racingNumber;
    if (!g_uiBoatDecals.build) return nullptr;
    return KyGfx::instance()->createTexture(32, 16, 0, KyGfxFormat::Rgba8, KyTextureParams{});
}
}  // namespace

// The boat and its driver wear one decal texture; when none can be built
// both patches keep an empty entry, which unbinds the decal slot when drawn
// rather than leaving another display boat's texture there.
TEST(UiBoat, BoatAndDriverWearOneDecalTextureAndAFailedOneLeavesAnEmptyEntry) {
    // Declared ahead of the boat so that it is destroyed after it.
    KyScopedComponent<KyNullGfx> gfx;
    gfx.create();
    ASSERT_TRUE(gfx->init(nullptr));
    // The record is global, so it is put back to its defaults before use.
    g_uiBoatDecals = KyUiBoatDecalRequests();
    KyBoatModelSet::hooks().createDecalTexture = &uiBoatTestDecal;
    {
        // The inner scope destroys the boat while the hook and the graphics component are still in
        // place.
        KyUiBoat boat;
        KyUiBoat::Config config;
        config.decal = "Flame";
        config.racingNumber = 7;
        boat.setConfig(config);
        EXPECT_EQ(g_uiBoatDecals.number, 7);
        KyBaseTexture* decal = boat.getBoatPatch().getTexture("DecalTexture");
        ASSERT_NE(decal, nullptr);
        // The pointers are compared, so a second texture with equal contents would not do.
        EXPECT_EQ(boat.getDriverPatch().getTexture("DecalTexture"), decal);

        g_uiBoatDecals.build = false;
        // The changed number is what makes setConfig ask for a new decal, and this time the hook
        // returns null.
        config.racingNumber = 8;
        boat.setConfig(config);
        EXPECT_EQ(g_uiBoatDecals.number, 8);
        // The casts bring both patches to their common base so that one loop can check them.
        for (KyModelPatch* patch : {static_cast<KyModelPatch*>(&boat.getBoatPatch()),
                                    static_cast<KyModelPatch*>(&boat.getDriverPatch())}) {
            EXPECT_EQ(patch->getTexture("DecalTexture"), nullptr);
            // The null texture above does not by itself show that an entry remains; the count of
            // one does.
            EXPECT_EQ(patch->getTextureCount(), 1) << "the empty entry";
        }
    }
    KyBoatModelSet::hooks().createDecalTexture = nullptr;
}

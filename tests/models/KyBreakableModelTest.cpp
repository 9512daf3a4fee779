// Breakable models: pieces cut per top-level node (one for a scene without
// nodes), the random velocities in the hit's frame from the shared
// generator, gravity and damping, and the component's break, fade and end.
#include "Ky3dDrawBreakableModelComponent.h"
#include "KyBreakableModelInstance.h"
#include "KyCamera.h"
#include "KyEntity.h"
#include "KyExpectVecNear.h"
#include "KyGfxDrawParams.h"
#include "KyRand.h"
#include "KySkyContentFixture.h"

#include <algorithm>

namespace {
// Row 3 of the matrix holds the translation, which is why the tests below read positions with
// getRow(3).
KyMatrix breakableModelTranslation(float x, float y, float z) {
    KyMatrix m;
    m.setTranslation(KyVector3(x, y, z));
    return m;
}

// Stands 10 units back along -Y and 2 up, about 10.2 from the target, well between the near plane
// at 0.1 and the far plane at 1000.
KyCamera lookingAt(const KyVector3& target) {
    KyCamera camera;
    camera.setProjection(1.0f, 1.0f, 0.1f, 1000.0f);
    camera.setViewMatrix(target + KyVector3(0, -10, 2), target, KyVector3(0, 0, 1));
    return camera;
}

// The smallest entity that can carry the component. The tests release the holder alone, not the
// component.
class KyHolderEntity : public KyEntity {
public:
    KyHolderEntity() : KyEntity(0) { breakable = addComponent(new Ky3dDrawBreakableModelComponent(this)); }
    Ky3dDrawBreakableModelComponent* breakable;
};

using KyBreakableModelTest = KySkyContentFixture;
}  // namespace

TEST_F(KyBreakableModelTest, SceneWithoutNodesBreaksAsOnePieceAboutItsCentre) {
    KyBreakableModelInstance instance;
    ASSERT_TRUE(instance.setModelAsset("TinyHull"));
    ASSERT_TRUE(instance.isSinglePiece());
    ASSERT_EQ(instance.getPieceCount(), 1);
    instance.startBreak(breakableModelTranslation(1, 2, 3), KyVector3(0, 0, 0));
    // Read before any updatePieces call, so the random velocities have had no effect and the piece
    // must stand exactly at its start.
    const KyBreakableModelPiece& piece = instance.getPiece(0);
    expectVecNear(piece.position, KyVector3(1, 2, 3), 1e-5f);  // the hull is centred on its origin
    // The matrix used for drawing has to match the position straight after startBreak, as a draw
    // may come before the first update.
    expectVecNear(piece.transform.getRow(3), KyVector3(1, 2, 3), 1e-5f);

    gfx->clearRecording();
    const KyCamera camera = lookingAt(KyVector3(1, 2, 3));
    instance.drawPieces(KyGfxDrawParams(camera));
    // drawPieces queues its work in the sorter; the device records the draws when the frame is
    // submitted, so the check has to come after this call.
    sort->submitFrame();
    const auto draws = drawsOf(kHullTriangles);
    ASSERT_EQ(draws.size(), 1u);
    expectVecNear(modelMatrixOf(*draws[0]).getRow(3), KyVector3(1, 2, 3), 1e-5f);

    instance.clear();
    EXPECT_EQ(instance.getPieceCount(), 0);
    EXPECT_FALSE(instance.setModelAsset("NoSuchModel"));
}

TEST_F(KyBreakableModelTest, EachTopLevelNodeFliesFromWhereItStood) {
    KyBreakableModelInstance instance;
    ASSERT_TRUE(instance.setModelAsset("CratePieces"));
    EXPECT_FALSE(instance.isSinglePiece());
    ASSERT_EQ(instance.getPieceCount(), 4);
    // Equal minimum and maximum leave the random range a single value. With zero velocities the
    // pieces start at rest and their path can be calculated.
    instance.minLinearVelocity = instance.maxLinearVelocity = KyVector3(0, 0, 0);
    instance.minAngularVelocity = instance.maxAngularVelocity = KyVector3(0, 0, 0);
    instance.startBreak(breakableModelTranslation(10, 0, 0), KyVector3(0, 0, 0));
    // The crate is placed at x 10 and its blocks stand 0.25 to either side in x and y, 0.25 up: 10
    // - 0.25 = 9.75 and 10 + 0.25 = 10.25.
    const KyVector3 expected[] = {{9.75f, -0.25f, 0.25f}, {10.25f, -0.25f, 0.25f}, {9.75f, 0.25f, 0.25f},
                                  {10.25f, 0.25f, 0.25f}};
    for (int i = 0; i < 4; ++i) {
        expectVecNear(instance.getPiece(i).position, expected[i], 1e-5f);
        expectVecNear(instance.getPiece(i).center, KyVector3(0, 0, 0), 1e-5f);  // node frames centre the blocks
    }
    // Every piece draws its own node's part at its own matrix.
    gfx->clearRecording();
    instance.drawPieces(KyGfxDrawParams(lookingAt(KyVector3(10, 0, 0))));
    sort->submitFrame();
    const auto draws = drawsOf(kBlockTriangles);
    ASSERT_EQ(draws.size(), 4u);
    std::vector<float> xs;
    for (const KyNullGfx::Draw* d : draws) xs.push_back(modelMatrixOf(*d).getRow(3).x);
    // Sorting the positions keeps the test independent of the order in which the pieces are drawn.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs.front(), 9.75f, 1e-5f);
    EXPECT_NEAR(xs.back(), 10.25f, 1e-5f);

    // Falling from rest: z drops by g t^2 / 2.
    KyAabb bounds;
    instance.updatePieces(0.5f, bounds);
    // The drop is 0.5 * 9.806 * 0.25 = 1.22575, so z ends near -0.976. Moving by the final speed
    // for the whole step would give twice that drop.
    EXPECT_NEAR(instance.getPiece(0).position.z, 0.25f - 0.5f * 9.806f * 0.25f, 1e-5f);
    EXPECT_NEAR(instance.getPiece(0).linearVelocity.z, -9.806f * 0.5f, 1e-5f);
    // The box covers the blocks and not just their centres: 9.75 less a half width of 0.25 is 9.5.
    EXPECT_NEAR(bounds.min.x, 9.5f, 1e-5f);
    EXPECT_NEAR(bounds.max.x, 10.5f, 1e-5f);
}

TEST_F(KyBreakableModelTest, LinearVelocityTakesTheHitFrameAndDampingCapsAtOneStep) {
    KyBreakableModelInstance instance;
    ASSERT_TRUE(instance.setModelAsset("TinyHull"));
    instance.minLinearVelocity = instance.maxLinearVelocity = KyVector3(1, 2, 3);
    instance.minAngularVelocity = instance.maxAngularVelocity = KyVector3(0, 0, 0);
    // The drawn velocity (1, 2, 3) is turned into the hit's axes and the hit velocity is added.
    // For the second row 1 * (0, -1, 0) + 2 * (1, 0, 0) + 3 * (0, 0, 1) = (2, -1, 3), and adding
    // (10, 0, 0) gives (12, -1, 3).
    struct Hit {
        KyVector3 velocity, expected;
    } hits[] = {
        {{0, 0, 0}, {1, 2, 3}},      // degenerate: the identity axes
        {{10, 0, 0}, {12, -1, 3}},   // forward +X: X = (0,-1,0), Y = (1,0,0), Z = up
        {{0, -4, 0}, {-1, -6, 3}},   // forward -Y: X = (-1,0,0)
    };
    for (const Hit& h : hits) {
        instance.startBreak(KyMatrix(), h.velocity);
        expectVecNear(instance.getPiece(0).linearVelocity, h.expected, 1e-5f);
    }

    // Without gravity the factor applies to z just as it does to x and y.
    instance.gravity = 0.0f;
    // The factor is 1 - min(1, damping * dt): 2 * 0.6 = 1.2 is capped and gives 0, while 0.5 * 0.6
    // = 0.3 gives 0.7. Without the cap the first row would reverse the velocity.
    struct Step {
        float damping, dt, factor;
    } steps[] = {{2.0f, 0.6f, 0.0f}, {0.5f, 0.6f, 0.7f}, {0.0f, 0.6f, 1.0f}, {10.0f, 0.01f, 0.9f}};
    for (const Step& s : steps) {
        // Must be set before startBreak, which picks each piece's damping from this range.
        instance.minDamping = instance.maxDamping = s.damping;
        instance.startBreak(KyMatrix(), KyVector3(0, 0, 0));
        KyAabb bounds;
        instance.updatePieces(s.dt, bounds);
        expectVecNear(instance.getPiece(0).linearVelocity, KyVector3(1, 2, 3) * s.factor, 1e-5f);
        expectVecNear(instance.getPiece(0).position, KyVector3(1, 2, 3) * s.dt, 1e-5f);  // moved before damping
    }
    // With gravity, a full damping step also stops the fall's speed.
    instance.gravity = 9.806f;
    instance.minDamping = instance.maxDamping = 2.0f;
    instance.startBreak(KyMatrix(), KyVector3(0, 0, 0));
    KyAabb bounds;
    instance.updatePieces(0.6f, bounds);
    // Exactly zero, because gravity is added before the damping factor of 0 is applied. Added
    // afterwards, it would leave z at about -5.9.
    expectVecNear(instance.getPiece(0).linearVelocity, KyVector3(0, 0, 0), 0.0f);
}

TEST_F(KyBreakableModelTest, SameSeedGivesTheSameVelocitiesSevenDrawsPerPiece) {
    KyBreakableModelInstance instance;
    ASSERT_TRUE(instance.setModelAsset("CratePieces"));
    instance.minDamping = 0.1f;
    instance.maxDamping = 0.9f;
    // Reseeds the shared generator, breaks the model and flattens the result to three vectors per
    // piece: linear velocity, angular velocity, and damping in x.
    auto breakWithSeed = [&](int32_t seed) {
        KyRand::global().reseed(seed);
        instance.startBreak(breakableModelTranslation(0, 0, 0), KyVector3(3, 4, 0));
        std::vector<KyVector3> v;
        for (int i = 0; i < instance.getPieceCount(); ++i) {
            v.push_back(instance.getPiece(i).linearVelocity);
            v.push_back(instance.getPiece(i).angularVelocity);
            v.push_back(KyVector3(instance.getPiece(i).damping, 0, 0));
        }
        return v;
    };
    const std::vector<KyVector3> first = breakWithSeed(1234);
    // Taken straight after the break, so it shows how far the break moved the shared sequence on.
    // Any other draw in between would spoil the comparison below.
    const float next = KyRand::global().rand();
    const std::vector<KyVector3> again = breakWithSeed(1234);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) expectVecNear(first[i], again[i], 0.0f);
    // Index 3 is the linear velocity of the second piece, as each piece fills three entries.
    EXPECT_NE(first[0].x, first[3].x) << "pieces draw their own numbers";

    // 4 pieces x 7 draws, then the next number of the sequence.
    KyRand::global().reseed(1234);
    // Seven per piece: three for linear velocity, three for angular velocity and one for damping.
    for (int i = 0; i < 28; ++i) KyRand::global().rand();
    EXPECT_EQ(KyRand::global().rand(), next);
    for (size_t i = 0; i < first.size(); i += 3) {
        EXPECT_GE(first[i + 2].x, 0.1f);
        EXPECT_LE(first[i + 2].x, 0.9f);
    }
}

TEST_F(KyBreakableModelTest, ComponentFadesAfterItsDelayAndHidesWhenTheTimerRunsOut) {
    KyHolderEntity* holder = new KyHolderEntity();
    Ky3dDrawBreakableModelComponent* c = holder->breakable;
    // The name has to be in place before finishLoad, which loads the model from it.
    c->modelAssetName = "CratePieces";
    c->fadeDelay = 1.0f;
    c->fadeTime = 2.0f;
    holder->finishLoad(nullptr, 0x811c9dc5u);  // loads the model
    holder->postLoad();
    EXPECT_EQ(c->getState(), Ky3dDrawBreakableModelComponent::kIdle);
    c->updatePieces(1.0f);
    c->updateTimer(1.0f);
    EXPECT_EQ(c->getState(), Ky3dDrawBreakableModelComponent::kIdle) << "nothing before the first break";
    EXPECT_FALSE(c->isRegistered());

    c->startBreak(KyMatrix(), KyVector3(0, 0, 0), KyColor(10, 20, 30, 40));
    EXPECT_EQ(c->getState(), Ky3dDrawBreakableModelComponent::kBreaking);
    EXPECT_TRUE(c->isRegistered());
    // The timer starts at delay plus fade, 1 + 2 = 3, and counts down.
    EXPECT_FLOAT_EQ(c->getTimer(), 3.0f);
    // Alpha is 255 * timer / fadeTime, rounded and capped at 255. After 1.5 s the timer is 1.5,
    // giving 191; after 2.9 s it is 0.1, giving 12.75 and so 13. The last step passes 3 s and
    // hides the model.
    struct Step {
        float dt;
        int alpha;
        bool shown;
    } steps[] = {{0.5f, 255, true}, {0.5f, 255, true}, {0.5f, 191, true}, {0.5f, 128, true},
                 {0.9f, 13, true},  {0.2f, 0, false}};
    float t = 0.0f;
    for (const Step& s : steps) {
        c->updatePieces(s.dt);
        c->updateTimer(s.dt);
        t += s.dt;
        EXPECT_EQ(c->isRegistered(), s.shown) << "at " << t << " s";
        if (s.shown) {
            EXPECT_EQ(int(c->getFadeAlpha()), s.alpha) << "at " << t << " s";
        }
    }
    EXPECT_EQ(c->getState(), Ky3dDrawBreakableModelComponent::kDone);
    // The last step overshoots by 0.1, so the timer is held at zero rather than going negative.
    EXPECT_EQ(c->getTimer(), 0.0f);
    const KyVector3 where = c->getInstance().getPiece(0).position;
    c->updatePieces(1.0f);
    expectVecNear(c->getInstance().getPiece(0).position, where, 0.0f);  // nothing moves after the end

    // Faded pieces queue translucent draws with the tinted, faded colour.
    c->startBreak(KyMatrix(), KyVector3(0, 0, 0), KyColor(10, 20, 30, 40));
    c->updateTimer(2.0f);  // timer 1 of a fade of 2: alpha 128
    gfx->clearRecording();
    const KyCamera camera = lookingAt(c->getInstance().getPiece(0).position);
    c->draw(KyGfxDrawParams(camera));
    // The tint keeps its red, green and blue, but its own alpha of 40 is replaced by the fade's
    // 128.
    EXPECT_EQ(c->getColor().toWord(), KyColor(10, 20, 30, 128).toWord());
    bool modulated = false;
    // The keys are examined while the entries are still queued, before submitFrame. One matching
    // entry is enough.
    for (int i = 0; i < sort->getSubmitEntryCount(); ++i)
        modulated = modulated || ((sort->getSubmitKey(i) & KyGfxSortKey::kTranslucencyMask) >>
                                  KyGfxSortKey::kTranslucencyShift) == uint64_t(KyGfxSortTranslucencyType::ModulateAboveWater);
    EXPECT_TRUE(modulated);
    sort->submitFrame();
    EXPECT_FALSE(drawsOf(kBlockTriangles).empty());
    holder->preRelease();
    holder->removeRef();
}

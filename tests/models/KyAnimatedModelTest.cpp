// Animated model assets, instances and the animated model component on the
// recording device: bake and load with their failures, the distance bands,
// poses into skinning matrices, the double-buffered skinning the draw
// commands read, and the component's colour and distance rules.
#include "Ky3dDrawAnimatedModelComponent.h"
#include "KyAnimatedModelContent.h"
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationControl.h"
#include "KyAssetBakeParams.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyCamera.h"
#include "KyConfigManager.h"
#include "KyEntity.h"
#include "KyExpectVecNear.h"
#include "KyGfxAnimatedScene.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyJsonReader.h"
#include "KyMeshVertexDeclaration.h"
#include "KyRagdollIF.h"
#include "KyShaderProgram.h"
#include "KyShaderProgramData.h"
#include "KySkeleton.h"

#include <cfloat>
#include <cstring>

namespace {
using Type = KyGfxVertexElementType;
using Usage = KyGfxVertexUsage;

// Compares element by element against an absolute tolerance, where a difference of exactly the
// tolerance still passes. The tolerance does not grow with the size of the entries, so large
// translations need one of their own.
bool matricesEqual(const KyMatrix& a, const KyMatrix& b, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > tolerance) return false;
    return true;
}

// A ragdoll whose bodies are a given list of bone matrices.
class KyFakeRagdoll : public KyRagdollIF {
public:
    // Reports success without building bodies; a test assigns the bones list directly, and that
    // list is the whole pose.
    bool create(KySkeleton*, const KyFastContainer&, KyEntity*, const CreateParams&) override { return true; }
    void startSimulation(const KyMatrix&, const KyMatrix*, int32_t, const KyVector3&, const KyVector3&) override {
        simulating = true;
    }
    void stopSimulation() override { simulating = false; }
    bool isSimulating() const override { return simulating; }
    // Fills every slot asked for: a list shorter than count is padded with identity, so no entry
    // of out is left unwritten. The matrix passed in is ignored, so bones are handed over exactly
    // as listed.
    void getBoneMatrices(const KyMatrix&, KyMatrix* out, int32_t count) const override {
        for (int32_t i = 0; i < count; ++i) out[i] = i < int32_t(bones.size()) ? bones[i] : KyMatrix::kIdentity;
    }
    std::vector<KyMatrix> bones;
    bool simulating = false;
};

// The first skinning matrix of each draw the device recorded.
std::vector<KyMatrix> recordedSkinning(const KyNullGfx& gfx) {
    std::vector<KyMatrix> out;
    for (const KyNullGfx::Draw& d : gfx.getDraws()) {
        // The skinning array is read at byte 240 of the first constant block, and one matrix takes
        // 64 bytes. Draws without a block of at least 304 bytes are skipped, so the result can be
        // shorter than the list of draws; callers check its size before indexing.
        if (d.constants[0].empty() || d.constants[0][0].size() < 240 + 64) continue;
        KyMatrix m;
        // The block is raw bytes, so the matrix is copied out rather than read through a cast
        // pointer.
        std::memcpy(&m, d.constants[0][0].data() + 240, sizeof(m));
        out.push_back(m);
    }
    return out;
}

KyMatrix animatedModelTranslation(float x, float y, float z) {
    KyMatrix m;
    m.setTranslation(KyVector3(x, y, z));
    return m;
}

class KyAnimatedModelTest : public KyAnimatedModelFixture {
protected:
    // Bakes straight from the source data instead of going through createAsset, so a test sees the
    // plain success flag and can take the baked bytes from params.
    bool bake(const char* name, KyAssetBakeParams& params) {
        return KyAnimatedModelAsset::bake(
            m_factory->getSourceDB()->getAssetData("Steam", "", "", "KyAnimatedModelAsset", name), params);
    }
};
}  // namespace

TEST_F(KyAnimatedModelTest, BuoyBakesWithTheDefaultAnimatedMaterialsLayout) {
    KyAnimatedModelAsset* buoy = m_factory->createAsset<KyAnimatedModelAsset>("Buoy");
    ASSERT_NE(buoy, nullptr);
    ASSERT_NE(buoy->getSkeleton(), nullptr);
    EXPECT_EQ(buoy->getSkeleton()->getBoneCount(), 2);
    EXPECT_EQ(buoy->getSkeleton()->getBoneIndex("Top"), 1);
    // The buoy has neither a LOD 1 nor an ultra scene, yet the asset still carries start
    // distances. They have no effect on what is drawn, because an instance without LOD 1 stays on
    // the main scene.
    EXPECT_EQ(buoy->getLod1Scene(), nullptr);
    EXPECT_EQ(buoy->getUltraScene(), nullptr);
    EXPECT_EQ(buoy->getLod1StartDistance(), 10.0f);
    EXPECT_EQ(buoy->getLod2StartDistance(), 50.0f);
    ASSERT_NE(buoy->getMainScene(), nullptr);
    const KyGfxScene& scene = *buoy->getMainScene();
    ASSERT_EQ(scene.getMaterials().size(), 1u);
    // The unmapped "Buoy" material becomes the skinning default.
    EXPECT_EQ(m_factory->getAssetName(scene.getMaterials()[0].asset), "DefaultAnimated");
    // Positions as floats, normals as four i16, weights as four bytes and
    // the four index bytes: the material's own derived layout.
    KyVertexDeclarationParams shader, expected;
    // These are the elements the shader reads, with the normal as Float3. The mesh declaration
    // built from them packs the normal into four i16, which is why the stride is 28 and not 32.
    shader.addElement(0, Type::Float3, Usage::Position, 0);
    shader.addElement(0, Type::Float3, Usage::Normal, 0);
    shader.addElement(0, Type::UByte4N, Usage::BlendWeight, 0);
    shader.addElement(0, Type::UByte4, Usage::BlendIndices, 0);
    KyMeshVertexDeclaration::build("Steam", true, true, false, 0, shader, expected);
    ASSERT_EQ(scene.getMeshes().size(), 1u);
    EXPECT_EQ(scene.getMeshes()[0].stride, expected.calcVertexSize(0));
    // Position 12, normal 8, weights 4 and indices 4 make 28 bytes. The literal pins the layout by
    // itself, since the line before would still pass if the shared build function changed for both
    // sides.
    EXPECT_EQ(scene.getMeshes()[0].stride, 28);
    EXPECT_EQ(scene.getBounds().max.z, 2.0f);
    m_factory->releaseAsset(buoy);
}

TEST_F(KyAnimatedModelTest, BakeRefusesWhatCannotBeSkinned) {
    // MaxBones and ManyBones sit on either side of the limit: 48 bones bake and 49 do not.
    // BuoyLevels is the good counterpart to BadLod, showing that several levels are accepted when
    // they share one rig.
    const struct {
        const char* name;
        bool bakes;
        const char* why;
    } cases[] = {
        {"MaxBones", true, "48 bones still pose"},
        {"ManyBones", false, "49 bones are more than a pose holds"},
        {"BadLod", false, "a LOD rigged to another bone count"},
        {"StaticMat", false, "a material without skinning"},
        {"BuoyLevels", true, "three levels of one rig"},
    };
    for (const auto& c : cases) {
        // Each case gets fresh params, so the output of one bake cannot reach the next. The check
        // does not abort, so one wrong case still lets the others run.
        KyAssetBakeParams params("Steam", "", "");
        EXPECT_EQ(bake(c.name, params), c.bakes) << c.name << ": " << c.why;
    }
}

TEST_F(KyAnimatedModelTest, TruncatedOrOversizedDataFailsTheLoadAndUnloads) {
    KyAssetBakeParams params("Steam", "", "");
    ASSERT_TRUE(bake("Buoy", params));
    {
        // The uncut output has to load first; otherwise the failures below could come from bad
        // data rather than from the cut.
        KyAnimatedModelAsset asset;
        KyBinaryDataReader r(params.output.begin(), params.output.size());
        ASSERT_TRUE(asset.load(r));
        EXPECT_NE(asset.getMainScene(), nullptr);
    }
    // Tries prefixes of 0, 5, 10 and so on, each shorter than the full output. Since 5 shares no
    // factor with 4 or 8, the cuts fall inside multi-byte values as well as between them.
    for (int cut = 0; cut < params.output.size(); cut += 5) {
        KyArray<uint8_t> part;
        part.resize(cut);
        // An empty array may have no storage, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (cut > 0) std::memcpy(part.begin(), params.output.begin(), size_t(cut));
        KyAnimatedModelAsset asset;
        KyBinaryDataReader r(part.begin(), part.size());
        EXPECT_FALSE(asset.load(r)) << cut;
        // A load that fails halfway must drop what it had already read, so neither the scene nor
        // the skeleton may remain, however late the cut comes.
        EXPECT_EQ(asset.getMainScene(), nullptr);
        EXPECT_EQ(asset.getSkeleton(), nullptr);
    }
}

TEST_F(KyAnimatedModelTest, EmptySceneLoadsWithThePointBoxAtTheOrigin) {
    KyAnimatedModelAsset* empty = m_factory->createAsset<KyAnimatedModelAsset>("Empty");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->getMainScene(), nullptr);
    EXPECT_TRUE(empty->getMainScene()->getParts().empty());
    // The tolerance is zero because the box must be exactly the origin. An inverted box, the usual
    // start for growing bounds, would fail here.
    expectVecNear(empty->getMainScene()->getBounds().min, KyVector3(0, 0, 0), 0.0f);
    expectVecNear(empty->getMainScene()->getBounds().max, KyVector3(0, 0, 0), 0.0f);
    m_factory->releaseAsset(empty);
}

TEST_F(KyAnimatedModelTest, BandsFollowTheLevelsAndTheComplexity) {
    KyAnimatedModelInstance buoy, levels;
    buoy.setModelAsset("Buoy");
    levels.setModelAsset("BuoyLevels");
    ASSERT_TRUE(buoy.hasModel());
    ASSERT_TRUE(levels.hasModel());
    // These pointers are kept so the bands can be compared by identity, and so a later call with
    // the same name can be shown not to have replaced the asset.
    KyAnimatedModelAsset* asset = levels.asset;
    const KyGfxAnimatedScene* main = levels.mainScene;
    const KyGfxAnimatedScene* lod1 = levels.lod1Scene;
    const KyGfxAnimatedScene* ultra = levels.ultraScene;

    // Without LOD 1 the main scene is drawn at every distance, whatever the complexity.
    for (int complexity : {0, 1, 2}) {
        buoy.onModelComplexityChanged(complexity);
        // FLT_MAX as the start of the middle band keeps every tested distance in front of it, so
        // the main scene is chosen even at 1e7.
        EXPECT_EQ(buoy.midStartDistance, FLT_MAX) << complexity;
        for (float d : {0.0f, 15.0f, 100.0f, 1e7f}) EXPECT_EQ(buoy.sceneAt(d), buoy.mainScene) << complexity << " " << d;
    }

    // Complexity 0 draws LOD 1 everywhere, 1 draws main and then LOD 1 from 20, and 2 draws ultra,
    // then main from 20, then LOD 1 from 60. A start distance belongs to the band it opens: 19.9
    // is still ultra at complexity 2, while 20.0 is already main.
    const struct {
        int complexity;
        float distance;
        const KyGfxAnimatedScene* scene;
    } bands[] = {
        {0, 0.0f, lod1},   {0, 100.0f, lod1}, {1, 19.9f, main}, {1, 20.0f, lod1},  {1, 1e6f, lod1},
        {2, 19.9f, ultra}, {2, 20.0f, main},  {2, 59.9f, main}, {2, 60.0f, lod1},
    };
    for (const auto& b : bands) {
        levels.onModelComplexityChanged(b.complexity);
        EXPECT_EQ(levels.sceneAt(b.distance), b.scene) << b.complexity << " at " << b.distance;
    }

    // Given distances hold until the complexity changes; 0 restores the asset's.
    levels.setLodDistances(5.0f, 7.0f);
    // The last row of the table left the complexity at 2, so with bands starting at 5 and 7 a
    // distance of 6 falls in the middle one, which is main.
    EXPECT_EQ(levels.sceneAt(6.0f), main);
    levels.setLodDistances(0.0f, 0.0f);
    EXPECT_EQ(levels.midStartDistance, 20.0f);
    EXPECT_EQ(levels.farStartDistance, 60.0f);
    levels.setLodDistances(5.0f, 7.0f);
    // The complexity is already 2 here. The notification alone recomputes the distances and
    // discards the given 5 and 7, even when the value does not change.
    levels.onModelComplexityChanged(2);
    EXPECT_EQ(levels.midStartDistance, 20.0f);

    levels.setModelAsset("BuoyLevels");
    EXPECT_EQ(levels.asset, asset) << "the same name keeps the loaded asset";
    // A name that cannot be loaded does not leave the previous model in place: the instance ends
    // up empty and sceneAt returns null.
    levels.setModelAsset("NoSuchModel");
    EXPECT_FALSE(levels.hasModel());
    EXPECT_EQ(levels.sceneAt(0.0f), nullptr);
}

TEST_F(KyAnimatedModelTest, PosesBecomeSkinningMatricesAndBounds) {
    KyAnimatedModelInstance buoy;
    buoy.setModelAsset("Buoy");
    ASSERT_TRUE(buoy.hasModel());
    // The column reaches 0.3 m beyond the bind-pose bone line (0,0,0)-(0,0,2).
    EXPECT_NEAR(buoy.margin, 0.3f, 1e-6f);
    // The margin shows in x and y, where the bone line has no width: 0 + 0.3. In z the column ends
    // with the line at 2.0, so the bind-pose box is the mesh's own and is not grown by the margin
    // there.
    expectVecNear(buoy.bounds.max, KyVector3(0.3f, 0.3f, 2.0f), 1e-6f);

    KyAnimatedSkeleton pose(buoy.skeleton);
    KyAnimationControl* sway = new KyAnimationControl("BuoySway");
    ASSERT_NE(sway->animation, nullptr);
    pose.addAnimationControl(sway);
    // The pose keeps its own reference to the control, so the one from new is given up here and
    // the control lives on until the pose lets go.
    sway->removeRef();
    pose.advance(0.5f);  // a quarter of the sway: the top leans 0.5 rad
    // build turns the advanced time into bone matrices and bounds, so it has to come after advance
    // and before setPose reads them.
    pose.build();
    buoy.setPose(&pose);
    const KyVector3 top = buoy.boneMatrices[1].getTranslation();
    // The top bone sits 2 above the root, so a lean of 0.5 rad puts it at about (0.96, 0, 1.76).
    expectVecNear(top, KyVector3(2 * std::sin(0.5f), 0, 2 * std::cos(0.5f)), 1e-3f);
    // setPose writes the array at writeIndex, and nothing has been swapped yet, so that is the one
    // to inspect. The inverse bind matrix stands on the left: a vertex first goes into bone space
    // and then out through the posed bone.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(matricesEqual(buoy.getSkinningMatrices(buoy.writeIndex)[i],
                                  buoy.skeleton->getInverseBindMatrices()[i] * buoy.boneMatrices[i]))
            << i;
    // The bind-pose top corner moves with the top bone.
    const KyVector3 corner = buoy.getSkinningMatrices(buoy.writeIndex)[1].transformPoint(KyVector3(0, 0, 2));
    // The bind-pose point (0, 0, 2) is the origin of the top bone, so after skinning it must land
    // on that bone's posed position.
    expectVecNear(corner, top, 1e-3f);
    // Here the margin widens the bone box on all three axes, z included, because a leaning column
    // can reach past its bones in any direction.
    expectVecNear(buoy.bounds.min, pose.bounds.min - KyVector3(0.3f, 0.3f, 0.3f), 1e-5f);
    expectVecNear(buoy.bounds.max, pose.bounds.max + KyVector3(0.3f, 0.3f, 0.3f), 1e-5f);

    // Without a pose: bind bones and identity skinning; the bounds stay.
    const KyAabb before = buoy.bounds;
    // Clearing the pose resets the matrices but not the box, so the old bounds are copied first
    // and compared without tolerance.
    buoy.setPose(nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(matricesEqual(buoy.getSkinningMatrices(buoy.writeIndex)[i], KyMatrix::kIdentity)) << i;
        EXPECT_TRUE(matricesEqual(buoy.boneMatrices[i], buoy.skeleton->getBindTransforms()[i].toMatrix())) << i;
    }
    EXPECT_TRUE(matricesEqual(buoy.rootMatrix, KyMatrix::kIdentity));
    expectVecNear(buoy.bounds.max, before.max, 0.0f);
}

TEST_F(KyAnimatedModelTest, RagdollPoseBoundsLeaveTheRootOut) {
    KyAnimatedModelInstance buoy;
    buoy.setModelAsset("Buoy");
    ASSERT_TRUE(buoy.hasModel());
    KyFakeRagdoll ragdoll;
    // The root is put far away at 50 so that it would show at once if it were counted in the
    // bounds. Only the second bone may count: (1, 2, 3) less and plus the margin of 0.3 gives the
    // two corners expected below.
    ragdoll.bones = {animatedModelTranslation(50, 50, 50), animatedModelTranslation(1, 2, 3)};
    buoy.setPoseFromRagdoll(KyMatrix::kIdentity, ragdoll);
    expectVecNear(buoy.bounds.min, KyVector3(0.7f, 1.7f, 2.7f), 1e-5f);
    expectVecNear(buoy.bounds.max, KyVector3(1.3f, 2.3f, 3.3f), 1e-5f);
    // The root is left out of the bounds but not lost: its matrix is still stored as rootMatrix.
    expectVecNear(buoy.rootMatrix.getTranslation(), KyVector3(50, 50, 50), 0.0f);

    // A one-bone skeleton has no bone past the root: the zero box grown by the margin.
    KyAnimatedModelAsset* one = m_factory->createAsset<KyAnimatedModelAsset>("Empty");
    ASSERT_NE(one, nullptr);
    KyAnimatedModelInstance single;
    // The instance is set up from the asset's own pointers rather than by name, so the test has to
    // keep the asset alive for as long as the instance uses them.
    single.setModel(one->getSkeleton(), one->getMainScene(), nullptr, nullptr);
    single.margin = 0.5f;
    single.setPoseFromRagdoll(KyMatrix::kIdentity, ragdoll);
    expectVecNear(single.bounds.min, KyVector3(-0.5f, -0.5f, -0.5f), 0.0f);
    expectVecNear(single.bounds.max, KyVector3(0.5f, 0.5f, 0.5f), 0.0f);
    // The instance must forget the skeleton and scene before the asset that owns them is released.
    single.clear();
    m_factory->releaseAsset(one);
}

namespace {
// The queue drawing inline on the recording device, with one camera.
class KyAnimatedModelDrawTest : public KyAnimatedModelTest {
protected:
    void SetUp() override {
        // The base fixture comes up first and goes down last, so the queue exists only while the
        // base fixture is set up.
        KyAnimatedModelTest::SetUp();
        m_sort.create();
        ASSERT_TRUE(m_sort->init(false));
        m_sort->postInit();
        m_camera.setProjection(0.8f, 1.0f, 0.1f, 100.0f);
        m_camera.setViewMatrix(KyVector3(0, -8, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    }
    void TearDown() override {
        m_sort.reset();
        KyAnimatedModelTest::TearDown();
    }
    // Sets the layers and viewport for the commands that follow, then submits the camera. The
    // camera takes a submit entry of its own, so tests that count commands read the counter after
    // this call or include it in the total.
    void beginFrame() {
        m_sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
        m_sort->setViewport(0);
        m_sort->setReflectionLayer(1);
        m_sort->setViewportLayer(KyGfxSortViewportLayer::World);
        m_sort->submitCamera(m_camera, 0);
    }
    // The first skinning matrix each draw of the frame set.
    std::vector<KyMatrix> drawnSkinning() {
        // Earlier draws are cleared first, so the result holds this frame alone. The commands are
        // executed in here and not in draw, which lets a test change the pose in between.
        m_gfx->clearRecording();
        m_sort->submitFrame();
        m_sort->flush();
        return recordedSkinning(*m_gfx);
    }

    KyScopedComponent<KyGfxSort> m_sort;
    KyCamera m_camera;
};
}  // namespace

TEST_F(KyAnimatedModelDrawTest, CommandsReadTheArrayWrittenBeforeTheLastSwap) {
    KyAnimatedModelInstance buoy;
    buoy.setModelAsset("Buoy");
    ASSERT_TRUE(buoy.hasModel());
    KyFakeRagdoll ragdoll;
    const KyMatrix first = animatedModelTranslation(1, 0, 0), second = animatedModelTranslation(0, 0, 5);
    ragdoll.bones = {first, first};

    // The order matters: the pose is written to the write array, the swap makes that array the
    // drawn one, and draw then records commands that point into it.
    buoy.setPoseFromRagdoll(KyMatrix::kIdentity, ragdoll);
    buoy.swapMatrixBuffers();
    beginFrame();
    buoy.draw(KyMatrix::kIdentity, KyGfxDrawParams(m_camera), 5.0f);
    // A pose written after the draw goes to the other array.
    ragdoll.bones = {second, second};
    buoy.setPoseFromRagdoll(KyMatrix::kIdentity, ragdoll);
    std::vector<KyMatrix> drawn = drawnSkinning();
    ASSERT_EQ(drawn.size(), 1u);
    // The second pose was already written when the commands ran. Seeing the first one proves that
    // they read the swapped-out array and not the one being written.
    EXPECT_TRUE(matricesEqual(drawn[0], buoy.skeleton->getInverseBindMatrices()[0] * first));

    buoy.swapMatrixBuffers();
    beginFrame();
    buoy.draw(KyMatrix::kIdentity, KyGfxDrawParams(m_camera), 5.0f);
    drawn = drawnSkinning();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(matricesEqual(drawn[0], buoy.skeleton->getInverseBindMatrices()[0] * second));

    // Never posed: identity, the bind pose.
    KyAnimatedModelInstance fresh;
    // This instance is neither posed nor swapped, so its arrays must hold usable matrices from the
    // moment the model is set.
    fresh.setModelAsset("Buoy");
    beginFrame();
    fresh.draw(KyMatrix::kIdentity, KyGfxDrawParams(m_camera), 5.0f);
    drawn = drawnSkinning();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(matricesEqual(drawn[0], KyMatrix::kIdentity));
}

// Frames handed to the render thread while passes are posed but not drawn
// (1, 2, 3 and 30 passes a drawn frame): the array a frame in flight points
// into keeps the pose of its drawn pass until flush, and each frame draws
// the pose of the pass it was drawn in.
TEST_F(KyAnimatedModelTest, PosesBetweenDrawnFramesLeaveTheArrayOfTheFrameInFlight) {
    KyScopedComponent<KyGfxSort> sort;
    sort.create();
    ASSERT_TRUE(sort->init(true));
    sort->postInit();
    KyCamera camera;
    camera.setProjection(0.8f, 1.0f, 0.1f, 100.0f);
    camera.setViewMatrix(KyVector3(0, -8, 1), KyVector3(0, 0, 1), KyVector3(0, 0, 1));
    KyAnimatedModelInstance buoy;
    buoy.setModelAsset("Buoy");
    ASSERT_TRUE(buoy.hasModel());
    const KyMatrix inverseBind = buoy.skeleton->getInverseBindMatrices()[0];
    KyFakeRagdoll ragdoll;
    // Each pass gets its own x translation, so a matrix found later tells which pass wrote it.
    const auto poseOf = [](int pass) { return animatedModelTranslation(float(pass), 0, 0); };
    for (int passesPerFrame : {1, 2, 3, 30}) {
        SCOPED_TRACE(passesPerFrame);
        const KyMatrix* inFlight = nullptr;
        int inFlightPass = 0;
        // Three drawn frames for each rate. At 3 passes a frame, passes 3, 6 and 9 are drawn,
        // while 4 and 5 are posed with frame 3 still in flight. If two arrays simply took turns at
        // every swap, pass 5 would write over the matrices of pass 3.
        for (int pass = 1; pass <= 3 * passesPerFrame; ++pass) {
            ragdoll.bones = {poseOf(pass), poseOf(pass)};
            buoy.setPoseFromRagdoll(KyMatrix::kIdentity, ragdoll);
            buoy.swapMatrixBuffers();
            if (inFlight)
                ASSERT_TRUE(matricesEqual(inFlight[0], inverseBind * poseOf(inFlightPass)))
                    << "pass " << pass << " wrote the array of the frame of pass " << inFlightPass;
            if (pass % passesPerFrame != 0) continue;
            sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
            sort->setViewport(0);
            sort->setReflectionLayer(1);
            sort->setViewportLayer(KyGfxSortViewportLayer::World);
            sort->submitCamera(camera, 0);
            buoy.draw(KyMatrix::kIdentity, KyGfxDrawParams(camera), 5.0f);
            // The new frame's commands are already queued, but flush finishes the one handed over
            // before. Only then can the recording be read and cleared without the render thread
            // adding to it, so the check below concerns the previous drawn pass.
            sort->flush();
            if (inFlight) {
                const std::vector<KyMatrix> drawn = recordedSkinning(*m_gfx);
                ASSERT_EQ(drawn.size(), 1u);
                EXPECT_TRUE(matricesEqual(drawn[0], inverseBind * poseOf(inFlightPass))) << inFlightPass;
            }
            m_gfx->clearRecording();
            sort->submitFrame();
            // Remembers the array the submitted commands point into. It is the address that must
            // stay untouched by later passes, whatever drawIndex becomes.
            inFlight = buoy.getSkinningMatrices(buoy.drawIndex);
            inFlightPass = pass;
        }
        // The last frame has no later pass to finish it, so it is flushed and checked here. The
        // next rate then starts with nothing in flight and an empty recording.
        sort->flush();
        const std::vector<KyMatrix> drawn = recordedSkinning(*m_gfx);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_TRUE(matricesEqual(drawn[0], inverseBind * poseOf(inFlightPass)));
        m_gfx->clearRecording();
    }
    buoy.clear();
}

TEST_F(KyAnimatedModelDrawTest, FadedPartsTakeTheBlendedPassesAndShadowsOneCommandPerCascade) {
    KyAnimatedModelInstance buoy;
    buoy.setModelAsset("Buoy");
    ASSERT_TRUE(buoy.hasModel());
    // Takes the translucency bits out of a submitted sort key, which shows the chosen pass without
    // executing the command.
    auto typeOf = [&](int i) {
        return KyGfxSortTranslucencyType((m_sort->getSubmitKey(i) & KyGfxSortKey::kTranslucencyMask) >>
                                         KyGfxSortKey::kTranslucencyShift);
    };
    // Full alpha gives one opaque command. At 128 the part is blended in one command, or in two
    // with the depth pre-pass, where the depth entry must be submitted ahead of the colour entry.
    const struct {
        uint8_t alpha;
        bool depthPrePass;
        std::vector<KyGfxSortTranslucencyType> types;
    } cases[] = {
        {255, false, {KyGfxSortTranslucencyType::Opaque}},
        {128, false, {KyGfxSortTranslucencyType::ModulateAboveWater}},
        {128, true, {KyGfxSortTranslucencyType::DepthPass, KyGfxSortTranslucencyType::ColorPass}},
    };
    for (const auto& c : cases) {
        beginFrame();
        const int before = m_sort->getSubmitEntryCount();
        buoy.color.a = c.alpha;
        buoy.depthPrePassWhenFaded = c.depthPrePass;
        buoy.draw(KyMatrix::kIdentity, KyGfxDrawParams(m_camera), 5.0f);
        // The count must match before the loop reads keys by index, as a missing command would
        // send typeOf past the submitted entries.
        ASSERT_EQ(m_sort->getSubmitEntryCount() - before, int(c.types.size())) << int(c.alpha);
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(typeOf(before + int(i)), c.types[i]) << int(c.alpha) << " " << i;
        m_sort->submitFrame();
        m_sort->flush();
    }
}

TEST_F(KyAnimatedModelDrawTest, ASkinnedDepthCommandSetsTheBonesOnTheDepthProgram) {
    KyAnimatedModelInstance buoy;
    buoy.setModelAsset("Buoy");
    ASSERT_TRUE(buoy.hasModel());
    const KyMaterialAsset* material = buoy.mainScene->getParts()[0].material;
    ASSERT_NE(material->getDepthSortMaterial(), nullptr);
    KyShaderProgram* depthProgram = m_util->getDepthShaderSet().getShaderProgram(true, false);
    EXPECT_EQ(material->getDepthSortMaterial()->getProgram(), depthProgram) << "Engine/Depth/Animated";
    // Offsets are looked up by name on the depth program itself, because its constants need not
    // lie where the colour program has them.
    const KyShaderConstant* bones = depthProgram->getConstantByName("gMatrixArray");
    const KyShaderConstant* model = depthProgram->getConstantByName("gModelMatrix");
    ASSERT_TRUE(bones && model);

    KyFakeRagdoll ragdoll;
    const KyMatrix pose = animatedModelTranslation(1, 0, 0);
    ragdoll.bones = {pose, pose};
    buoy.setPoseFromRagdoll(KyMatrix::kIdentity, ragdoll);
    buoy.swapMatrixBuffers();
    beginFrame();
    KyGfxDrawParams params(m_camera);
    params.depthPass = true;
    // The world matrix moves along z and the pose along x, so a world transform baked into the
    // bones, or the two being swapped, would show.
    const KyMatrix world = animatedModelTranslation(0, 0, 2);
    buoy.draw(world, params, 5.0f);
    ASSERT_EQ(m_sort->getSubmitEntryCount(), 3) << "camera, part, depth";
    m_gfx->clearRecording();
    m_sort->submitFrame();
    m_sort->flush();
    const KyNullGfx::Draw* depthDraw = nullptr;
    // The frame holds both the colour and the depth draw; the pipeline state of the depth material
    // tells them apart.
    for (const KyNullGfx::Draw& d : m_gfx->getDraws())
        if (d.pipelineState == material->getDepthSortMaterial()->getPipelineState()) depthDraw = &d;
    ASSERT_NE(depthDraw, nullptr);
    ASSERT_FALSE(depthDraw->constants[0].empty());
    const std::vector<uint8_t>& block = depthDraw->constants[0][0];
    // Room for two matrices is required because the buoy has two bones, and both must reach the
    // depth program.
    ASSERT_GE(block.size(), size_t(bones->offset) + 2 * sizeof(KyMatrix));
    KyMatrix drawnModel, drawnBone;
    std::memcpy(&drawnModel, block.data() + model->offset, sizeof(KyMatrix));
    std::memcpy(&drawnBone, block.data() + bones->offset, sizeof(KyMatrix));
    EXPECT_TRUE(matricesEqual(drawnModel, world));
    EXPECT_TRUE(matricesEqual(drawnBone, buoy.skeleton->getInverseBindMatrices()[0] * pose));
}

TEST_F(KyAnimatedModelTest, ComponentColourScalesRoundsAndSaturates) {
    // The alpha factor scales only the alpha channel and the additive factor only the colours. In
    // the first row 200 x 0.5 is 100, not 50, and 255 x 0.5 = 127.5 rounds to 128. In the third
    // row 0.5, 1.5 and 2.5 become 1, 2 and 3, where rounding halves to even would give 0, 2 and 2.
    const struct {
        KyColor color;
        float alpha, additive;
        KyColor expected;
    } cases[] = {
        {{200, 100, 50, 255}, 0.5f, 0.5f, {100, 50, 25, 128}},
        {{200, 0, 0, 255}, 1.0f, 2.0f, {255, 0, 0, 255}},   // 400 holds at 255
        {{1, 3, 5, 255}, 1.0f, 0.5f, {1, 2, 3, 255}},       // halves round away from zero
        {{200, 200, 200, 200}, -1.0f, -1.0f, {0, 0, 0, 0}},  // negative products hold at 0
    };
    for (const auto& c : cases) {
        const KyColor got = Ky3dDrawAnimatedModelComponent::scaleColor(c.color, c.alpha, c.additive);
        EXPECT_EQ(got, c.expected) << int(c.color.r) << " x " << c.additive;
    }
}

TEST_F(KyAnimatedModelDrawTest, ComponentDrawsOnlyInsideItsDrawDistance) {
    KyEntity owner(0);
    Ky3dDrawAnimatedModelComponent model(&owner);
    model.modelAssetName = "Buoy";
    model.drawDistance = 10.0f;
    // The asset is loaded by name first, because post-load builds the animated skeleton from the
    // model's skeleton.
    model.onModelAssetChanged();
    model.onPostLoad();
    ASSERT_NE(model.animatedSkeleton, nullptr) << "post-load makes the pose";
    EXPECT_EQ(model.drawDistance, 10.0f) << "no configuration: not a screenshot run";
    model.updatePose();
    model.updateTransform(KyMatrix::kIdentity);
    const KyVector3 centre = model.getBounds().getCenter();
    KyGfxDrawShadowParams shadow;
    shadow.cascadeCount = 1;
    shadow.cascadeMatrices[0] = m_camera.getViewProjection();
    for (float d : {9.0f, 10.0f, 11.0f}) {
        KyGfxDrawParams params(m_camera);
        // Only the eye moves, straight away from the centre of the bounds, so d is exactly the
        // distance being tested while the camera matrices stay the same.
        params.eye = centre + KyVector3(0, -d, 0);
        shadow.eye = params.eye;
        beginFrame();
        const int before = m_sort->getSubmitEntryCount();
        model.draw(params);
        const int drawn = m_sort->getSubmitEntryCount() - before;
        model.drawShadow(shadow);
        // The shadow entries are what was added after the model's own draw, so both earlier counts
        // are subtracted.
        const int shadows = m_sort->getSubmitEntryCount() - before - drawn;
        // The limit itself is outside: at 9 the model is drawn, at 10 and 11 it is not, and its
        // shadow disappears at the same distance.
        EXPECT_EQ(drawn, d < 10.0f ? 1 : 0) << d;
        EXPECT_EQ(shadows, d < 10.0f ? 1 : 0) << "one cascade, " << d;
        m_sort->submitFrame();
        m_sort->flush();
    }
    model.onPreRelease();
    EXPECT_EQ(model.animatedSkeleton, nullptr);
}

TEST_F(KyAnimatedModelTest, ScreenshotSettingDrawsTheNearestLevelAtAnyDistance) {
    const struct {
        const char* data;
        bool nearestOnly;
    } cases[] = {
        {R"({"Parameters": [{"Name": "HighQualityScreenShots", "Type": "Bool", "Default": true},
                            {"Name": "Gfx/ModelComplexity", "Type": "Int", "Default": 2}]})",
         true},
        {R"({"Parameters": [{"Name": "Gfx/ModelComplexity", "Type": "Int", "Default": 2}]})", false},
    };
    for (const auto& c : cases) {
        KyJsonContainer config;
        KyJsonReader reader;
        ASSERT_TRUE(reader.loadFromString(config, c.data));
        // The manager has to exist before the component, whose instance reads the complexity from
        // it. Being declared earlier, it also outlives the component at the end of each case.
        KyScopedComponent<KyConfigManager> manager;
        manager.create();
        ASSERT_TRUE(manager->initFromData(config, ""));
        KyEntity owner(0);
        Ky3dDrawAnimatedModelComponent model(&owner);
        model.modelAssetName = "BuoyLevels";
        model.drawDistance = 10.0f;
        model.onModelAssetChanged();
        EXPECT_EQ(model.modelInstance.modelComplexity, 2) << "the instance read the setting";
        // Without the key the setting reads as false: distances stay.
        EXPECT_EQ(model.drawDistance, c.nearestOnly ? FLT_MAX : 10.0f);
        // At complexity 2 a distance of 1e6 is far beyond the last band, so LOD 1 is the normal
        // choice. The screenshot setting overrides that with the ultra scene.
        EXPECT_EQ(model.modelInstance.sceneAt(1e6f),
                  c.nearestOnly ? model.modelInstance.ultraScene : model.modelInstance.lod1Scene);
    }
}

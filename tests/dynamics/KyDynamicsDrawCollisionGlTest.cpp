// The collision view on the OpenGL device: every rigid body drawn as lit
// solids in its surface's debug colour, a collision mesh per material,
// nothing for bodies the camera cannot see, and a ragdoll's capsules only
// while it is started. Set KY_COLLISION_VIEW_PNG to keep the frame as a
// picture.
#include "../gfx/KyGlBasicDrawFixture.h"
#include "KyAssetFactory.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCamera.h"
#include "KyCollisionMesh.h"
#include "KyContactManager.h"
#include "KyDynamicsTestWorld.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyFastContainerData.h"
#include "KyPosixFile.h"
#include "KyRagdoll.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KySkeleton.h"
#include "KyStridingMesh.h"
#include "KyOptimizedBvh.h"
#include "KyTestPng.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {
constexpr int kViewWidth = 160;
constexpr int kViewHeight = 120;

// The first row names the columns and the others are one surface each. The colours are pure
// primaries, so that lighting changes a pixel's brightness but not which channel leads.
const char kViewSurfaces[] = R"([
  ["Name", "Friction", "R", "G", "B"],
  ["Default", 0.5, 255, 0, 0],
  ["Rock", 0.8, 0, 255, 0],
  ["Sand", 0.8, 0, 0, 255]
])";

class KyCollisionViewGlTest : public KyGlBasicDrawFixture {
protected:
    void SetUp() override {
        openBasicDraw("collision view", kViewWidth, kViewHeight);
        if (IsSkipped()) return;
        m_dynamics.emplace();
        (*m_dynamics).dynamics->getContactManager()->readSurfaces(parseJson(kViewSurfaces));
    }
    void TearDown() override {
        // The bodies go before the world they are in, and the device closes last. After a skipped
        // SetUp both members are empty and the resets do nothing.
        m_bodies.reset();
        m_dynamics.reset();
        closeBasicDraw();
    }

    std::optional<KyDynamicsFixture> m_dynamics;
    std::unique_ptr<KyTestBodies> m_bodies;
};

// Which primary dominates a pixel: 'r', 'g', 'b', or '-' for black.
char dominant(const Rgb& c) {
    if (c.r < 20 && c.g < 20 && c.b < 20) return '-';
    if (c.r > c.g && c.r > c.b) return 'r';
    if (c.g > c.r && c.g > c.b) return 'g';
    return 'b';
}
}  // namespace

TEST_F(KyCollisionViewGlTest, BodiesAndMeshMaterialsDrawInTheirSurfaceColours) {
    if (IsSkipped()) return;
    KyDynamics& dynamics = *(*m_dynamics).dynamics;
    m_bodies = std::make_unique<KyTestBodies>(dynamics);
    // A "Rock" box on the left, a "Default" box on the right, a "Sand" box
    // behind the camera (skipped) and, below them, a two-material mesh
    // whose left half is "Rock" and right half "Sand".
    KyRigidBody* left = m_bodies->box(btVector3(1, 1, 1), btVector3(-3, 0, 1.5f), 0.0f);
    left->setSurfaceType("Rock");
    m_bodies->box(btVector3(1, 1, 1), btVector3(3, 0, 1.5f), 0.0f);
    // The camera stands at y = -12 and looks towards +Y, so a box at y = -30 is behind it.
    KyRigidBody* behind = m_bodies->box(btVector3(1, 1, 1), btVector3(0, -30, 0), 0.0f);
    behind->setSurfaceType("Sand");

    auto quad = [](float x0, float x1) {
        // Two triangles at height -2, wound anticlockwise seen from above, so they face up towards
        // the camera at height 0.
        return std::vector<KyVector3>{{x0, -2, -2}, {x1, -2, -2}, {x1, 2, -2}, {x0, -2, -2}, {x1, 2, -2}, {x0, 2, -2}};
    };
    KyCollisionMesh mesh;
    ASSERT_TRUE(mesh.build({{"A", quad(-6, 0)}, {"B", quad(0, 6)}}, [](const std::string& name) {
        KyCollisionMesh::KyMaterialSettings s;
        s.surfaceType = name == "A" ? "Rock" : "Sand";
        return s;
    }));
    // The mesh is saved and loaded back before use, so what is drawn comes from the baked form.
    // Loading looks up the surface names, which is why SetUp reads the table first.
    KyArray<uint8_t> baked;
    KyBinaryDataWriter writer(&baked);
    mesh.save(writer);
    KyBinaryDataReader reader(baked.data(), baked.size());
    ASSERT_TRUE(mesh.load(reader)) << "surfaces resolved against the running table";
    // The body points to the shape, the shape to the striding mesh and that to the mesh. Declared
    // in this order, they are destroyed in reverse, users first.
    KyStridingMesh striding(&mesh);
    // The last argument tells Bullet not to build a tree of its own, so the mesh's baked tree has
    // to be set before the shape is used.
    btBvhTriangleMeshShape shape(&striding, true, false);
    shape.setOptimizedBvh(mesh.getBvh(), btVector3(1, 1, 1));
    shape.setUserPointer(&mesh);
    // Mass 0 makes the body static. It is in group 1, and its mask 0xFFFE leaves that same group
    // out.
    KyRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape), nullptr, 1, 0xFFFE);
    dynamics.addRigidBody(&ground);

    KyCamera camera;
    camera.setProjection(1.0f, float(kViewWidth) / kViewHeight, 0.5f, 100.0f);
    camera.setViewMatrix(KyVector3(0, -12, 0), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    dynamics.drawCollision(camera);
    drawFrame();
    // The ground lives on this test's stack. It is removed before the early return below, so the
    // world keeps no pointer to it on either path.
    dynamics.removeRigidBody(&ground);
    if (HasFatalFailure()) return;
    if (const char* path = std::getenv("KY_COLLISION_VIEW_PNG"))
        kyWriteTestPng(path, m_frame.data(), kViewWidth, kViewHeight);

    // Project a few world points to pixels (y down).
    auto at = [&](const KyVector3& p) {
        // Dividing by w gives -1 to 1, which is scaled to the view: a point on the view axis lands
        // on pixel (80, 60). Y is flipped because pixel rows count downwards.
        const KyVector4 clip = camera.getViewProjection().transform(KyVector4(p.x, p.y, p.z, 1.0f));
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * kViewWidth);
        const int y = int((0.5f - clip.y / clip.w * 0.5f) * kViewHeight);
        return pixel(x, y);
    };
    // The box points lie at y = -1, on the faces turned to the camera. The '-' points show that
    // the solids do not spill past their shapes.
    const struct {
        KyVector3 p;
        char want;
        const char* what;
    } cases[] = {
        {{-3, -1, 1.5f}, 'g', "Rock box"},
        {{3, -1, 1.5f}, 'r', "Default box"},
        {{0, 0, 1.5f}, '-', "between the boxes"},
        {{-4, 0, -2}, 'g', "mesh Rock half"},
        {{4, 0, -2}, 'b', "mesh Sand half"},
        {{0, 0, 5}, '-', "above everything"},
    };
    for (const auto& c : cases) EXPECT_EQ(dominant(at(c.p)), c.want) << c.what << " " << at(c.p);
}

namespace {
// Two capsules side by side along X, a metre apart, of the "Rock" surface.
const char* kViewRagdollSkeleton = R"([
  {"Name": "Root", "Transform": {"T": [-1, 0, 0]}},
  {"Name": "Arm", "ParentIndex": 0, "Transform": {"T": [1, 0, 0]}}
])";
const char* kViewRagdollType = R"({
  "SurfaceType": "Rock",
  "Bodies": [
    {"Name": "Left", "Bone": "Root", "Pos": {"X": -1.5, "Y": 0, "Z": 0}, "Radius": 0.4, "Height": 1.0, "Mass": 1},
    {"Name": "Right", "Bone": "Arm", "Pos": {"X": 1.5, "Y": 0, "Z": 0}, "Radius": 0.4, "Height": 1.0, "Mass": 1}
  ]
})";
}  // namespace

TEST_F(KyCollisionViewGlTest, AStartedRagdollShowsItsCapsulesAlongTheirBodies) {
    if (IsSkipped()) return;
    KyDynamics& dynamics = *(*m_dynamics).dynamics;
    dynamics.setGravity(KyVector3(0, 0, 0));
    KySkeleton* skeleton = new KySkeleton();
    ASSERT_TRUE(skeleton->loadSource(parseJson(kViewRagdollSkeleton)));
    const KyFastContainerData type(parseJson(kViewRagdollType));
    KyRagdoll ragdoll;
    ASSERT_TRUE(ragdoll.create(skeleton, type.getRoot(), nullptr, KyRagdollIF::CreateParams()));
    // The test gives up its own reference after the ragdoll is created and does not touch the
    // skeleton again.
    skeleton->removeRef();
    KyCamera camera;
    camera.setProjection(1.0f, float(kViewWidth) / kViewHeight, 0.5f, 100.0f);
    camera.setViewMatrix(KyVector3(0, -8, 0), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    auto at = [&](const KyVector3& p) {
        const KyVector4 clip = camera.getViewProjection().transform(KyVector4(p.x, p.y, p.z, 1.0f));
        return pixel(int((clip.x / clip.w * 0.5f + 0.5f) * kViewWidth), int((0.5f - clip.y / clip.w * 0.5f) * kViewHeight));
    };
    // The end cap point is 0.7 from the capsule's centre along X, beyond the radius of 0.4, so it
    // is hit only if the capsule lies along X. The point 0.75 above the centre would be covered if
    // the capsule stood upright.
    const struct {
        KyVector3 p;
        char started, stopped;
        const char* what;
    } cases[] = {
        {{-1.5f, 0, 0}, 'g', '-', "left capsule's middle"},
        {{-2.2f, 0, 0}, 'g', '-', "left capsule's end cap, along X"},
        {{1.5f, 0, 0}, 'g', '-', "right capsule's middle"},
        {{0, 0, 0}, '-', '-', "between them"},
        {{-1.5f, 0, 0.75f}, '-', '-', "above the left one: not upright"},
    };
    // Started from the bind pose at the world origin: drawn; stopped: gone.
    std::vector<KyMatrix> bind(2, KyMatrix::kIdentity);
    // The bones are at x = -1 and x = 1, the same numbers as in the skeleton above; the arm's is
    // not added to its parent's.
    bind[0].setTranslation(KyVector3(-1, 0, 0));
    bind[1].setTranslation(KyVector3(1, 0, 0));
    // The same ragdoll is started first and then stopped, so the second pass shows that capsules
    // already drawn once disappear. Both velocities are zero and no step runs, so the bodies stay
    // where the cases expect them.
    for (bool started : {true, false}) {
        if (started) ragdoll.startSimulation(KyMatrix::kIdentity, bind.data(), 2, KyVector3(), KyVector3());
        else ragdoll.stopSimulation();
        dynamics.drawCollision(camera);
        drawFrame();
        if (HasFatalFailure()) return;
        for (const auto& c : cases)
            EXPECT_EQ(dominant(at(c.p)), started ? c.started : c.stopped) << c.what << (started ? " started" : " stopped");
    }
}

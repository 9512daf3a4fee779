// The fluids object over the flat course: water-line cutting, buoyancy and
// its volume, the flags, the results kept for static bodies, and the tiny
// hull settling at its draft.
#include "KyExpectVecNear.h"
#include "KyFluidsFakes.h"
#include "KyFluidsObject.h"
#include "KyWaterFlatCourse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
const std::string kFluidsObjectTinyHullPath = std::string(KY_SOURCE_DIR) + "/data/Data/Models/TinyHull.json";
// The forces expected below are computed with this value, so it has to agree with what the fake
// gravity source returns.
constexpr float kG = 19.612f;

KyMatrix translation(float x, float y, float z) {
    KyMatrix m = KyMatrix::kIdentity;
    m.setTranslation({x, y, z});
    return m;
}

// A tetrahedron of unit circumradius-ish: base triangle at z = base, apex at
// z = apex, every face wound outwards.
std::vector<KyVector3> tetrahedronTriangles(float base, float apex) {
    // The base corners lie 120 degrees apart on a circle of radius 1 around the z axis, and the
    // apex is on that axis.
    const KyVector3 p[4] = {{1, 0, base}, {-0.5f, 0.8660254f, base}, {-0.5f, -0.8660254f, base}, {0, 0, apex}};
    const KyVector3 centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    // The base comes first and the three sides follow. The cutting test relies on this order when
    // it adds up the side areas from the fourth corner on.
    const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    std::vector<KyVector3> out;
    for (const auto& f : faces) {
        KyVector3 a = p[f[0]], b = p[f[1]], c = p[f[2]];
        // The normal must point away from the centre, otherwise two corners change places. With
        // the base at -1 and the apex at 1, face 0 has its normal upwards, towards the centre at z
        // = -0.5, so it is swapped. With the base at 1 and the apex at -1 it stays as it is.
        if (dot(cross(b - a, c - a), (a + b + c) / 3.0f - centre) < 0.0f) std::swap(b, c);
        out.insert(out.end(), {a, b, c});
    }
    return out;
}

float triangleArea(const KyVector3& a, const KyVector3& b, const KyVector3& c) {
    return cross(b - a, c - a).length() * 0.5f;
}

// The flat course without its swell, and an object on a baked mesh.
struct KyFluidsScene {
    // Without the swell the water lies still at z = 0, which lets the tests state exact drafts and
    // volumes.
    explicit KyFluidsScene(bool keepSwell = false) {
        if (!keepSwell) course.removeSwell();
        object.setGravitySource(&gravity);
    }
    // The object is given the mesh only after a successful bake, and a failed one is reported so
    // that the test can stop.
    bool use(const KyJsonContainer& doc) {
        if (!kyBakeFluidsMesh(doc, mesh)) return false;
        object.useFluidsMesh(mesh);
        return true;
    }
    bool useTinyHull() {
        if (!kyBakeFluidsMeshFile(kFluidsObjectTinyHullPath, mesh)) return false;
        object.useFluidsMesh(mesh);
        return true;
    }
    // One step in the order the object needs: updateWaterData places the hull against the water,
    // then computeForces works from that result. Both the body and the object get the same
    // transform.
    void step(const KyMatrix& m, int flags) {
        body.transform = m;
        object.updateWaterData(m);
        object.computeForces(body, flags);
    }

    KyWaterFlatCourse course;
    // Declared before the object that uses it, so it is destroyed after it.
    KyFluidsMeshAsset mesh;
    KyFakeFluidsBody body;
    KyFakeFluidsGravity gravity;
    KyFluidsObject object;
};
}  // namespace

TEST(KyFluidsObject, TinyHullFromTheContentSettlesAtHalfAMetreDraft) {
    KyFluidsScene s;
    ASSERT_TRUE(s.useTinyHull());
    // Equilibrium first: origin at the water, bottom 0.5 m under it.
    s.step(translation(300, 300, 0), KyFluidsObject::kBuoyancy);
    // Half of the 8 cubic metres is under water, and 4 m³ at 1000 kg per m³ weigh 4000 kg, the
    // mass of the body. Buoyancy and weight cancel at this draft.
    EXPECT_NEAR(s.object.totalForce.z, 4000.0f * kG, 4000.0f * kG * 1e-4f);
    EXPECT_NEAR(s.object.submergedVolume / s.mesh.volume, 0.5f, 1e-5f);
    EXPECT_NEAR(s.object.submergedArea, 8.0f, 1e-4f);  // upright sides displace nothing
    EXPECT_NEAR(s.object.minHeightAboveWater, -0.5f, 1e-6f);
    // The hull lies level, so the torque should vanish. The tolerance of 50 allows for rounding in
    // a force of about 78,000.
    expectVecNear(s.object.totalTorque, KyVector3(), 50.0f);
    expectVecNear(s.object.waterNormal, KyVector3(0, 0, 1), 1e-6f);

    // Dropped from 0.3 m higher, it bobs and settles under the water's drag
    // and a body's linear damping of 0.5 (as the physics world applies it).
    float z = 0.3f, vz = 0.0f;
    const float dt = 1.0f / 90.0f;
    // Twenty seconds at 90 steps a second.
    for (int i = 0; i < 90 * 20; ++i) {
        s.body.linearVelocity = {0, 0, vz};
        s.step(translation(300, 300, z), KyFluidsObject::kBuoyancy | KyFluidsObject::kDrag);
        // The object's total force does not contain the weight, so gravity is subtracted here. The
        // new velocity is then used for the position in the same step, which keeps the bobbing
        // from gaining energy as it would with the old velocity.
        vz += (s.object.totalForce.z * s.body.inverseMass - kG) * dt;
        // Raising 0.5 to the power dt halves the velocity once per second, whatever the step
        // length.
        vz *= std::pow(0.5f, dt);
        z += vz * dt;
    }
    EXPECT_NEAR(z, 0.0f, 0.01f);  // the bottom at -0.5
    EXPECT_NEAR(vz, 0.0f, 0.01f);
    EXPECT_TRUE(s.object.anySubmerged);
}

TEST(KyFluidsObject, FullySubmergedBoxDisplacesItsWholeVolume) {
    KyFluidsScene s;
    ASSERT_TRUE(s.use(kyFluidsSourceDocument(kyFluidsBoxTriangles({-1, -1.5f, -0.25f}, {1, 1.5f, 0.25f}))));
    s.step(translation(-200, 100, -2), KyFluidsObject::kBuoyancy);
    // The box measures 2 × 3 × 0.5 m, so it displaces 3 m³. Its top and bottom have 6 m² each, and
    // its lowest point is at -2 - 0.25 = -2.25.
    EXPECT_NEAR(s.object.submergedVolume, 3.0f, 1e-4f);
    expectVecNear(s.object.buoyancyForce, KyVector3(0, 0, 1000.0f * 3.0f * kG), 0.1f);
    EXPECT_NEAR(s.object.submergedArea, 12.0f, 1e-4f);  // top and bottom; upright sides displace nothing
    EXPECT_NEAR(s.object.minHeightAboveWater, -2.25f, 1e-5f);
}

TEST(KyFluidsObject, OneVertexUnderWaterCutsOnePieceTwoCutTwo) {
    // Apex down: each side has one corner under water, cut at mid-height.
    const std::vector<KyVector3> down = tetrahedronTriangles(1.0f, -1.0f);
    // Starts at index 3 to leave out the base, which takes up the first three corners.
    float sides = 0.0f;
    for (size_t i = 3; i < down.size(); i += 3) sides += triangleArea(down[i], down[i + 1], down[i + 2]);
    const float base = triangleArea(down[0], down[1], down[2]);
    {
        KyFluidsScene s;
        ASSERT_TRUE(s.use(kyFluidsSourceDocument(down)));
        s.step(translation(10, 20, 0), KyFluidsObject::kBuoyancy);
        // The water at z = 0 halves the height between apex -1 and base 1. The wet part is the
        // same shape at half size, so it has a quarter of the side area and an eighth of the
        // volume.
        EXPECT_NEAR(s.object.submergedArea, sides / 4.0f, 1e-4f);
        EXPECT_NEAR(s.object.submergedVolume, s.mesh.volume / 8.0f, 1e-4f);
        int crossing = 0;
        for (const KyFluidsWaterVertex& c : s.object.edgeCrossings) {
            crossing += c.submerged;
            if (c.submerged) {
                EXPECT_NEAR(c.position.z, 0.0f, 1e-6f);
            }
        }
        // Only the three edges that meet in the apex pass through the water line. The three base
        // edges are wholly above it.
        EXPECT_EQ(crossing, 3);
    }
    {
        // Apex up: each side has two corners under water; the base is wholly wet.
        KyFluidsScene s;
        ASSERT_TRUE(s.use(kyFluidsSourceDocument(tetrahedronTriangles(-1.0f, 1.0f))));
        s.step(translation(10, 20, 0), KyFluidsObject::kBuoyancy);
        // Now the dry tip is the half-size copy: a quarter of each side and an eighth of the
        // volume are missing, while the base counts in full.
        EXPECT_NEAR(s.object.submergedArea, base + sides * 0.75f, 1e-4f);
        EXPECT_NEAR(s.object.submergedVolume, s.mesh.volume * 7.0f / 8.0f, 1e-4f);
    }
}

TEST(KyFluidsObject, OutOfTheWaterOrTouchingItNothingIsSubmerged) {
    KyFluidsScene s;
    ASSERT_TRUE(s.useTinyHull());
    struct Case {
        const char* what;
        KyMatrix placement;
        float minHeight;
    };
    // The hull reaches 0.5 m below its origin, so the heights are 0.5 - 0.5 = 0 and 3 - 0.5 = 2.5.
    // Off the course the water height is kKyNoWaterHeight, which is subtracted from -3.5. A bottom
    // exactly at the water counts as dry.
    const Case cases[] = {
        {"bottom exactly at the water (d = 0)", translation(0, 0, 0.5f), 0.0f},
        {"above the water", translation(0, 0, 3.0f), 2.5f},
        {"beyond every surface", translation(2000, 0, -3.0f), -3.5f - kKyNoWaterHeight},
    };
    for (const Case& c : cases) {
        // The body moves, and drag and impact are switched on, so a dry hull that was still pushed
        // by the water would show up in the force.
        s.body.linearVelocity = {1, 2, -3};
        s.step(c.placement, KyFluidsObject::kBuoyancy | KyFluidsObject::kDrag | KyFluidsObject::kImpact);
        EXPECT_FALSE(s.object.anySubmerged) << c.what;
        EXPECT_FLOAT_EQ(s.object.minHeightAboveWater, c.minHeight) << c.what;
        expectVecNear(s.object.totalForce, KyVector3(), 0.0f);
        expectVecNear(s.object.totalTorque, KyVector3(), 0.0f);
        // With nothing under water the normal falls back to straight up instead of a zero vector.
        expectVecNear(s.object.waterNormal, KyVector3(0, 0, 1), 0.0f);
        EXPECT_EQ(s.object.submergedVolume, 0.0f) << c.what;
    }
}

TEST(KyFluidsObject, StaticBodiesAndMissingPiecesKeepThePreviousResults) {
    KyFluidsScene s;
    ASSERT_TRUE(s.useTinyHull());
    s.step(translation(0, 300, 0), KyFluidsObject::kBuoyancy);
    const KyVector3 force = s.object.totalForce;
    ASSERT_GT(force.z, 0.0f);
    // An inverse mass of 0 marks a static body. The hull is also lifted to z = 10, where a real
    // computation would give no force, so an unchanged force proves that the step was left out.
    s.body.inverseMass = 0.0f;
    s.step(translation(0, 300, 10), KyFluidsObject::kBuoyancy);  // out of the water now
    expectVecNear(s.object.totalForce, force, 0.0f);
    EXPECT_GT(s.object.submergedVolume, 0.0f);

    // The mass is restored first, so that the missing gravity source is the only reason left to
    // keep the old results.
    s.body.inverseMass = 1.0f / 4000.0f;
    s.object.setGravitySource(nullptr);
    s.step(translation(0, 300, 10), KyFluidsObject::kBuoyancy);
    expectVecNear(s.object.totalForce, force, 0.0f);
}

TEST(KyFluidsObject, BuoyancyFlagAloneLeavesDragImpactAndWaterVelocityZero) {
    KyFluidsScene s(true);  // the swell moves the water: its height changes under the hull
    ASSERT_TRUE(s.useTinyHull());
    s.body.linearVelocity = {3, -1, -2};
    s.body.angularVelocity = {0, 0, 0.5f};
    const KyMatrix at = translation(0, 12, 0);
    // The first step fills all the fields, so the second can show that a force whose flag is
    // absent is cleared and does not keep its old value.
    s.step(at, KyFluidsObject::kDrag | KyFluidsObject::kBuoyancy | KyFluidsObject::kImpact);
    EXPECT_GT(s.object.dragForce.length(), 0.0f);
    EXPECT_GT(s.object.impactForce.z, 0.0f);  // moving down into the water
    EXPECT_GT(s.object.waterVelocity.length(), 0.0f);
    const KyVector3 buoyancy = s.object.buoyancyForce;

    s.step(at, KyFluidsObject::kBuoyancy);
    expectVecNear(s.object.dragForce, KyVector3(), 0.0f);
    expectVecNear(s.object.dragTorque, KyVector3(), 0.0f);
    expectVecNear(s.object.impactForce, KyVector3(), 0.0f);
    expectVecNear(s.object.waterVelocity, KyVector3(), 0.0f);
    // The placement and the water are the same in both steps, so the buoyancy must match exactly,
    // with no tolerance.
    expectVecNear(s.object.buoyancyForce, buoyancy, 0.0f);
    expectVecNear(s.object.totalForce, buoyancy, 0.0f);
}

TEST(KyFluidsObject, ImpactOnlyIntoTheWaterGrowingWithTheSquareOfTheSpeed) {
    KyFluidsScene s;
    ASSERT_TRUE(s.useTinyHull());
    const KyMatrix at = translation(0, -300, 0);
    s.body.linearVelocity = {0, 0, -1};
    s.step(at, KyFluidsObject::kBuoyancy | KyFluidsObject::kImpact);
    // 10 · mass · c² · (wetted area ÷ total area) along the water normal.
    expectVecNear(s.object.impactForce, KyVector3(0, 0, 10.0f * 4000.0f * (8.0f / 28.0f)), 0.1f);
    // About 11,429, from 10 × 4000 × 1² × 8/28, and used as the measure for the steps that follow.
    const float slow = s.object.impactForce.z;
    s.body.linearVelocity = {0, 0, -2};
    s.step(at, KyFluidsObject::kBuoyancy | KyFluidsObject::kImpact);
    EXPECT_NEAR(s.object.impactForce.z, 4.0f * slow, 1.0f);
    // Half of the speed 2 is 1 again, so the impact has to return to the first value.
    s.object.linVelFactor = 0.5f;  // the scaled velocity is what counts
    s.step(at, KyFluidsObject::kBuoyancy | KyFluidsObject::kImpact);
    EXPECT_NEAR(s.object.impactForce.z, slow, 0.1f);
    // Moving up, out of the water, must give no impact, even though squaring the speed loses its
    // sign.
    s.body.linearVelocity = {0, 0, 2};
    s.step(at, KyFluidsObject::kBuoyancy | KyFluidsObject::kImpact);
    expectVecNear(s.object.impactForce, KyVector3(), 0.0f);
}

TEST(KyFluidsObject, HullOverTheSurfacesEdgeGetsFiniteForces) {
    KyFluidsScene s;
    ASSERT_TRUE(s.useTinyHull());
    // The hull is 2 m wide and so spans x 511 to 513, with one side over water and the other past
    // the edge of the surface.
    s.step(translation(512, 0, 0), KyFluidsObject::kBuoyancy | KyFluidsObject::kDrag | KyFluidsObject::kImpact);
    EXPECT_TRUE(s.object.anySubmerged);
    for (const KyVector3& v : {s.object.totalForce, s.object.totalTorque, s.object.waterNormal}) {
        // Corners past the edge have no real water height, and mixing that value into the cuts
        // could lead to infinite or undefined results.
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    // The limit is the lift of the whole hull at this draft, which a partly supported hull cannot
    // exceed.
    EXPECT_LE(s.object.totalForce.length(), 4000.0f * kG);
    for (const KyFluidsWaterVertex& c : s.object.edgeCrossings) {
        if (c.submerged) {
            // A point where an edge is cut must lie on the water line itself, also next to the
            // edge of the surface.
            EXPECT_NEAR(c.height, 0.0f, 1e-6f);
        }
    }
}

/*
 * Computes buoyancy, drag and impact on a rigid body from the part of its hull that lies under
 * water. Choosing a mesh sizes two record arrays, one entry for each mesh vertex and each mesh
 * edge at the same index. updateWaterData then fills them with world positions, water heights and
 * crossings, and computeForces cuts each triangle along the water line and sums over the wet
 * pieces. It reads whatever the last update left, so updateWaterData has to run first, with a
 * matrix that matches the body's pose and offset.
 */
#include "KyFluidsObject.h"

#include "KyAssetFactory.h"
#include "KyFluidsBodyIF.h"
#include "KyFluidsGravityIF.h"
#include "KyFluidsMeshAsset.h"
#include "KyWater.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {
constexpr int kFluidsInitialRecords = 8;

// One wetted piece of a triangle: three records (mesh vertices or edge
// crossings) and its area.
struct KyFluidsPiece {
    const KyFluidsWaterVertex* p[3];
    float area;
};

float fluidsPieceArea(const KyFluidsWaterVertex& a, const KyFluidsWaterVertex& b, const KyFluidsWaterVertex& c) {
    return cross(b.position - a.position, c.position - a.position).length() * 0.5f;
}

// The wetted pieces of triangle `t` (0, 1 or 2).
int fluidsCutTriangle(const KyFluidsMeshTri& t, const KyArray<KyFluidsWaterVertex>& verts,
                      const KyArray<KyFluidsWaterVertex>& crossings, KyFluidsPiece out[2]) {
    const KyFluidsWaterVertex* v[3] = {&verts[int32_t(t.vert0)], &verts[int32_t(t.vert1)], &verts[int32_t(t.vert2)]};
    const int submerged = v[0]->submerged + v[1]->submerged + v[2]->submerged;
    if (submerged == 0) return 0;
    if (submerged == 3) {
        // A whole triangle takes its baked area, which matches the world positions only if the
        // matrix carries no scale.
        out[0] = {{v[0], v[1], v[2]}, t.area};
        return 1;
    }
    const KyFluidsWaterVertex* e[3] = {&crossings[int32_t(t.edge0)], &crossings[int32_t(t.edge1)],
                                       &crossings[int32_t(t.edge2)]};
    // The lone vertex L, the one across the water line from the other two;
    // edge i joins vertex i and vertex i + 1.
    int lone;
    // One or two wet corners leave exactly one edge uncrossed, and the lone vertex is the one
    // opposite it. With only v[0] wet, edges 0 and 2 are crossed and edge 1 isn't, so lone is 0, A
    // is v[1], B is v[2], P is e[0] and Q is e[2].
    if (!e[0]->submerged)
        lone = 2;
    else
        lone = e[2]->submerged ? 0 : 1;
    const KyFluidsWaterVertex* L = v[lone];
    const KyFluidsWaterVertex* A = v[(lone + 1) % 3];
    const KyFluidsWaterVertex* B = v[(lone + 2) % 3];
    const KyFluidsWaterVertex* P = e[lone];            // on L-A
    const KyFluidsWaterVertex* Q = e[(lone + 2) % 3];  // on B-L
    if (L->submerged) {
        out[0] = {{L, P, Q}, fluidsPieceArea(*L, *P, *Q)};
        return 1;
    }
    // With the lone vertex dry the wet part is the quad A, B, Q, P, split along A-Q; both pieces
    // keep the triangle's winding.
    out[0] = {{A, Q, P}, fluidsPieceArea(*A, *Q, *P)};
    out[1] = {{B, Q, A}, fluidsPieceArea(*B, *Q, *A)};
    return 2;
}
}  // namespace

KyFluidsObject::KyFluidsObject() {
    waterVerts.reserve(kFluidsInitialRecords);
    edgeCrossings.reserve(kFluidsInitialRecords);
}

KyFluidsObject::~KyFluidsObject() { releaseMesh(); }

void KyFluidsObject::releaseMesh() {
    // Only a mesh from the factory is given back; one set by useFluidsMesh is merely forgotten.
    if (ownedMesh)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(ownedMesh);
    ownedMesh = nullptr;
    fluidsMesh = nullptr;
}

void KyFluidsObject::sizeRecords() {
    waterVerts.clear();
    edgeCrossings.clear();
    if (!fluidsMesh) return;
    waterVerts.resize(fluidsMesh->verts.size());
    edgeCrossings.resize(fluidsMesh->edges.size());
    for (KyFluidsWaterVertex& r : waterVerts) r = KyFluidsWaterVertex();
    for (KyFluidsWaterVertex& r : edgeCrossings) r = KyFluidsWaterVertex();
}

void KyFluidsObject::setFluidsMesh(const char* name) {
    releaseMesh();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (factory && name && factory->doesAssetExist<KyFluidsMeshAsset>(name))
        fluidsMesh = ownedMesh = factory->createAsset<KyFluidsMeshAsset>(name);
    sizeRecords();
}

void KyFluidsObject::useFluidsMesh(const KyFluidsMeshAsset& mesh) {
    releaseMesh();
    // Borrowed, not owned: the caller must keep the mesh alive for as long as this object uses it.
    fluidsMesh = &mesh;
    sizeRecords();
}

void KyFluidsObject::setExcludedWaveCount(int count) {
    excludedWaveCount = std::clamp(count, 0, kMaxExcludedWaves);
}

void KyFluidsObject::updateWaterData(const KyMatrix& m) {
    if (!fluidsMesh) return;
    const KyFluidsMeshAsset& mesh = *fluidsMesh;
    minHeightAboveWater = FLT_MAX;
    const int32_t count = waterVerts.size();
    for (int32_t i = 0; i < count; ++i) {
        KyFluidsWaterVertex& r = waterVerts[i];
        r.position = m.transformPoint(mesh.verts[i].xyz());
        r.velocity = KyVector3();
        r.height = kKyNoWaterHeight;
    }
    const KyWater* water = KyWater::instance();
    if (water && count > 0) {
        KyWaterSurfaceDataParams params;
        params.vertCount = count;
        params.bounds = KyAabb(mesh.bounds, m);
        params.center = m.transformPoint(mesh.bounds.getCenter());
        const KyVector3 half = mesh.bounds.getHalfExtents();
        params.radius = std::sqrt(half.x * half.x + half.y * half.y);
        params.excludedWaveCount = std::clamp(excludedWaveCount, 0, kMaxExcludedWaves);
        std::memcpy(params.excludedWaves, excludedWaves, sizeof(excludedWaves));
        params.verts = waterVerts.data();
        params.stride = int32_t(sizeof(KyFluidsWaterVertex));
        water->getSurfaceData(params);
    }
    anySubmerged = false;
    for (KyFluidsWaterVertex& r : waterVerts) {
        const float d = r.position.z - r.height;
        // A vertex exactly at the surface counts as dry, a NaN distance as wet. The std::min below
        // keeps its first argument when the second is NaN, so minHeightAboveWater isn't spoilt.
        r.submerged = (d < 0.0f || std::isnan(d)) ? 1 : 0;
        minHeightAboveWater = std::min(minHeightAboveWater, d);
        anySubmerged = anySubmerged || r.submerged;
    }
    for (int32_t j = 0; j < edgeCrossings.size(); ++j) {
        const KyFluidsMeshEdge& e = mesh.edges[j];
        const KyFluidsWaterVertex& a = waterVerts[int32_t(e.vert0)];
        const KyFluidsWaterVertex& b = waterVerts[int32_t(e.vert1)];
        KyFluidsWaterVertex& c = edgeCrossings[j];
        // Set only when one end is wet and the other dry; at 0 the record's other fields are left
        // over from earlier and mustn't be read.
        c.submerged = a.submerged ^ b.submerged;
        if (!c.submerged) continue;
        // An edge leaving the surface: the no-water height is no height to
        // interpolate towards (it would put the crossing ~1e38 m off), so the
        // water line is taken at the wet end.
        if (a.height == kKyNoWaterHeight || b.height == kKyNoWaterHeight) {
            const KyFluidsWaterVertex& wet = a.submerged ? a : b;
            c.position = wet.position;
            c.velocity = wet.velocity;
            c.height = wet.height;
            continue;
        }
        const float da = a.position.z - a.height, db = b.position.z - b.height;
        // One end is below 0 and the other isn't, so the divisor can't be 0 for ordinary heights.
        // With da = 1 and db = -3, t is 1 / 4: the crossing lies a quarter of the way from a to b.
        const float t = da / (da - db);
        c.position = a.position + (b.position - a.position) * t;
        c.velocity = a.velocity + (b.velocity - a.velocity) * t;
        c.height = a.height + (b.height - a.height) * t;
    }
}

void KyFluidsObject::computeForces(const KyFluidsBodyIF& body, int flags) {
    const float inverseMass = body.getInverseMass();
    // A static or kinematic body has inverse mass 0 and leaves here, before the division that
    // gives the mass; the results of the previous call then stand unchanged.
    if (!fluidsMesh || !gravitySource || inverseMass == 0.0f) return;
    const KyFluidsMeshAsset& mesh = *fluidsMesh;
    buoyancyForce = buoyancyTorque = dragForce = dragTorque = impactForce = waterNormal = waterVelocity = KyVector3();
    submergedVolume = submergedArea = 0.0f;

    KyMatrix toBody = KyMatrix::kIdentity;
    toBody.setTranslation(offset);
    const KyMatrix frame = toBody * body.getWorldTransform();
    const KyVector3 O = frame.getTranslation(), X = frame.getRow(0), Y = frame.getRow(1), Z = frame.getRow(2);
    const KyVector3 v = body.getLinearVelocity() * linVelFactor;
    const KyVector3 omega = body.getAngularVelocity();
    const float mass = 1.0f / inverseMass;
    const KyVector3 g = gravitySource->getGravity();

    KyFluidsPiece pieces[2];
    for (const KyFluidsMeshTri& tri : mesh.tris) {
        const int count = fluidsCutTriangle(tri, waterVerts, edgeCrossings, pieces);
        if (count == 0) continue;
        const KyVector3 n = X * tri.normal.x + Y * tri.normal.y + Z * tri.normal.z;
        for (int k = 0; k < count; ++k) {
            const KyFluidsWaterVertex &r0 = *pieces[k].p[0], &r1 = *pieces[k].p[1], &r2 = *pieces[k].p[2];
            const float S = pieces[k].area;
            const KyVector3 &p0 = r0.position, &p1 = r1.position, &p2 = r2.position;

            // The water's own surface over the piece.
            const KyVector3 s0(p0.x, p0.y, r0.height), s1(p1.x, p1.y, r1.height), s2(p2.x, p2.y, r2.height);
            KyVector3 m = cross(s1 - s0, s2 - s0);
            const float m2 = m.lengthSquared();
            if (m2 > FLT_EPSILON) {
                const float len = std::sqrt(m2);
                m = m / len;
                if (m.z < 0.0f) m = -m;
                waterNormal += m * std::min(len * 0.5f, S);
            }

            if (flags & kDrag) {
                const KyVector3 c = (p0 + p1 + p2) / 3.0f;
                const KyVector3 r = c - O;
                const KyVector3 w = (r0.velocity + r1.velocity + r2.velocity) / 3.0f;
                waterVelocity += w * S;
                const KyVector3 u = v + cross(omega, r) - w;
                // kk and q split -|u|u into a part along n and a part t along the face. For u =
                // (0, 0, -2) and n = (0, 0, -1), un is 2, kk is -2 and q is -4, so p is (0, 0, 4),
                // against the motion, and t is zero.
                const float kk = -u.length();
                const float un = dot(u, n);
                const float q = kk * un;
                const KyVector3 t = u * kk - n * q;
                // A face drawing back from the water has un below 0 and gets no normal pressure;
                // the floor on p.z still applies to it.
                KyVector3 p = un < 0.0f ? KyVector3() : n * q;
                p.z = std::max(p.z, minVerticalPressure);
                const KyVector3 F = (p + X * (skinFrictionCoeffs.x * dot(t, X)) + Y * (skinFrictionCoeffs.y * dot(t, Y)) +
                                     Z * (skinFrictionCoeffs.z * dot(t, Z))) *
                                    (0.5f * dragDensity * S);
                dragForce += F;
                dragTorque += cross(r, F);
            }

            if (flags & kBuoyancy) {
                const float d0 = r0.height - p0.z, d1 = r1.height - p1.z, d2 = r2.height - p2.z;
                const float A2 = std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x));
                // Together these make the column between piece and surface: half of A2 times the
                // mean depth. With A2 = 1 and all depths 3, each share is 0.5 and V is 1.5. A
                // vertical piece has A2 = 0 and is skipped below.
                const float V0 = A2 * d0 / 6.0f, V1 = A2 * d1 / 6.0f, V2 = A2 * d2 / 6.0f;
                const float V = V0 + V1 + V2;
                if (V > FLT_MIN) {
                    const float s = n.z >= 0.0f ? -1.0f : 1.0f;
                    KyVector3 c;
                    // Centre of the column, found by cutting it into three tetrahedra of volumes
                    // V0, V1 and V2 and weighting their centres, each the mean of four corners.
                    c.x = ((V0 * p0.x + V1 * p1.x + V2 * p2.x) / V + p0.x + p1.x + p2.x) / 4.0f;
                    c.y = ((V0 * p0.y + V1 * p1.y + V2 * p2.y) / V + p0.y + p1.y + p2.y) / 4.0f;
                    c.z = ((V0 * (p0.z + d0) + V1 * (p1.z + d0 + d1) + V2 * (p2.z + d0 + d1 + d2)) / V + p0.z + p1.z +
                           p2.z) /
                          4.0f;
                    const KyVector3 r = c - O;
                    // Downward faces have s = 1 and are pushed against gravity; upward faces have
                    // s = -1 and take their column off again, which leaves the weight of the water
                    // the hull displaces.
                    const KyVector3 F = g * -(s * V * buoyancyDensity);
                    buoyancyForce += F;
                    buoyancyTorque += cross(r, F);
                    submergedVolume += s * V;
                    submergedArea += S;
                }
            }
        }
    }

    if (waterNormal.lengthSquared() > FLT_EPSILON)
        waterNormal = waterNormal.normalized();
    else
        waterNormal = KyVector3(0.0f, 0.0f, 1.0f);
    if (submergedArea > FLT_EPSILON) waterVelocity = waterVelocity / submergedArea;
    if (flags & kImpact) {
        // Speed into the surface, above 0 only while the body moves against the normal. With mass
        // 2, c = 3 and an area ratio of 0.5 the force is 10 × 2 × 9 × 0.5 = 90.
        const float c = -dot(v, waterNormal);
        if (c > 0.0f && mesh.totalArea > 0.0f)
            impactForce += waterNormal * (10.0f * mass * c * c * (submergedArea / mesh.totalArea));
    }
    totalForce = buoyancyForce + dragForce + impactForce;
    totalTorque = buoyancyTorque + dragTorque;
}

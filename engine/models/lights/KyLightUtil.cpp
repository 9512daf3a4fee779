/*
 * Turns an entity tree and a point into a baked light value. Two recursive walks fill the caller's
 * info, lights first because the occluder walk reads the sun's position and direction from it.
 * Both calcLight forms then sum the dynamic lights into red, green and blue, and test a segment
 * from the sun's plane against the occluders for the fourth component. An occluder moves that
 * segment into model space, so all placements of a scene can share one cached triangle shape.
 */
#include "KyLightUtil.h"

#include "Ky3dDrawStaticModelComponent.h"
#include "KyAmbientLightEntity.h"
#include "KyDirectionalLightEntity.h"
#include "KyDynamicLightEntity.h"
#include "KyEntity.h"
#include "KyGfxScene.h"
#include "KyGfxStaticScene.h"
#include "KyMathUtil.h"
#include "KyShadowCasterMesh.h"
#include "KyTransformComponent.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace {
// A vertex this close (squared, model space) to the ray's end is the point
// being lit: the triangles it belongs to do not shadow it.
constexpr float kLightUtilEndVertexDistance2 = 1.1920929e-7f;  // 2^-23
// The point form's ray stops short of the point by this much along the sun.
constexpr float kLightUtilEndOffset = 0.01f;

struct KyLightUtilShapeEntry {
    // The shape keeps a pointer to this mesh and reads its triangles during ray casts, so the mesh
    // has to live at least as long. Declared first, it is also destroyed last.
    std::unique_ptr<KyShadowCasterMesh> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct KyLightUtilShapeCache {
    std::mutex mutex;
    // Looked up by scene only, never walked.
    std::map<const KyGfxScene*, KyLightUtilShapeEntry> entries;
};

// Never destroyed: the shapes and the scene references live until the
// process ends.
KyLightUtilShapeCache& lightUtilShapeCache() {
    static KyLightUtilShapeCache* cache = new KyLightUtilShapeCache;
    return *cache;
}

btVector3 lightUtilBt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }
KyVector3 lightUtilKy(const btVector3& v) { return KyVector3(v.x(), v.y(), v.z()); }

// 0 below `low`, 1 from `high` on, a smooth step between.
float lightUtilStep(float value, float low, float high) {
    if (value < low) return 0.0f;
    if (value >= high) return 1.0f;
    // Reached only with low <= value < high, so the divisor is above zero even when both bounds
    // are equal. With low 2, high 6 and value 3, t is 0.25 and the result 0.1875 - 0.03125 =
    // 0.15625.
    const float t = (value - low) / (high - low);
    return 3.0f * t * t - 2.0f * t * t * t;
}

// The light of one record at a point, with the unit direction from the light
// to the point. At the light's very position the point is taken to lie on
// the light's axis at full strength.
float lightUtilWeight(const KyDynamicLightRecord& light, const KyVector3& point, KyVector3& unit) {
    const KyVector3 d = point - light.position.xyz();
    const float m = d.length();
    unit = m > 0.0f ? d / m : light.direction.xyz();
    const float c = dot(unit, light.direction.xyz());
    // Distance fades the light out while a growing cosine, closer to the axis, fades it in. With
    // falloff 2 to 6 and a distance of 4, sd is 0.5, so a point on the axis gets half strength.
    const float sd = lightUtilStep(m, light.falloffMin, light.falloffMax);
    const float sc = lightUtilStep(c, light.cosOuter, light.cosInner);
    return (1.0f - sd) * sc;
}

KyVector4 lightUtilFinish(KyVector4 sum) {
    sum.x = std::min(sum.x, 1.0f);
    sum.y = std::min(sum.y, 1.0f);
    sum.z = std::min(sum.z, 1.0f);
    // Replaces whatever the colours' alpha added up to: from here on w means sun visibility, and 1
    // is the unblocked value that calcLight may lower to 0.
    sum.w = 1.0f;
    return sum;
}

class KyLightUtilRaycastCB final : public btTriangleCallback {
public:
    KyLightUtilRaycastCB(const KyVector3& start, const KyVector3& end) : m_start(start), m_end(end) {}

    void processTriangle(btVector3* triangle, int, int) override {
        // The callback cannot stop the library's walk, so after the first hit the remaining
        // triangles are merely passed over.
        if (hit) return;
        const KyVector3 a = lightUtilKy(triangle[0]), b = lightUtilKy(triangle[1]), c = lightUtilKy(triangle[2]);
        // Drops triangles seen from behind or edge-on, and degenerate ones, whose cross product is
        // zero. A normal of (0,0,1) against a ray going (0,0,-1) gives -1 and is tested further.
        if (dot(cross(b - a, c - a), m_end - m_start) >= 0.0f) return;
        for (const KyVector3& v : {a, b, c})
            if (distanceSquared(v, m_end) <= kLightUtilEndVertexDistance2) return;
        KyVector3 point;
        if (KyMathUtil::intersectSegmentTriangle(a, b, c, m_start, m_end, point)) hit = true;
    }

    bool hit = false;

private:
    KyVector3 m_start;
    KyVector3 m_end;
};

void lightUtilGatherLights(const KyEntity* entity, KyLightUtil::KyLightInfo& info) {
    if (entity->isA<KyDirectionalLightEntity>()) {
        const auto* sun = static_cast<const KyDirectionalLightEntity*>(entity);
        if (sun->defaultLight) {
            const KyMatrix& world = sun->getTransform()->getWorldTransform();
            info.directionalPosition = world.getTranslation();
            info.directionalDirection = -world.getRow(2);
            info.directionalColor = sun->frontColor;
        }
    } else if (entity->isA<KyAmbientLightEntity>()) {
        const auto* ambient = static_cast<const KyAmbientLightEntity*>(entity);
        if (ambient->defaultLight) info.ambientColor = ambient->color;
    } else if (entity->isA<KyDynamicLightEntity>()) {
        const KyDynamicLight& light = static_cast<const KyDynamicLightEntity*>(entity)->getLight();
        if (distance(info.centre, light.position) < light.falloffRangeMax + info.radius)
            info.lights.push_back(light.getRecord());
    }
    for (const KyEntity* child : entity->getChildren()) lightUtilGatherLights(child, info);
}

void lightUtilGatherOccluders(const KyEntity* entity, const KyEntity* skip, KyLightUtil::KyLightInfo& info) {
    // Skipping drops only this entity's own model; its children are still visited below.
    const Ky3dDrawStaticModelComponent* model =
        entity == skip ? nullptr : entity->getComponent<Ky3dDrawStaticModelComponent>();
    if (model && model->castBakedShadow) {
        const KyMatrix world = KyLightUtil::scaledWorld(*entity);
        const KyAabb& box = model->getModelBounds();
        const KyVector3 lo = world.transformPoint(box.min), hi = world.transformPoint(box.max);
        const KyVector3 cm = (lo + hi) * 0.5f;
        const float rm = distance(lo, hi) * 0.5f;
        // How far the centre lies past the sun's plane. For a sun at (0,0,500) shining (0,0,-1)
        // and a centre of (10,0,20), a is 480 and q is (10,0,500), straight above the centre.
        const float a = dot(info.centre - info.directionalPosition, info.directionalDirection);
        const KyVector3 q = info.centre - info.directionalDirection * a;
        if (KyMathUtil::distPointSegment(cm, q, info.centre) < rm + info.radius)
            info.addOccluder(const_cast<Ky3dDrawStaticModelComponent*>(model)->getInstance().slots[0].scene, world);
    }
    for (const KyEntity* child : entity->getChildren()) lightUtilGatherOccluders(child, skip, info);
}
}  // namespace

KyLightUtil::KyLightInfo::KyOccluder::KyOccluder(const KyMatrix& world, const btBvhTriangleMeshShape* s)
    : inverseWorld(world), shape(s) {
    inverseWorld.invert();
}

bool KyLightUtil::KyLightInfo::KyOccluder::collideRay(const KyVector3& start, const KyVector3& end) const {
    if (!shape) return false;
    const KyVector3 s = inverseWorld.transformPoint(start), e = inverseWorld.transformPoint(end);
    KyLightUtilRaycastCB callback(s, e);
    // The ray cast only reads the shape and its BVH.
    const_cast<btBvhTriangleMeshShape*>(shape)->performRaycast(&callback, lightUtilBt(s), lightUtilBt(e));
    return callback.hit;
}

KyLightUtil::KyLightInfo::KyLightInfo(const KyAabb& box, const KyMatrix& world) {
    const KyVector3 lo = world.transformPoint(box.min), hi = world.transformPoint(box.max);
    centre = (lo + hi) * 0.5f;
    radius = distance(lo, hi) * 0.5f;
}

void KyLightUtil::KyLightInfo::addOccluder(const KyGfxScene* scene, const KyMatrix& world) {
    occluders.push_back(std::make_unique<KyOccluder>(world, findShape(scene)));
}

void KyLightUtil::gatherLights(const KyEntity* root, KyLightInfo& info) {
    if (root) lightUtilGatherLights(root, info);
}

void KyLightUtil::gatherOccluders(const KyEntity* root, const KyEntity* skip, KyLightInfo& info) {
    if (root) lightUtilGatherOccluders(root, skip, info);
}

KyVector4 KyLightUtil::calcLight(const KyVector3& point, const KyLightInfo& info, bool shadows) {
    KyVector4 sum(0, 0, 0, 0);
    for (const KyDynamicLightRecord& light : info.lights) {
        KyVector3 unit;
        const float w = lightUtilWeight(light, point, unit);
        sum = sum + light.diffuseColor * w;
    }
    sum = lightUtilFinish(sum);
    if (!shadows) return sum;
    const KyVector3& dir = info.directionalDirection;
    const float a = dot(point - info.directionalPosition, dir);
    // The point is level with or behind the sun's plane, or no default sun was gathered and the
    // direction is zero; either way it counts as sunlit.
    if (a <= 0.0f) return sum;
    // Sun rays are parallel, so each starts where the point projects onto the sun's plane. With
    // the sun at height 500 shining down and the point at height 20, the segment runs from 500 to
    // 20.01; the gap keeps the surface under the point from blocking it.
    const KyVector3 start = point - dir * a, end = point - dir * kLightUtilEndOffset;
    for (const auto& occluder : info.occluders) {
        if (occluder->collideRay(start, end)) {
            sum.w = 0.0f;
            break;
        }
    }
    return sum;
}

KyVector4 KyLightUtil::calcLight(const KyVector3& position, const KyVector3& normal, const KyLightInfo& info,
                                 bool shadows) {
    KyVector4 sum(0, 0, 0, 0);
    for (const KyDynamicLightRecord& light : info.lights) {
        KyVector3 unit;
        // -unit points back to the light: full strength along the normal, half at 60 degrees. The
        // clamp stops a light behind the surface from subtracting colour.
        const float w = lightUtilWeight(light, position, unit) * std::max(0.0f, dot(-unit, normal));
        sum = sum + light.diffuseColor * w;
    }
    sum = lightUtilFinish(sum);
    const KyVector3& dir = info.directionalDirection;
    if (!shadows || dot(normal, dir) > 0.0f) return sum;
    const float a = dot(position - info.directionalPosition, dir);
    if (a <= 0.0f) return sum;
    // No gap is left at the end here: the callback ignores triangles with a corner on the end,
    // which covers the faces around a vertex being lit.
    const KyVector3 start = position - dir * a;
    for (const auto& occluder : info.occluders)
        if (occluder->collideRay(start, position)) sum.w = 0.0f;
    return sum;
}

KyMatrix KyLightUtil::scaledWorld(const KyEntity& entity) {
    const KyTransformComponent* t = entity.getTransform();
    if (!t) return KyMatrix();
    KyMatrix m = t->getWorldTransform();
    const KyVector3& s = t->getWorldScale();
    const float scale[3] = {s.x, s.y, s.z};
    // Only the upper 3x3 part changes, so the position stays put. A scale of (2,1,1) doubles the
    // first row, which stretches the model along its own first axis before it is rotated.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] *= scale[r];
    return m;
}

const btBvhTriangleMeshShape* KyLightUtil::findShape(const KyGfxScene* scene) {
    if (!scene) return nullptr;
    KyLightUtilShapeCache& cache = lightUtilShapeCache();
    // Held through the build as well, so two threads asking for the same new scene cannot both
    // build it.
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.entries.find(scene);
    if (it != cache.entries.end()) return it->second.shape.get();
    KyLightUtilShapeEntry& entry = cache.entries[scene];
    entry.mesh = std::make_unique<KyShadowCasterMesh>(*scene);
    // A scene without casters keeps its entry with a null shape, so later calls find that answer
    // without copying the mesh again.
    if (entry.mesh->getSubPartCount() > 0) entry.shape = std::make_unique<btBvhTriangleMeshShape>(entry.mesh.get(), true, true);
    // Keeps the scene's address from being freed and reused by another scene, which would then
    // find the wrong shape under this key.
    const_cast<KyGfxScene*>(scene)->addRef();
    return entry.shape.get();
}

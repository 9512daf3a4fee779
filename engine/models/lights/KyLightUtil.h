#pragma once
// Baked ("static") lighting, evaluated when a level is baked: how much of the
// level's dynamic lights reaches a point, and whether static models that cast
// baked shadows hide the level's default directional light (the sun) there.
//
// One object's bake: construct a KyLightInfo for its bounds, gatherLights and
// gatherOccluders from the level's root entity, optionally add occluders of
// its own model, then calcLight for every point; destroy the info.
//
// Occluders ray-test the shadow-casting triangles of their scene through BVH
// triangle shapes of the physics library. The shapes live in one process-wide
// cache keyed by scene, guarded by one mutex; a cached scene keeps one extra
// reference and its entry is never dropped, so repeated bakes reuse them.
// Everything else works on the caller's own info (main thread or a baking
// worker).
#include "KyAabb.h"
#include "KyColor.h"
#include "KyDynamicLightRecord.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <memory>
#include <vector>

class KyEntity;
class KyGfxScene;
class btBvhTriangleMeshShape;

class KyLightUtil {
public:
    class KyLightInfo {
    public:
        // A static model that can shade the info's sphere from the sun.
        class KyOccluder {
        public:
            // `shape` belongs to the cache; null never hits.
            KyOccluder(const KyMatrix& world, const btBvhTriangleMeshShape* shape);
            // Segment start-end in world space: true when it crosses one of
            // the model's triangles whose front faces the start, ignoring
            // triangles with a corner (within 2^-23 squared) on the end.
            bool collideRay(const KyVector3& start, const KyVector3& end) const;

            KyMatrix inverseWorld;
            const btBvhTriangleMeshShape* shape = nullptr;
        };

        // The bounding sphere of `box` (object space) under `world`: the mean
        // of the transformed corners and half their distance.
        KyLightInfo(const KyAabb& box, const KyMatrix& world);
        KyLightInfo(const KyLightInfo&) = delete;
        KyLightInfo& operator=(const KyLightInfo&) = delete;

        // An occluder of `scene`'s shadow casters placed by `world` (with
        // its scale); a null scene gives an occluder that never hits.
        void addOccluder(const KyGfxScene* scene, const KyMatrix& world);

        KyVector3 centre;
        float radius = 0.0f;
        KyVector3 directionalPosition{0, 0, 0};
        KyVector3 directionalDirection{0, 0, 0};  // the way the sun shines
        KyColor directionalColor{0, 0, 0, 255};
        KyColor ambientColor{0, 0, 0, 255};
        std::vector<KyDynamicLightRecord> lights;  // copies, lit or not
        std::vector<std::unique_ptr<KyOccluder>> occluders;
    };

    // Depth first from `root`: the default directional and ambient lights
    // (a later one replaces an earlier one) and copies of the dynamic lights
    // closer to the centre than their "Falloff Range Max" plus the radius.
    static void gatherLights(const KyEntity* root, KyLightInfo& info);
    // Depth first from `root`: an occluder for every static model component
    // with "Cast Baked Shadow" whose bounding sphere reaches the segment from
    // the info's centre projected onto the sun's plane to the centre.
    // `skip` (may be null) is left out.
    static void gatherOccluders(const KyEntity* root, const KyEntity* skip, KyLightInfo& info);

    // Received light at a world point: red, green and blue of the dynamic
    // lights (each at most 1), and 1 when the point sees the sun, 0 when an
    // occluder blocks it (tested only with `shadows`; the first hit ends it).
    static KyVector4 calcLight(const KyVector3& point, const KyLightInfo& info, bool shadows);
    // As above, each light weighted by the angle between the way to it and
    // the unit `normal`; a surface facing away from the sun is never
    // shadowed, the ray ends at the point and every occluder is tested.
    static KyVector4 calcLight(const KyVector3& position, const KyVector3& normal, const KyLightInfo& info,
                               bool shadows);

    // The entity's world transform with each axis row multiplied by the
    // matching world scale component.
    static KyMatrix scaledWorld(const KyEntity& entity);
    // The cached shape of `scene`'s shadow casters, built on first use; null
    // when the scene is null or casts nothing. Any thread.
    static const btBvhTriangleMeshShape* findShape(const KyGfxScene* scene);
};

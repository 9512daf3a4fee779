#pragma once
// Which hits block a glow's line of sight: on a collision mesh only the
// triangles whose material has the corona-collision flag, every hit on any
// other shape. Shared by the occlusion rays of coronas, the sun's corona and
// lens flares; each of those decides on its own which bodies it tests.
class KyRigidBody;

class KyCoronaHitFilter {
public:
    static bool blocks(const KyRigidBody* body, int triangleIndex);
};

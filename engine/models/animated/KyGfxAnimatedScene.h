#pragma once
// The scene of an animated model: the base format baked with skinned
// layouts (blend weights and indices kept, materials must skin). A scene
// without geometry loads with the point box at the origin as its bounds.
#include "KyGfxScene.h"

class KyGfxAnimatedScene final : public KyGfxScene {
public:
    static bool bake(KyAssetBakeParams& params, const KyGfxBakeScene& scene, KyBinaryDataWriter& writer);
    bool load(KyBinaryDataReader& reader) override;

private:
    ~KyGfxAnimatedScene() override = default;
};

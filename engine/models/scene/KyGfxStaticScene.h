#pragma once
// The scene of a static model: the base format, never skinned.
#include "KyGfxScene.h"

class KyGfxStaticScene final : public KyGfxScene {
public:
    static bool bake(KyAssetBakeParams& params, const KyGfxBakeScene& scene, KyBinaryDataWriter& writer);

private:
    ~KyGfxStaticScene() override = default;
};

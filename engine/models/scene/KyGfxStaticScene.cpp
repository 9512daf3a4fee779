/*
 * Runs the shared scene bake on a fresh, empty bake state that is dropped afterwards.
 */
#include "KyGfxStaticScene.h"

#include "KyGfxScenePartBuilder.h"

bool KyGfxStaticScene::bake(KyAssetBakeParams& params, const KyGfxBakeScene& scene, KyBinaryDataWriter& writer) {
    KyGfxSceneBakeState state;
    return KyGfxScene::bake(params, scene, state, false, writer);
}

/*
 * Bakes and loads scenes in the base format, requesting skinned layouts and giving empty scenes
 * usable bounds.
 */
#include "KyGfxAnimatedScene.h"

#include "KyGfxScenePartBuilder.h"

#include <algorithm>
#include <cfloat>

bool KyGfxAnimatedScene::bake(KyAssetBakeParams& params, const KyGfxBakeScene& scene, KyBinaryDataWriter& writer) {
    KyGfxSceneBakeState state;
    return KyGfxScene::bake(params, scene, state, true, writer);
}

bool KyGfxAnimatedScene::load(KyBinaryDataReader& reader) {
    if (!KyGfxScene::load(reader)) return false;
    KyAabb& box = boundsForLoad();
    // An untouched minimum of FLT_MAX marks an empty box; min(FLT_MAX, 0) gives 0.
    if (box.min.x == FLT_MAX) {
        box.min = minComponents(box.min, KyVector3(0, 0, 0));
        box.max = maxComponents(box.max, KyVector3(0, 0, 0));
    }
    return true;
}

#pragma once
// One optional scene of a baked model asset (main, LOD or Ultra), shared by
// the static and animated model assets. `Scene` is a reference-counted scene
// with `clear()` and `load(KyBinaryDataReader&)`.
#include "KyBinaryDataReader.h"

#include <cstdint>

namespace KyModelSceneSlot {
// A present byte of 1 (implied when `alwaysPresent`) reuses the slot's scene,
// cleared, or creates one and loads it; 0 drops the scene. False when the
// data ends early or the scene fails to load.
template <typename Scene>
bool load(KyBinaryDataReader& reader, Scene*& scene, bool alwaysPresent) {
    uint8_t present = 1;
    if (!alwaysPresent && !reader.readData(&present, 1)) return false;
    if (!present) {
        if (scene) scene->removeRef();
        scene = nullptr;
        return true;
    }
    if (scene)
        scene->clear();
    else
        scene = new Scene();
    return scene->load(reader);
}

template <typename Scene>
void release(Scene*& scene) {
    if (scene) scene->removeRef();
    scene = nullptr;
}
}  // namespace KyModelSceneSlot

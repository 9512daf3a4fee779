#pragma once
// What a 3D layout draw callback receives from the editor's placement view:
// the camera to draw with (its view-projection matrix is used) and whether
// the entity is to draw its layout preview at all.
#include <cstdint>

class KyCamera;

struct Ky3dLayoutDrawParams {
    const KyCamera* camera = nullptr;  // not owned
    bool draw = false;
    // Which view: 1 is the collision view (props draw their bodies).
    int32_t mode = 0;
};

#pragma once
// Root of the device's texture objects (2D and cube); setTexture tells the
// kinds apart and binds nothing for any other kind. Textures and render
// targets are reference counted like every device object; the last reference
// is dropped on the thread that owns the device, since it frees the device's
// own objects.
#include "KyRefObj.h"

class KyBaseTexture : public KyRefObj {
protected:
    KyBaseTexture() = default;
};

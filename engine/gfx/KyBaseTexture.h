#pragma once
// Root of the device's texture objects (2D and cube); setTexture tells the
// kinds apart and binds nothing for any other kind.
#include "KyGfxResource.h"

class KyBaseTexture : public KyGfxResource {
protected:
    KyBaseTexture() = default;
};

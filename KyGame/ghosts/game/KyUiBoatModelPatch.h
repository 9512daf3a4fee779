#pragma once
// The display boat's paint patch: the model patch (paint colours, decal)
// plus the four shadow texture matrices of the menu scene's shadow map,
// which the boat's owner fills each frame. apply runs on the drawing
// thread; the owner writes the matrices on the main thread before the
// frame is handed over.
#include "KyMatrix.h"
#include "KyModelPatch.h"

class KyUiBoatModelPatch final : public KyModelPatch {
public:
    static constexpr int kShadowMatrixCount = 4;

    // The base patch, then the four matrices when the program has
    // "gShadowTextureMatrices".
    void apply(KyShaderProgram* program) const override;

    KyMatrix shadowTextureMatrices[kShadowMatrixCount];
};

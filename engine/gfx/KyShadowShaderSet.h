#pragma once
// The shadow-cascade caster shaders ("Engine/Shadow/…"): they project by the
// cascade's crop matrix "gShadowCropMatrix" and write depth only.
#include "KyEngineShaderSet.h"

class KyShadowShaderSet final : public KyEngineShaderSet {
public:
    KyShadowShaderSet() : KyEngineShaderSet("Engine/Shadow") {}
};

/*
 * Draws on the base class for loading and lookup, adding no constant handles.
 */
#pragma once
// The drop-shadow shaders ("Engine/DropShadow/…").
#include "KyEngineShaderSet.h"

class KyDropShadowShaderSet final : public KyEngineShaderSet {
public:
    KyDropShadowShaderSet() : KyEngineShaderSet("Engine/DropShadow") {}
};

#pragma once
// Heat haze: the scene shimmers behind invisible geometry (exhausts, fires,
// hot ground). The frame composer brackets each scene pass with
// beginScenePass and endScenePass. When a haze model drew in a pass into the
// viewport's scene target, two commands are queued: the begin command copies
// the scene aside and clears the scene target's colour (depth kept, so the
// models are depth-tested against the scene) for the models' amount map; the
// end command downsamples and blurs the map and composites the copy back
// through "PostProcess/Shimmer". Passes into other targets (the reflection,
// a blur target, the back buffer) or of viewports without blur targets take
// no haze. Main thread; the commands read only their copied data.
#include "KySystemComponent.h"

class KyRenderTarget;
class KyTextureAsset;

class KyHeatHazeManager final : public KySystemComponentT<KyHeatHazeManager> {
public:
    static constexpr const char* kComponentName = "KyHeatHazeManager";
    static constexpr const char* kEnabledKey = "Effects/HeatHaze";
    static constexpr const char* kNoiseTextureName = "Pfx/HeatHazeNoise";

    ~KyHeatHazeManager() override;

    // Follows "Effects/HeatHaze" and loads the noise texture. Always true.
    bool init();
    void release() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void beginScenePass(KyRenderTarget* target);
    void endScenePass();

    // The entities' side of a pass.
    bool isAcceptingGeometry() const { return m_acceptingGeometry; }
    bool isGeometryDrawn() const { return m_geometryDrawn; }
    void setGeometryDrawn() { m_geometryDrawn = true; }

    // The shimmer's clock: game seconds modulo 256.
    static float shimmerTime(double gameTime);

private:
    struct BeginCommand;
    struct EndCommand;
    static void beginCallback(void* data);
    static void endCallback(void* data);

    bool m_enabled = false;
    bool m_geometryDrawn = false;
    bool m_acceptingGeometry = false;
    KyTextureAsset* m_noise = nullptr;
    bool m_handlerRegistered = false;
    int m_viewport = 0;
};

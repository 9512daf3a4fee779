#pragma once
// "Siren": a blinking coloured glow (a siren light's corona) at the layer's
// transform. Its alpha follows "Pattern" ("time,intensity" pairs joined by
// ";") looped over the pattern's period on timeline time, so the blinking
// keeps step with the cinematic however the frames fall. "Show" and
// "Hide" switch it; "Initially Visible" decides how it starts. Main thread
// only.
#include "KyCinematicActor.h"
#include "KySirenLight.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;
struct KyGfxDrawParams;

class KyCinematicSirenActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicSirenActor(); }

    KyCinematicSirenActor();
    ~KyCinematicSirenActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onAdvance(float time) override;
    void onStop() override;
    void draw(const KyGfxDrawParams& params);

    KySirenLight& getSiren() { return m_siren; }
    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    bool isVisible() const { return m_visible; }
    const KyMatrix& getLightTransform() const { return m_lightTransform; }

    bool initiallyVisible = true;
    std::string textureName;
    std::string pattern;

private:
    void show();
    void hide();

    KySirenLight m_siren;
    KyMatrix m_lightTransform;
    bool m_visible = false;
    std::unique_ptr<Ky3dDrawComponent> m_draw;
};

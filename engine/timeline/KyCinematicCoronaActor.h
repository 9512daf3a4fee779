#pragma once
// A glow sprite carried by a cinematic: shown at start ("Initially
// Visible") or on "Show", hidden on "Hide" and at stop. Every advance places
// it at the actor, sizes its draw bounds by "Query Radius" and tests its
// occlusion for the viewports it was drawn in.
#include "KyCinematicActor.h"
#include "KyCorona.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;

class KyCinematicCoronaActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicCoronaActor(); }

    KyCinematicCoronaActor();
    ~KyCinematicCoronaActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onStop() override;
    void onAdvance(float time) override;
    void drawLayout(const Ky3dLayoutDrawParams& params) override;

    KyCorona& getCorona() { return m_corona; }
    const Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    bool isVisible() const { return m_visible; }

    bool initiallyVisible = true;
    std::string textureName;

private:
    void show();
    void hide();

    std::unique_ptr<Ky3dDrawComponent> m_draw;
    KyCorona m_corona;
    KyMatrix m_world;
    bool m_visible = false;
};

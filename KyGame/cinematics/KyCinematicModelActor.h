#pragma once
// What the boat and driver display actors share: a boat or driver model of
// a database entry, posed by the animation controls that animation tracks
// hand it ("AddAnimationControl" / "RemoveAnimationControl", a control
// pointer each), painted with a skin's colours and a numbered decal (or the
// player's current boat's paint with "Use Player Skin"), drawn by the actor
// itself from start to stop unless hidden ("Show" / "Hide"). Near the eye
// the animated model is drawn, beyond the entry's "Static Model Start
// Distance" the static one, from "Draw Distance" on nothing (both from the
// database's "Default"). No physics. Main thread only.
#include "KyBoatModelSet.h"
#include "KyCinematicActor.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;
class KyJsonContainer;
struct KyGfxDrawParams;
struct KyGfxDrawShadowParams;

class KyCinematicModelActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;

    ~KyCinematicModelActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoad(const KyFastContainer& data) override;
    void onStart() override;
    void onAdvance(float time) override;
    void onStop() override;
    int32_t findBone(const char* name) const override;
    KyMatrix getBoneTransform(int32_t index) const override;

    // Models, distances, paint and draw flags from the properties.
    void rebuildModel();
    // The rebuild from databases already read (`util` paint lookups may be
    // absent: black paint, no decal name).
    void rebuildModel(const KyJsonContainer& db);
    void tickAnim(float dt);
    void draw(const KyGfxDrawParams& params);
    void drawShadow(const KyGfxDrawShadowParams& params);

    // Which model an eye at distance d sees: none from `drawDistance` on,
    // the static one beyond `staticStart` (or in a reflection pass when
    // `staticInReflection`), else the animated one.
    static KyBoatModelSet::Drawn chooseModel(float d, float staticStart, float drawDistance, bool reflection,
                                             bool staticInReflection);

    KyBoatModelSet& getModels() { return m_models; }
    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    bool isVisible() const { return m_visible; }
    const KyMatrix& getModelTransform() const { return m_modelTransform; }
    float getStaticModelStartDistance() const { return m_staticStart; }
    float getDrawDistance() const { return m_drawDistance; }
    // What the last normal pass drew.
    KyBoatModelSet::Drawn getLastDrawn() const { return m_lastDrawn; }
    const std::string& getPaintDecalName() const { return m_decalName; }
    int32_t getPaintDecalNumber() const { return m_paintNumber; }
    const KyColor& getPaintColor(int i) const { return m_colors[i]; }
    // The entry name the last rebuild used.
    const std::string& getModelName() const { return m_modelName; }

    std::string entry;
    bool initiallyVisible = true;
    bool drawShadowFlag = true;
    bool drawReflection = true;
    std::string skin = "Skin1";
    int32_t decalNumber = 99;
    bool usePlayerSkin = false;

protected:
    // entryProperty: "Boat" or "Driver"; the database of the same name + "DB".
    KyCinematicModelActor(const char* entryProperty, bool withReflection);
    virtual bool isDriver() const = 0;
    const char* databaseName() const { return isDriver() ? "DriverDB" : "BoatDB"; }

private:
    void show();
    void hide();

    bool m_withReflection;
    KyBoatModelSet m_models;
    std::unique_ptr<Ky3dDrawComponent> m_draw;
    KyMatrix m_modelTransform;
    float m_staticStart;
    float m_drawDistance;
    bool m_visible = false;
    bool m_ticking = false;
    KyBoatModelSet::Drawn m_lastDrawn = KyBoatModelSet::kNone;
    std::string m_modelName;
    std::string m_decalName;
    int32_t m_paintNumber = 0;
    KyColor m_colors[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
};

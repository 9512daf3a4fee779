#pragma once
// Keeps one electric bolt on each boat it was triggered with, from this
// entity to the centre of the boat's local box, for "Duration" seconds. A
// new trigger with a boat that is already zapped restarts that zap's time
// (it keeps its place); other entities are ignored. Zaps leave only from the
// front of the queue, so an expired zap behind a live one waits its turn.
// Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyVector3.h"

#include <cstdint>
#include <deque>
#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyBoatEntity;
class KyScriptComponent;
class KyTextureAsset;
struct KyGfxDrawParams;
template <typename T>
class KyAssetProperty;

class KyZapperEffectEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    struct Zap {
        KyBoatEntity* boat = nullptr;  // not owned
        float remaining = 0.0f;
        int32_t seed = 1;
        KyVector3 target;
    };

    KyZapperEffectEntity();
    ~KyZapperEffectEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPreRelease() override;

    // Script input "Trigger" with the entity parameter; only boats start a zap.
    void trigger(KyEntity* entity);
    // "Build" phase while any zap runs, frame step `dt` in seconds.
    void tickBuild(float dt);
    void draw(const KyGfxDrawParams& params);

    bool isRunning() const { return m_running; }
    const std::deque<Zap>& getZaps() const { return m_zaps; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }
    KyScriptComponent* getScript() const { return m_script; }

    float duration = 0.25f;
    float displacement = 5.0f;
    float fps = 60.0f;
    int32_t boltCount = 2;
    int32_t detail = 5;
    float width = 0.1f;
    KyColor color{255, 255, 255, 255};
    std::string texture;
    float textureRepeatCount = 1.0f;
    bool additive = true;

private:
    void stop();
    static KyVector3 boatCentre(const KyBoatEntity& boat);

    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    KyAssetProperty<KyTextureAsset>* m_textureProperty;
    std::deque<Zap> m_zaps;
    bool m_running = false;
};

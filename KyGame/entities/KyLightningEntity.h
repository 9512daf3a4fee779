#pragma once
// A flickering electric bolt from this entity to the entity of its "Target"
// reference, thrown by the "Trigger" input for a random time between "Min
// Duration" and "Max Duration". The shape is renewed "FPS" times a second
// (a new seed for the game graphics utility's bolt drawing); the sound of
// "Sfx Name" plays once at the target. A trigger while the bolt flashes, or
// with no target, does nothing. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyVector3.h"

#include <cstdint>
#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyScriptComponent;
class KyTexture;
class KyTextureAsset;
template <typename T>
class KyAssetProperty;
struct KyGfxDrawParams;

class KyLightningEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyLightningEntity();
    ~KyLightningEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPreRelease() override;

    // Script input "Trigger".
    void trigger();
    // "Build" phase while flashing, frame step `dt` in seconds.
    void tickBuild(float dt);
    void draw(const KyGfxDrawParams& params);

    // The whole number of shape steps left: remaining x fps, truncated.
    static int32_t shapeStep(float remaining, float fps) { return int32_t(remaining * fps); }
    // A new bolt seed: the low 32 bits of the system's performance counter.
    static int32_t newSeed();
    // The look every bolt entity shares (displacement, bolt count, detail,
    // width, colour, texture repeat, blending), copied from `look`'s settings
    // of those names into a bolt of the game graphics utility.
    template <typename Look, typename Bolt>
    static void copyBoltLook(const Look& look, Bolt& bolt) {
        bolt.displacement = look.displacement;
        bolt.boltCount = look.boltCount;
        bolt.detail = look.detail;
        bolt.width = look.width;
        bolt.color = look.color;
        bolt.textureRepeat = look.textureRepeatCount;
        bolt.additive = look.additive;
    }
    // The texture of the property's asset; the white texture without one.
    static KyTexture* boltTexture(const KyAssetProperty<KyTextureAsset>* property);

    bool isRunning() const { return m_running; }
    float getRemaining() const { return m_remaining; }
    int32_t getSeed() const { return m_seed; }
    const KyVector3& getTargetPosition() const { return m_target; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }
    KyScriptComponent* getScript() const { return m_script; }

    float minDuration = 0.25f;
    float maxDuration = 0.25f;
    float fps = 60.0f;
    float displacement = 5.0f;
    int32_t boltCount = 2;
    int32_t detail = 5;
    float width = 0.1f;
    KyColor color{255, 255, 255, 255};
    std::string sfxName;
    float sfxVolumeDb = 0.0f;
    float sfxMinDistance = -1.0f;
    float sfxMaxDistance = -1.0f;
    std::string texture;
    float textureRepeatCount = 1.0f;
    bool additive = true;

private:
    void stop();
    KyEntity* findTarget() const;

    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    KyAssetProperty<KyTextureAsset>* m_textureProperty;
    bool m_running = false;
    float m_remaining = 0.0f;
    int32_t m_seed = 1;
    KyVector3 m_target;
};

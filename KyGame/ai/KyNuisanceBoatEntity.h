#pragma once
// A police boat: a racing boat that is not in the race, driven by a
// nuisance driver and owned by the spawner that puts it into play. It
// flashes its siren lights (which colour its minimap icon), plays one sound
// at a time (the siren, then the retire or the crash sound), holds a higher
// crash threshold while a camera sees it, keeps its own progress along the
// course and, instead of recovering, asks its spawner to remove it.
// Main thread only.
#include "KyAudioEvent.h"
#include "KyBoatEntity.h"
#include "KySirenLight.h"

#include <memory>
#include <string>
#include <vector>

class KyNuisanceSpawnerEntity;

class KyNuisanceBoatEntity : public KyBoatEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum SoundState : int32_t { kSoundNone = 0, kSoundSiren = 1, kSoundRetire = 2, kSoundCrash = 3 };

    KyNuisanceBoatEntity();
    ~KyNuisanceBoatEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;
    bool isBoosting() const override;
    float getBoostEnergy() const override;
    // Never recovers: the spawner removes the boat at its next tick.
    void recover() override;
    void tickDecision(float dt) override;

    // The police keys of a BoatDB entry: "Sirens" (one light each, appended),
    // "SirenSfx", "RetireSfx", "CrashSfx"; absent keys keep their values.
    void applyNuisanceData(const KyJsonContainer& entry);
    // The same from the asset factory's BoatDB ("Default", then the boat's entry).
    void loadNuisanceData();

    // After the boat's build tick: the siren, retire and crash sounds.
    void tickSounds(float dt);
    // The siren lights follow the boat (testing their visibility) and colour
    // its minimap icon.
    void tickSirens(float dt);
    // The glows, from the boat's draw handler.
    void drawSirens(const KyGfxDrawParams& params);
    // The icon's colour from lights' colours weighted by their alpha, each
    // channel saturating at 255.
    static KyColor sirenColor(const std::vector<std::unique_ptr<KySirenLight>>& lights);

    void setSpawner(KyNuisanceSpawnerEntity* spawner) { m_spawner = spawner; }
    KyNuisanceSpawnerEntity* getSpawner() const { return m_spawner; }
    const std::vector<std::unique_ptr<KySirenLight>>& getSirens() const { return m_sirens; }
    const KyAudioEvent& getSound() const { return m_sound; }
    int32_t getSoundState() const { return m_soundState; }
    const std::string& getSirenSfx() const { return m_sirenSfx; }
    float getPoliceCrashSpeed() const { return m_policeCrashSpeed; }
    float getNormalCrashSpeed() const { return m_normalCrashSpeed; }
    float getDistanceFromStart() const { return m_distanceFromStart; }
    float getDistanceToEnd() const { return m_distanceToEnd; }

private:
    void startSound(const std::string& name, int32_t state);

    std::vector<std::unique_ptr<KySirenLight>> m_sirens;
    KyAudioEvent m_sound;
    std::string m_sirenSfx, m_retireSfx, m_crashSfx;
    float m_policeCrashSpeed = 0.0f;
    float m_normalCrashSpeed = 0.0f;
    KyNuisanceSpawnerEntity* m_spawner = nullptr;
    int32_t m_soundState = kSoundNone;
    bool m_sirensDrawn = false;  // the boat's draw handler also draws the sirens
    float m_distanceFromStart = 0.0f, m_distanceToEnd = 0.0f;
};

#pragma once
// The boat's engine: turns the effective throttle into a thrust along the
// boat's forward axis, limited by the top speed, with a gearbox and an
// engine speed (RPM) for the engine sound. step runs on the physics thread
// and reads the thrust of the last decision tick; the rest on the main
// thread.
#include "KyAudioEvent.h"

#include <string>
#include <vector>

class KyBoatEntity;
class KyJsonContainer;

class KyBoatEngine {
public:
    struct Settings {
        float maxForwardSpeed = 1.0f;  // mph
        float maxReverseSpeed = 0.0f;  // mph
        float maxPower = 0.0f;         // hp
        float boostSpeed = 0.0f, boostPower = 0.0f;
        float draftSpeed = 0.0f, draftPower = 0.0f;
        std::string lqSfx, hqSfx, boostSfx, boostStopSfx;
        float idleRpm = 0.0f, maxRpm = 0.0f;
        float headroomRpm = 0.0f;
        float boostRpm = 0.0f;
        int gearCountMin = 0, gearCountMax = 0;
        bool hasGearCount = false;
    };

    explicit KyBoatEngine(KyBoatEntity& boat) : m_boat(boat) {}

    // The object "Engine" of a BoatDB entry; absent keys keep their values.
    // A "Gear Count" that is not an array of two numbers is ignored.
    void load(const KyJsonContainer& data);
    // Gear count and table; RPM at idle. Always at least one gear.
    void init();
    void step(float h);
    void tick(float dt);
    // The engine sound and, for a local racer while the screen has one
    // viewport, the water-flow sound "Water/Flow"; stopSound ends both.
    void startSound();
    void stopSound();
    void startBoost();
    void stopBoost();

    const Settings& getSettings() const { return m_settings; }
    Settings& getSettings() { return m_settings; }
    int getGearCount() const { return int(m_gearTopSpeed.size()); }
    // m/s at which gear i reaches the maximum RPM.
    float getGearTopSpeed(int i) const { return m_gearTopSpeed[size_t(i)]; }
    const std::string& getSoundName() const { return m_soundName; }
    bool hasSound() const { return m_sound.getInstance() != nullptr; }
    bool hasFlowSound() const { return m_flowSound.getInstance() != nullptr; }
    const KyAudioEvent& getFlowSound() const { return m_flowSound; }
    static constexpr const char* kFlowSfx = "Water/Flow";
    // The engine sound's parameter as last sent; 0 without the sound.
    float getSoundParameter(const char* name) const;

    float rpm = 0.0f;
    int gear = 0;
    int previousGear = 0;
    bool shifting = false;
    bool coasting = false;
    float engineLoad = 0.0f;
    float nozzle = 0.0f;
    float thrust = 0.0f;  // N, read by the physics step
    float soundRpm = 0.0f, soundLoad = 0.0f, soundNozzle = 0.0f;
    float waterContact = 0.0f;
    bool revving = false;
    float revTimer = 0.0f, revTarget = 0.0f;

private:
    void waterRule(float forwardSpeed);
    void revRule(float dt);
    float rpmAt(float forwardSpeed, int g) const;
    void placeSound(KyAudioEvent& sound) const;
    void startFlowSound();

    KyBoatEntity& m_boat;
    Settings m_settings;
    std::vector<float> m_gearTopSpeed;
    int m_gearCount = 0;
    std::string m_soundName;
    KyAudioEvent m_sound, m_boostSound, m_boostStopSound, m_flowSound;
};

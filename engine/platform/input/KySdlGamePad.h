#pragma once
// Game pads on SDL's game-controller layer. Players 0-3 can connect (4-7
// stay empty); the records keep the classic pad layout: button bits 0-15
// DPAD_UP ... Y with bit 10 unused, sticks in -1..1 with up positive,
// triggers in 0..1 in steps of 1/255, the stick dead zones of that layout,
// and two motors driven by short effects that decay every tick. New devices
// are picked up by a scan once a second ("OnGamePadConnected"); a device that
// goes away clears its record at once and "OnGamePadDisconnected" follows
// 0.25 s later in real time. A button pressed and let go between two reads
// (its events reach onButtonEvent from the window's event queue) reads down
// once. Main thread only.
#include "KyGamePad.h"

#include <array>
#include <cstdint>

struct _SDL_GameController;

class KySdlGamePad final : public KySystemComponentT<KySdlGamePad, KyGamePad> {
public:
    static constexpr const char* kComponentName = "KySdlGamePad";
    // Players whose records a device can take.
    static constexpr int32_t kUserSlots = 4;
    static constexpr float kConnectInterval = 1.0f;
    static constexpr float kDisconnectEventDelay = 0.25f;
    // Inner dead zones of the left and right stick as fractions of full
    // deflection, and the scale applied after them.
    static constexpr float kLeftDeadZone = 7849.0f / 32768.0f;
    static constexpr float kRightDeadZone = 8689.0f / 32768.0f;
    static constexpr float kStickScale = 1.1195846f;

    class KySdlController final : public KyController {
    public:
        void vibrate(int32_t effect, float amount) override;

        _SDL_GameController* device = nullptr;
        int32_t deviceId = -1;  // SDL joystick instance id while connected
        float lowMotor = 0.0f;   // left, low-frequency motor, 0-1
        float highMotor = 0.0f;  // right, high-frequency motor, 0-1
        uint32_t tapped = 0;     // button bits pressed since the last read
    };

    KySdlGamePad();
    ~KySdlGamePad() override;

    // Starts SDL's game-controller layer, takes the devices present (no
    // events) and registers tick in the phase "Input". Without the layer
    // there are no pads; init still succeeds.
    bool init();
    void release() override;
    KyController* getController(int32_t index) override;

    // Phase "Input": update with the tick manager's clamped real step, so
    // pause and slow motion do not slow the scan or the motors.
    void tick(float step);
    // One tick's work with the given real step in seconds.
    void update(float realStep);

    // A controller button event (SDL joystick instance id, SDL controller
    // button): a press is kept until the next read, so a tap shorter than
    // the time between two reads is down for one read.
    void onButtonEvent(int32_t deviceId, int32_t sdlButton, bool down);

    // A thumb value after its dead zone and the final scale, in -1..1.
    static float applyStickDeadZone(float value, float deadZone);

    bool vibrationEnabled = true;
    float getConnectTimer() const { return m_connectTimer; }

private:
    void scan(bool announce);
    bool isOpen(int32_t deviceId) const;
    void readState(int32_t index, KySdlController& c);
    void disconnect(int32_t index, KySdlController& c);
    void sendMotors(KySdlController& c, float realStep);

    std::array<KySdlController, kControllerCount> m_controllers;
    float m_connectTimer = kConnectInterval;
    bool m_sdlStarted = false;
};

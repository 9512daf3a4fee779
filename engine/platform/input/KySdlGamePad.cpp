/*
 * Polls SDL game controllers into per-player records and drives their motors. A tick refreshes
 * SDL, runs the connection scan when its timer is due, reads the connected pads and then, with
 * vibration enabled, sends and decays the motor levels. scan fills free slots and disconnect
 * empties them. Presses arriving as events between ticks are merged into the next read. update
 * does nothing unless init could start SDL's controller subsystem.
 */
#include "KySdlGamePad.h"

#include "KyEventManager.h"
#include "KySys.h"
#include "KyTickManager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {
// Motor levels {low start, low end, high start, high end} by effect.
constexpr float kEffects[][4] = {
    {0.0f, 0.0f, 0.4f, 1.0f},
    {0.0f, 0.0f, 0.4f, 1.0f},
    {0.4f, 1.0f, 0.0f, 0.0f},
    {0.4f, 1.0f, 0.4f, 1.0f},
};
constexpr int32_t kEffectCount = int32_t(std::size(kEffects));

// SDL's buttons at their bit in the classic layout's button word.
struct ButtonBit {
    SDL_GameControllerButton button;
    int32_t bit;
};
// The bits equal the positions of the names added in the constructor, so both lists must change
// together; bit 10 stays clear.
constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2},     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3},
    {SDL_CONTROLLER_BUTTON_START, 4},         {SDL_CONTROLLER_BUTTON_BACK, 5},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 6},     {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 8},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 9},
    {SDL_CONTROLLER_BUTTON_GUIDE, 11},        {SDL_CONTROLLER_BUTTON_A, 12},
    {SDL_CONTROLLER_BUTTON_B, 13},            {SDL_CONTROLLER_BUTTON_X, 14},
    {SDL_CONTROLLER_BUTTON_Y, 15},
};

// Below this step the motors are told to stop (a frame of no time).
constexpr float kMinMotorStep = 1.1920929e-7f;
// How long SDL keeps a rumble level if no further tick refreshes it.
constexpr uint32_t kRumbleHoldMs = 1000;

// SDL reports -32768 to 32767 with down positive on the Y axes, so upPositive flips the sign:
// fully up, -32768, becomes exactly 1.
float thumb(SDL_GameController* c, SDL_GameControllerAxis axis, bool upPositive) {
    const float v = float(SDL_GameControllerGetAxis(c, axis)) / 32768.0f;
    return upPositive ? -v : v;
}

// SDL triggers run 0..32767; the records keep 0..255 steps.
float trigger(SDL_GameController* c, SDL_GameControllerAxis axis) {
    const int32_t raw = std::clamp<int32_t>(SDL_GameControllerGetAxis(c, axis), 0, 32767);
    // Adding 16383, half the divisor, rounds to the nearest step: raw 64 gives 0, raw 65 gives 1
    // and 32767 gives 255.
    const int32_t byte = (raw * 255 + 16383) / 32767;
    return float(byte) * (1.0f / 255.0f);
}

uint16_t motorSpeed(float level) {
    return uint16_t(std::lround(std::clamp(level, 0.0f, 1.0f) * 65535.0f));
}

void padLogLine(const char* text, const char* detail) {
    if (KySys* sys = KySys::instance()) sys->printf("KySdlGamePad: %s%s\n", text, detail);
}
}  // namespace

void KySdlGamePad::KySdlController::vibrate(int32_t effect, float amount) {
    if (effect < 0 || effect >= kEffectCount) return;
    const float* e = kEffects[effect];
    lowMotor = std::max(lowMotor, e[0] + (e[1] - e[0]) * amount);
    highMotor = std::max(highMotor, e[2] + (e[3] - e[2]) * amount);
}

KySdlGamePad::KySdlGamePad() {
    addAxis("LEFT_STICK_X", -1.0f, 1.0f);
    addAxis("LEFT_STICK_Y", -1.0f, 1.0f);
    addAxis("RIGHT_STICK_X", -1.0f, 1.0f);
    addAxis("RIGHT_STICK_Y", -1.0f, 1.0f);
    addAxis("LEFT_TRIGGER", 0.0f, 1.0f);
    addAxis("RIGHT_TRIGGER", 0.0f, 1.0f);
    for (const char* name : {"DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT", "START", "BACK", "L3", "R3",
                             "LEFT_SHOULDER", "RIGHT_SHOULDER", "???", "BIGBUTTON", "A", "B", "X", "Y"})
        addButton(name);
}

KySdlGamePad::~KySdlGamePad() { release(); }

bool KySdlGamePad::init() {
    KyGamePad::init();
    // SDL would freeze the pads while no window of ours has the keyboard
    // focus; `enabled` decides what an inactive game reads instead.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_sdlStarted = true;
    else
        padLogLine("no game-controller support: ", SDL_GetError());
    if (m_sdlStarted) {
        SDL_GameControllerUpdate();
        scan(false);
    }
    if (KyTickManager* tm = KyTickManager::instance()) tm->registerHandler(this, &KySdlGamePad::tick, "Input");
    return true;
}

// The destructor runs this too, so a second pass must find nothing left to close: devices are
// nulled and m_sdlStarted is cleared. The pads are closed while the subsystem is still up.
void KySdlGamePad::release() {
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
    for (KySdlController& c : m_controllers) {
        if (c.device) SDL_GameControllerClose(c.device);
        c.device = nullptr;
        c.deviceId = -1;
        c.connected = false;
    }
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_sdlStarted = false;
    KyGamePad::release();
}

KyGamePad::KyController* KySdlGamePad::getController(int32_t index) {
    return index >= 0 && index < kControllerCount ? &m_controllers[size_t(index)] : nullptr;
}

// Device indices can shift as pads come and go, so the instance id tells which device is already
// open.
bool KySdlGamePad::isOpen(int32_t deviceId) const {
    for (const KySdlController& c : m_controllers)
        if (c.connected && c.deviceId == deviceId) return true;
    return false;
}

// Example: player 1 holds device 0 and player 0 is free. Device 0 is passed over by isOpen, and
// player 0 gets device 1. A device that fails to open is skipped until the next scan.
void KySdlGamePad::scan(bool announce) {
    const int32_t devices = SDL_NumJoysticks();
    int32_t next = 0;  // device indices are taken in order, each at most once
    for (int32_t slot = 0; slot < kUserSlots; ++slot) {
        KySdlController& c = m_controllers[size_t(slot)];
        if (c.connected) continue;
        for (; next < devices; ++next) {
            if (!SDL_IsGameController(next) || isOpen(SDL_JoystickGetDeviceInstanceID(next))) continue;
            SDL_GameController* device = SDL_GameControllerOpen(next);
            if (!device) continue;
            c.device = device;
            c.deviceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(device));
            c.connected = true;
            c.isGamePad = SDL_JoystickGetType(SDL_GameControllerGetJoystick(device)) ==
                                  SDL_JOYSTICK_TYPE_GAMECONTROLLER
                              ? 1
                              : 0;
            c.clear();
            // The break below bypasses the loop's own increment, so the device just taken is
            // stepped over here.
            ++next;
            if (announce)
                if (KyEventManager* em = KyEventManager::instance()) {
                    KyParams params;
                    params.addInt(slot);
                    em->broadcast("OnGamePadConnected", params);
                }
            break;
        }
    }
}

// Rescales what lies beyond the dead zone so the output starts from 0 at its edge instead of
// jumping. With a dead zone of 0.24, 0.62 gives 0.38 / 0.76 = 0.5, then about 0.56 after the
// scale; the clamp takes hold from about 0.92. deadZone must be below 1.
float KySdlGamePad::applyStickDeadZone(float value, float deadZone) {
    float v = 0.0f;
    if (value > deadZone)
        v = (value - deadZone) / (1.0f - deadZone);
    else if (value < -deadZone)
        v = (value + deadZone) / (1.0f - deadZone);
    return std::clamp(v * kStickScale, -1.0f, 1.0f);
}

void KySdlGamePad::readState(int32_t index, KySdlController& c) {
    if (!SDL_GameControllerGetAttached(c.device)) {
        disconnect(index, c);
        return;
    }
    // While disabled the pad reads as idle, and pending taps are dropped so they don't surface
    // once it is enabled again.
    if (!enabled) {
        c.clear();
        c.tapped = 0;
        return;
    }
    uint32_t word = 0;
    for (const ButtonBit& b : kButtonBits)
        if (SDL_GameControllerGetButton(c.device, b.button)) word |= 1u << b.bit;
    c.buttons = word | c.tapped;
    c.tapped = 0;
    c.axes[0] = thumb(c.device, SDL_CONTROLLER_AXIS_LEFTX, false);
    c.axes[1] = thumb(c.device, SDL_CONTROLLER_AXIS_LEFTY, true);
    c.axes[2] = thumb(c.device, SDL_CONTROLLER_AXIS_RIGHTX, false);
    c.axes[3] = thumb(c.device, SDL_CONTROLLER_AXIS_RIGHTY, true);
    c.axes[4] = trigger(c.device, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    c.axes[5] = trigger(c.device, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    if (c.isGamePad == 1) {
        c.axes[0] = applyStickDeadZone(c.axes[0], kLeftDeadZone);
        c.axes[1] = applyStickDeadZone(c.axes[1], kLeftDeadZone);
        c.axes[2] = applyStickDeadZone(c.axes[2], kRightDeadZone);
        c.axes[3] = applyStickDeadZone(c.axes[3], kRightDeadZone);
    }
}

void KySdlGamePad::onButtonEvent(int32_t deviceId, int32_t sdlButton, bool down) {
    if (!down) return;
    for (KySdlController& c : m_controllers) {
        if (!c.connected || c.deviceId != deviceId) continue;
        for (const ButtonBit& b : kButtonBits)
            if (b.button == sdlButton) c.tapped |= 1u << b.bit;
    }
}

void KySdlGamePad::disconnect(int32_t index, KySdlController& c) {
    SDL_GameControllerClose(c.device);
    c.device = nullptr;
    c.deviceId = -1;
    c.connected = false;
    c.clear();
    c.tapped = 0;
    if (KyEventManager* em = KyEventManager::instance()) {
        KyParams params;
        params.addInt(index);
        em->queueDelayedEvent(kDisconnectEventDelay, true, "OnGamePadDisconnected", params);
    }
}

void KySdlGamePad::sendMotors(KySdlController& c, float realStep) {
    // Zero speeds are sent rather than nothing, as SDL would otherwise keep the last level for up
    // to kRumbleHoldMs.
    const bool run = enabled && realStep > kMinMotorStep;
    SDL_GameControllerRumble(c.device, run ? motorSpeed(c.lowMotor) : 0, run ? motorSpeed(c.highMotor) : 0,
                             kRumbleHoldMs);
}

void KySdlGamePad::tick(float step) {
    const KyTickManager* tm = KyTickManager::instance();
    update(tm ? tm->getRealStep() : step);
}

void KySdlGamePad::update(float realStep) {
    if (!m_sdlStarted) return;
    // The refresh comes first so that the scan and the reads see current devices and buttons;
    // scanning before reading lets a new pad be read in the same tick.
    SDL_GameControllerUpdate();
    m_connectTimer -= realStep;
    if (!(m_connectTimer > 0.0f)) {
        scan(true);
        m_connectTimer = kConnectInterval;
    }
    for (int32_t i = 0; i < kControllerCount; ++i) {
        KySdlController& c = m_controllers[size_t(i)];
        if (c.connected) readState(i, c);
    }
    if (!vibrationEnabled) return;
    for (KySdlController& c : m_controllers) {
        if (c.connected) sendMotors(c, realStep);
        // Decay follows the send, so a new effect plays its first tick undiminished. From 1, the
        // low motor is silent after 0.25 s and the high one after 1 s.
        c.lowMotor = std::clamp(c.lowMotor - 4.0f * realStep, 0.0f, 1.0f);
        c.highMotor = std::clamp(c.highMotor - realStep, 0.0f, 1.0f);
    }
}

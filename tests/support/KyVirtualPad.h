#pragma once
// A controller SDL believes is plugged in (SDL's virtual joystick with the
// standard controller layout); the test moves its sticks and buttons and
// sees the rumble levels the game sends. Needs SDL's joystick subsystem.
#include <SDL.h>

#include <cstdint>
#include <vector>

class KyVirtualPad {
public:
    KyVirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual Pad";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<KyVirtualPad*>(self)->rumbles.push_back({low, high});
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    }
    ~KyVirtualPad() { unplug(); }
    KyVirtualPad(const KyVirtualPad&) = delete;
    KyVirtualPad& operator=(const KyVirtualPad&) = delete;
    void unplug() {
        if (!joystick) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    void axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    // SDL reads a trigger from a whole joystick axis: -32768 is released.
    void trigger(SDL_GameControllerAxis a, int32_t v) { axis(a, int16_t(2 * v - 32768)); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }

    struct Rumble {
        uint16_t low, high;
    };
    std::vector<Rumble> rumbles;
    SDL_Joystick* joystick = nullptr;
};

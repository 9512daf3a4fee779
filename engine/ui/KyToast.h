#pragma once
// One short notice shown by the toast manager: its text and image reach the
// type's screen through the macros "TOAST_TEXT" and "UIMacro/ToastImage".
// A toast transitions its screen in, shows it for `duration` seconds and
// transitions it out. Game code derives its toasts from this class and
// answers its type's name from getType. Main thread only.
#include <cstdint>
#include <string>

class KyProject;
class KyUIScreenEntity;

class KyToast {
public:
    enum State : uint32_t { kStart = 0, kTransitionIn = 1, kShowing = 2, kTransitionOut = 3 };
    static constexpr float kDefaultDuration = 3.0f;

    KyToast() = default;
    KyToast(std::string text, std::string image) : text(std::move(text)), image(std::move(image)) {}
    KyToast(const KyToast&) = delete;
    KyToast& operator=(const KyToast&) = delete;

    // The name of the toast type whose screen shows it.
    virtual const char* getType() const { return "KyToast"; }
    virtual ~KyToast() = default;
    // After the macros are set, as the toast comes on screen.
    virtual void onShow() {}
    // As it leaves the screen, before it is deleted.
    virtual void onHide() {}
    // Advances the toast by dt real seconds; true once it has gone.
    virtual bool tick(float dt);
    virtual void draw();

    std::string text;
    std::string image;
    float duration = kDefaultDuration;
    // Set by the manager from the toast's type; not owned.
    KyProject* project = nullptr;
    KyUIScreenEntity* screen = nullptr;
    // Seconds shown so far (state kShowing).
    float time = 0.0f;
    uint32_t state = kStart;
};

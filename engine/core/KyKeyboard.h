#pragma once
// The keyboard as its listeners see it: key indices 0 "NONE", 1-10 "0"-"9",
// 11-36 "A"-"Z", 37 BACK, 38 ENTER ... 57 SHIFT, 58 ALT, 59 CONTROL ...
// 69-80 F1-F12. The platform keyboard derives from this, sets itself as the
// instance and delivers each key change from its per-frame update through
// deliverKeyPressed / deliverKeyReleased, which record the down state first.
// Main thread only.
#include <cstdint>
#include <vector>

class KyKeyboard {
public:
    static constexpr int32_t kKeyCount = 81;
    static constexpr int32_t kKeyShift = 57;
    static constexpr int32_t kKeyAlt = 58;

    class Callback {
    public:
        virtual void onKeyPressed(int32_t key) = 0;
        virtual void onKeyReleased(int32_t key) = 0;

    protected:
        ~Callback() = default;
    };

    KyKeyboard() = default;
    KyKeyboard(const KyKeyboard&) = delete;
    KyKeyboard& operator=(const KyKeyboard&) = delete;
    virtual ~KyKeyboard();

    // Null until a keyboard exists.
    static KyKeyboard* instance() { return s_instance; }
    static void setInstance(KyKeyboard* keyboard) { s_instance = keyboard; }

    // Appends the listener; development-only listeners are not taken.
    void addCallback(Callback* listener, bool devOnly);
    void removeCallback(Callback* listener);
    bool hasCallback(const Callback* listener) const;

    bool isKeyDown(int32_t key) const { return key >= 0 && key < kKeyCount && m_down[key]; }

    // A listener removed by a handler is not called afterwards; one added
    // during the delivery waits for the next key change.
    void deliverKeyPressed(int32_t key);
    void deliverKeyReleased(int32_t key);

private:
    void deliver(int32_t key, bool pressed);

    inline static KyKeyboard* s_instance = nullptr;
    std::vector<Callback*> m_callbacks;
    bool m_down[kKeyCount] = {};
};

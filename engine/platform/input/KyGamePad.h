#pragma once
// Game pads as the game sees them: 8 controller records, each with named
// analogue axes and a button bit mask, handed out by player index. The
// platform flavour registers the channel names and fills the records; the
// input manager evaluates its bindings against them. Main thread only.
#include "KySystemComponent.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KyGamePad : public KySystemComponent {
public:
    static constexpr int32_t kControllerCount = 8;

    struct KyAxisName {
        const char* name;
        uint32_t nameHash;
        float min;
        float max;
    };
    struct KyButtonName {
        const char* name;
        uint32_t nameHash;
    };

    class KyController {
    public:
        virtual ~KyController() = default;
        // Raises the motors toward the effect's levels at this amount (0-1);
        // effects outside the flavour's table are ignored.
        virtual void vibrate(int32_t effect, float amount) = 0;

        bool isButtonDown(int32_t bit) const { return bit >= 0 && bit < 32 && (buttons >> bit) & 1u; }
        // 0 for an index outside the axes.
        float getAxis(int32_t index) const {
            return index >= 0 && index < int32_t(axes.size()) ? axes[size_t(index)] : 0.0f;
        }
        void clear();

        bool connected = false;
        // 1 when the device is a standard game pad; dead zones apply only then.
        int32_t isGamePad = 0;
        uint32_t buttons = 0;
        std::vector<float> axes;
    };

    KyGamePad() = default;
    KyGamePad(const KyGamePad&) = delete;
    KyGamePad& operator=(const KyGamePad&) = delete;
    ~KyGamePad() override;

    // Null until a game pad component exists.
    static KyGamePad* instance() { return s_instance; }
    static void setInstance(KyGamePad* pad) { s_instance = pad; }

    // Becomes the instance and sizes every controller's axes to the
    // registered names, all released and centred.
    bool init();
    void release() override;

    // Player i's record, 0-7; null outside that range.
    virtual KyController* getController(int32_t index) = 0;

    // Index by FNV-1a-32 name compare, first match; -1 when none.
    int32_t findAxis(const char* name) const;
    int32_t findButton(const char* name) const;
    const std::vector<KyAxisName>& getAxisNames() const { return m_axisNames; }
    const std::vector<KyButtonName>& getButtonNames() const { return m_buttonNames; }
    bool isAnyConnected();

    // While false every controller reads released and centred and the
    // motors stop. The window sets it to whether the application is active.
    bool enabled = true;

protected:
    void addAxis(const char* name, float min, float max);
    void addButton(const char* name);

private:
    inline static KyGamePad* s_instance = nullptr;
    std::vector<KyAxisName> m_axisNames;
    std::vector<KyButtonName> m_buttonNames;
};

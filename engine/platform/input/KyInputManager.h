#pragma once
// Named input channels for up to 8 players ("pads"): axes (a float in -1..1,
// optionally smoothed by a critically damped spring) and buttons (held,
// pressed this tick, released this tick). The channels and their smoothing
// come from the "InputDB" data; each channel holds, per mapping set (0 game
// pad, 1 keyboard), up to 8 bindings to pad axes, pad buttons or keys. The
// tick (phase "Input") evaluates the active set for every pad; the keyboard
// counts for pad 0 only. Pad i reads game-pad controller i. Names are matched
// by FNV-1a-32; an undefined name reads 0 or false. Main thread only.
#include "KyJsonContainer.h"
#include "KySystemComponent.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KyInputManager final : public KySystemComponentT<KyInputManager> {
public:
    static constexpr const char* kComponentName = "KyInputManager";
    static constexpr int32_t kPadCount = 8;
    static constexpr int32_t kMaxBindings = 8;
    static constexpr int32_t kMappingSets = 2;
    static constexpr int32_t kGamePadSet = 0;
    static constexpr int32_t kKeyboardSet = 1;

    enum BindingType : int32_t {
        kNone = 0,
        kPadAxisPositive = 1,
        kPadAxisNegative = 2,
        kPadButton = 3,
        kKey = 4,
    };
    struct KyBinding {
        int32_t type = kNone;
        int32_t index = -1;
    };
    using KyBindingList = std::array<KyBinding, kMaxBindings>;

    struct KyAxisState {
        KyBindingList positive[kMappingSets];
        KyBindingList negative[kMappingSets];
        float rawValue = 0.0f;
        float value = 0.0f;
        float velocity = 0.0f;
        float injected = 0.0f;
    };
    struct KyButtonState {
        KyBindingList bindings[kMappingSets];
        bool held = false;
        bool pressed = false;
        bool released = false;
        bool injected = false;
    };

    // Where "InputDB" comes from: the asset system installs a reader of its
    // data asset. False when it is not there.
    using DataSource = bool (*)(KyJsonContainer& out);
    static void setDataSource(DataSource source) { s_dataSource = source; }

    // Reads "InputDB", builds the 8 pads, applies both default mapping sets
    // and registers tick in the phase "Input". Without the data every query
    // answers 0 or false; init still succeeds.
    bool init();
    // The same from data already in memory, with the SKU whose mapping
    // table is preferred.
    bool initFromData(const KyJsonContainer& inputDB, const std::string& sku);
    void release() override;

    void tick(float step);

    KyAxisState* findAxis(int32_t pad, const char* name);
    KyButtonState* findButton(int32_t pad, const char* name);
    float getAxisValue(int32_t pad, const char* name);
    float getRawAxisValue(int32_t pad, const char* name);
    bool getButtonValue(int32_t pad, const char* name);
    bool getButtonWasPressed(int32_t pad, const char* name);
    bool getButtonWasReleased(int32_t pad, const char* name);

    // From on-screen controls, for the next tick only.
    void addAxisInput(int32_t pad, const char* name, float amount);
    void pressButton(int32_t pad, const char* name);

    // The data's default mapping object of the set: "DefaultMapping"/"Steam"
    // (its SKU member when the data has one)/"GamePad" or "Keyboard"; the
    // shared null without data.
    const KyJsonContainer& defaultMapping(int32_t set) const;
    // Applies the data's default mapping of the set (0 "GamePad", 1
    // "Keyboard") to every pad.
    void applyPadMapping(int32_t set);
    // Applies a mapping object {"Axes": {name: {"+": .., "-": ..}},
    // "Buttons": {name: ..}} to the set of every pad. Channels it names are
    // cleared and refilled; the others keep their bindings.
    void applyMapping(int32_t set, const KyJsonContainer& mapping);

    // Which set the tick evaluates; the control-method choice sets it.
    void setActiveMapping(int32_t set) {
        if (set == kGamePadSet || set == kKeyboardSet) m_activeMapping = set;
    }
    int32_t getActiveMapping() const { return m_activeMapping; }

    // A binding text ("+Axis/RIGHT_TRIGGER", "Button/A", "Key/SPACE") as a
    // binding: type 0 for an unknown kind, a missing "/" or a pad name the
    // game pad does not define; key index 0 for an unknown key name.
    static KyBinding parseBinding(const char* text);
    // One binding text or a list of up to 8 (further ones are ignored);
    // anything else is an empty list.
    static KyBindingList parseBindingList(const KyJsonContainer& value);

    // One step of the smoothing spring toward target with smoothing time
    // smoothTime > 0 seconds.
    static void smooth(float& value, float& velocity, float target, float smoothTime, float step);

    const std::vector<std::string>& getAxisNames() const { return m_axisNames; }
    const std::vector<std::string>& getButtonNames() const { return m_buttonNames; }

private:
    struct AxisDef {
        uint32_t nameHash;
        float smoothTime;
    };
    struct Pad {
        std::vector<KyAxisState> axes;
        std::vector<KyButtonState> buttons;
    };

    int32_t findAxisIndex(const char* name) const;
    int32_t findButtonIndex(const char* name) const;

    inline static DataSource s_dataSource = nullptr;
    KyJsonContainer m_inputDB;
    std::string m_sku;
    std::vector<std::string> m_axisNames;
    std::vector<AxisDef> m_axisDefs;
    std::vector<std::string> m_buttonNames;
    std::vector<uint32_t> m_buttonHashes;
    std::array<Pad, kPadCount> m_pads;
    int32_t m_activeMapping = 0;
};

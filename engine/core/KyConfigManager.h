#pragma once
// Every tunable setting of the engine and the game: typed values declared in
// the "ConfigDB" data (type, default and, for numbers, range and step), keyed
// "Section/Name", with per-device overrides. Values change at once; handlers
// hear about a change once, in the next notification pass (the frame loop runs
// it before the tick), and only when the value differs from the one they last
// heard. Main thread only.
#include "KyHook.h"
#include "KyJsonContainer.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class KyConfigManager final : public KySystemComponentT<KyConfigManager> {
public:
    static constexpr const char* kComponentName = "KyConfigManager";
    // Where the settings' declarations live, under the file service's root.
    static constexpr const char* kConfigDataPath = "Data/DBs/ConfigDB.json";

    using BoolHandler = std::function<void(bool)>;
    using IntHandler = std::function<void(int32_t)>;
    using FloatHandler = std::function<void(float)>;

    // Loads the "ConfigDB" data and applies the device's overrides. Missing
    // data yields no settings (logged); always true.
    bool init(std::string deviceName);
    // The same from data already in memory.
    bool initFromData(const KyJsonContainer& data, const std::string& deviceName);
    void release() override;

    // Reads the "ConfigDB" declarations. The one place that knows where they
    // come from; false (logged) when they cannot be read.
    static bool loadConfigData(KyJsonContainer& out);
    // Where "ConfigDB" comes from when the asset system is up (the wiring step
    // installs this source); false from the source, or no source, falls back
    // to the file under the root.
    using DataSource = bool (*)(KyJsonContainer& out);
    static void setDataSource(DataSource source) { s_dataSource = source; }

    // Pointers to the current value, null when no setting of that type has the
    // key; they stay valid for the manager's life.
    bool* findBool(const char* key);
    int32_t* findInt(const char* key);
    float* findFloat(const char* key);

    // Unknown keys read as false / 0 / 0.0 and are logged.
    bool getBool(const char* key) const;
    int32_t getInt(const char* key) const;
    float getFloat(const char* key) const;
    // The declared default (after the device's overrides at init); unknown
    // keys read as false / 0 / 0.0 and are logged.
    bool getDefaultBool(const char* key) const;
    int32_t getDefaultInt(const char* key) const;
    float getDefaultFloat(const char* key) const;
    // Sets the current value only; unknown keys are logged and ignored.
    void setBool(const char* key, bool value);
    void setInt(const char* key, int32_t value);
    void setFloat(const char* key, float value);

    // One handler per owner and setting; a second add replaces the first.
    // Handlers of a setting run in the order their owners first registered;
    // adding again for the same owner replaces its handler in place.
    void addBoolHandler(const char* key, const void* owner, BoolHandler handler);
    void addIntHandler(const char* key, const void* owner, IntHandler handler);
    void addFloatHandler(const char* key, const void* owner, FloatHandler handler);
    void removeBoolHandler(const char* key, const void* owner);
    void removeIntHandler(const char* key, const void* owner);
    void removeFloatHandler(const char* key, const void* owner);

    // Sets the current values named by the device's overrides, then runs the
    // notification pass.
    void setDevice(const std::string& deviceName);
    // Bool settings, then float, then int, each in ascending key-hash order:
    // a setting whose value differs from the last notified one calls its
    // handlers with the value. A NaN float never counts as changed.
    void notifyChanges();

    // Declared range and step of a number setting (for settings screens).
    bool getIntRange(const char* key, int32_t& min, int32_t& max, int32_t& step) const;
    bool getFloatRange(const char* key, float& min, float& max, float& step) const;

private:
    inline static KyHook<bool(KyJsonContainer& out)> s_dataSource{"KyConfigManager.dataSource"};
    template <typename T>
    struct Setting {
        T value{};
        T defaultValue{};
        T min{};
        T max{};
        T step{};
        T lastNotified{};
        // In registration order; one entry per owner.
        std::vector<std::pair<const void*, std::function<void(T)>>> handlers;
    };
    template <typename T>
    using SettingMap = std::map<uint32_t, Setting<T>>;

    template <typename T>
    static Setting<T>* find(SettingMap<T>& map, const char* key);
    template <typename T>
    static const Setting<T>* find(const SettingMap<T>& map, const char* key);
    template <typename T>
    static void addHandler(Setting<T>& s, const void* owner, std::function<void(T)> handler);
    template <typename T>
    static void removeHandler(Setting<T>& s, const void* owner);
    template <typename T, typename Changed>
    static void notify(SettingMap<T>& map, Changed changed);
    void applyDevice(const std::string& deviceName, bool writeDefaults);
    static void logUnknown(const char* type, const char* key);

    KyJsonContainer m_data;
    SettingMap<bool> m_bools;
    SettingMap<int32_t> m_ints;
    SettingMap<float> m_floats;
};

#pragma once
// KyProperty over a plain value type: int, float, bool, KyColor, KyVector2,
// KyVector3 and KyRect, each with its type code. Defaults and the value at
// load are held in memory units; fromData/toData convert from and to the
// units stored in data (unchanged here; see the angle, percentage and
// rotation properties).
#include "KyColor.h"
#include "KyDataUtil.h"
#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyProperties.h"
#include "KyProperty.h"
#include "KyRect.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cmath>
#include <cstring>

// How one value type is compared, read through the bound member and stored.
// A comparison involving NaN counts as equal, so NaN never differs.
template <typename T>
struct KyPropertyValue {
    static T get(const T* member) { return *member; }
    static void put(T* member, const T& value) { *member = value; }
    static bool differs(const T& a, const T& b) { return a != b; }
};

namespace KyPropertyCompare {
inline bool floatsDiffer(float a, float b) { return !std::isnan(a) && !std::isnan(b) && a != b; }
}  // namespace KyPropertyCompare

template <>
struct KyPropertyValue<float> {
    static float get(const float* member) { return *member; }
    static void put(float* member, float value) { *member = value; }
    static bool differs(float a, float b) { return KyPropertyCompare::floatsDiffer(a, b); }
};

template <>
struct KyPropertyValue<bool> {
    static bool get(const bool* member) { return *member; }
    static void put(bool* member, bool value) { *member = value; }
    static bool differs(const bool& a, const bool& b) { return std::memcmp(&a, &b, 1) != 0; }
};

template <>
struct KyPropertyValue<KyColor> {
    static KyColor get(const KyColor* member) { return *member; }
    static void put(KyColor* member, const KyColor& value) { *member = value; }
    static bool differs(const KyColor& a, const KyColor& b) { return a.toWord() != b.toWord(); }
};

template <>
struct KyPropertyValue<KyVector2> {
    static KyVector2 get(const KyVector2* member) { return *member; }
    static void put(KyVector2* member, const KyVector2& value) { *member = value; }
    static bool differs(const KyVector2& a, const KyVector2& b) {
        return KyPropertyCompare::floatsDiffer(a.x, b.x) || KyPropertyCompare::floatsDiffer(a.y, b.y);
    }
};

// A 3D vector member may be a row of a KyMatrix (the transform's position),
// so only X, Y and Z are read and written, as bytes: the fourth lane belongs
// to whatever holds the member.
template <>
struct KyPropertyValue<KyVector3> {
    static KyVector3 get(const KyVector3* member) {
        KyVector3 v;
        std::memcpy(&v.x, static_cast<const void*>(member), 3 * sizeof(float));
        return v;
    }
    static void put(KyVector3* member, const KyVector3& value) {
        std::memcpy(static_cast<void*>(member), &value.x, 3 * sizeof(float));
    }
    static bool differs(const KyVector3& a, const KyVector3& b) {
        return KyPropertyCompare::floatsDiffer(a.x, b.x) || KyPropertyCompare::floatsDiffer(a.y, b.y) ||
               KyPropertyCompare::floatsDiffer(a.z, b.z);
    }
};

template <>
struct KyPropertyValue<KyRect> {
    static KyRect get(const KyRect* member) { return *member; }
    static void put(KyRect* member, const KyRect& value) { *member = value; }
    static bool differs(const KyRect& a, const KyRect& b) {
        return KyPropertyCompare::floatsDiffer(a.x, b.x) || KyPropertyCompare::floatsDiffer(a.y, b.y) ||
               KyPropertyCompare::floatsDiffer(a.width, b.width) ||
               KyPropertyCompare::floatsDiffer(a.height, b.height);
    }
};

template <typename T, int32_t Code>
class KyBasicProperty : public KyProperty {
public:
    using ValueType = T;
    using Value = KyPropertyValue<T>;

    // Default and value at load both take the member's current value.
    KyBasicProperty(const char* name, T& member)
        : KyProperty(name), m_default(Value::get(&member)), m_loaded(m_default), m_member(&member) {}

    int32_t getType() const override { return Code; }

    void load(const KyFastContainer& properties) override {
        Value::put(m_member, m_default);
        T data = m_default;
        if (properties[getName()].getValue(data)) storeIfDiffers(fromData(data), notify);
        m_loaded = Value::get(m_member);
    }

    void loadJson(const KyJsonContainer& properties) override {
        Value::put(m_member, m_default);
        setValue(properties[getName()], notify);
        m_loaded = Value::get(m_member);
    }

    void setValue(const KyJsonContainer& value, bool notifyWatcher) override {
        T data = m_default;
        if (!KyDataUtil::getValue(value, data)) return;
        storeIfDiffers(fromData(data), notifyWatcher);
    }

    void save(KyJsonContainer& properties) const override {
        if (!Value::differs(Value::get(m_member), m_default)) return;
        writeValue(properties[getName()]);
    }

    void writeValue(KyJsonContainer& value) const override { write(value, Value::get(m_member)); }
    void writeDefault(KyJsonContainer& value) const override { write(value, m_default); }
    void captureDefault() override { m_default = Value::get(m_member); }
    void restoreLoadedValue() override { Value::put(m_member, m_loaded); }
    void storeLoadedValue() override { m_loaded = Value::get(m_member); }

    // Stored units to memory units and back.
    virtual T fromData(const T& value) const { return value; }
    virtual T toData(const T& value) const { return value; }

    // For outside drivers (timeline property tracks): a value in data units,
    // written through the member when it differs, then the watcher (when
    // installed). True when the member changed.
    bool setFromData(const T& dataValue) { return storeIfDiffers(fromData(dataValue), true); }

    T getValue() const { return Value::get(m_member); }
    const T& getDefault() const { return m_default; }
    const T& getLoadedValue() const { return m_loaded; }

protected:
    // Stores `value` when it differs from the member, then calls the watcher
    // when asked to; true when the member changed.
    bool storeIfDiffers(const T& value, bool notifyWatcher) {
        if (!Value::differs(value, Value::get(m_member))) return false;
        Value::put(m_member, value);
        if (notifyWatcher) callWatcher();
        return true;
    }

    void write(KyJsonContainer& value, const T& memoryValue) const {
        value.clear();
        KyDataUtil::putValue(value, toData(memoryValue));
    }

    T m_default;
    T m_loaded;
    T* m_member;
};

// A basic property over `member`, added to `properties` (which owns it).
template <typename T, int32_t Code>
void kyAddBasicProperty(KyProperties& properties, const char* name, T& member) {
    properties.add(new KyBasicProperty<T, Code>(name, member));
}

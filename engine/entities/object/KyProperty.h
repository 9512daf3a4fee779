#pragma once
// A named, typed value bound to a member variable of an entity or component.
// Owners create their properties in their constructors (count 1), add them
// to their KyProperties and use the bound member directly; the property is
// touched only to load, save, capture defaults and by outside drivers.
// Loading always starts from the default, and saving writes only a value
// that differs from it. A watcher is installed only when `notify` was set
// before setWatcher.
#include "KyRefObj.h"

#include <cstdint>
#include <functional>
#include <memory>

class KyFastContainer;
class KyJsonContainer;

class KyProperty : public KyRefObj {
public:
    // What getType returns, for the whole property family.
    enum Type : int32_t {
        kInt = 0,
        kFloat = 1,
        kBool = 2,
        kString = 3,
        kStringEnum = 4,
        kIntEnum = 5,
        kColor = 6,
        kVector2 = 7,
        kVector3 = 8,
        kRect = 9,
        kNotify = 10,
        kAssetName = 11,
        kAudioEventName = 12,
        kBlob = 13,
        kTimeline = 14,
    };

    // `name` is static text that must outlive the property.
    explicit KyProperty(const char* name) : m_name(name) {}
    ~KyProperty() override = default;

    const char* getName() const { return m_name; }

    virtual int32_t getType() const = 0;
    // From the owner's "Properties" object of baked data.
    virtual void load(const KyFastContainer& properties) = 0;
    // The same from a JSON object.
    virtual void loadJson(const KyJsonContainer& properties) = 0;
    // Into the owner's "Properties" object, only when the value differs from
    // the default.
    virtual void save(KyJsonContainer& properties) const = 0;
    // Takes the value from one JSON value; the watcher runs when the value
    // changed and `notify` is true.
    virtual void setValue(const KyJsonContainer& value, bool notify) = 0;
    virtual void writeValue(KyJsonContainer& value) const = 0;
    virtual void writeDefault(KyJsonContainer& value) const = 0;
    virtual void captureDefault() = 0;
    virtual void restoreLoadedValue() = 0;
    virtual void storeLoadedValue() = 0;

    // Installs `fn` bound to `owner` when `notify` is set; otherwise nothing.
    template <typename Owner>
    void setWatcher(Owner* owner, void (Owner::*fn)()) {
        if (!notify) return;
        m_watcher = std::make_unique<std::function<void()>>([owner, fn] { (owner->*fn)(); });
    }
    bool hasWatcher() const { return m_watcher != nullptr; }
    // Calls the watcher when one is installed (outside drivers use this).
    void callWatcher() const {
        if (m_watcher) (*m_watcher)();
    }

    // Decides whether a watcher may be installed and whether loading calls it;
    // false after construction.
    bool notify = false;

protected:
    // The load rule: the watcher runs when the flag is set and one is there.
    void notifyIfFlagged() const {
        if (notify) callWatcher();
    }

private:
    const char* m_name;
    std::unique_ptr<std::function<void()>> m_watcher;
};

/*
 * Builds three maps of bool, int and float settings from the declarations and lets callers read,
 * change and watch them by key. init loads the data, initFromData fills the maps, and applyDevice
 * then lays the device's overrides on top. Setters and applyDevice call no handlers; those run
 * from notifyChanges, which compares each value with lastNotified. Key lookups hash the name each
 * time, so code that reads a setting often can keep the pointer from findBool, findInt or
 * findFloat instead.
 */
#include "KyConfigManager.h"

#include "KyLog.h"

#include "KyFile.h"
#include "KyHash.h"
#include "KyJsonReader.h"
#include "KySys.h"

#include <cstdio>
#include <vector>

bool KyConfigManager::loadConfigData(KyJsonContainer& out) {
    if (s_dataSource(out)) return true;
    const KyFile* file = KyFile::instance();
    if (!file) {
        kyLog("KyConfigManager: no file service to read %s%s\n", kConfigDataPath, "");
        return false;
    }
    const std::string path = file->getRootPath() + kConfigDataPath;
    KyJsonReader reader;
    if (!reader.loadFromFile(out, path)) {
        kyLog("KyConfigManager: unable to read %s: %s", path.c_str(),
                reader.getErrorText().empty() ? "cannot open\n" : reader.getErrorText().c_str());
        // Empties the container so that the caller sees nothing of a failed read.
        out.clear();
        return false;
    }
    return true;
}

bool KyConfigManager::init(std::string deviceName) {
    KyJsonContainer data;
    // A failure is not passed on: an unreadable file leaves data empty, initFromData then declares
    // no settings, and init still returns true.
    loadConfigData(data);
    return initFromData(data, deviceName);
}

bool KyConfigManager::initFromData(const KyJsonContainer& data, const std::string& deviceName) {
    // The copy is kept because a later setDevice reads the "Devices" part again.
    m_data = data;
    const KyJsonContainer& params = m_data["Parameters"];
    for (int i = 0; i < params.size(); ++i) {
        const KyJsonContainer& p = params[i];
        const std::string& type = p["Type"].asString();
        // Settings are stored under the hash of their name, in one map per type, so the type asked
        // for must match the declared one. Declaring a name again with the same type overwrites
        // its values but keeps the handlers already registered.
        const uint32_t hash = hashFnv32(p["Name"].asCString());
        const KyJsonContainer& def = p["Default"];
        if (type == "Bool") {
            Setting<bool>& s = m_bools[hash];
            // lastNotified starts equal to value, so loading a declaration does not by itself make
            // the next pass call handlers.
            s.value = s.defaultValue = s.lastNotified = def.asBool();
        } else if (type == "Int") {
            Setting<int32_t>& s = m_ints[hash];
            s.value = s.defaultValue = s.lastNotified = def.asInt();
            s.min = p["Min"].asInt();
            s.max = p["Max"].asInt();
            s.step = p["Step"].asInt();
        } else if (type == "Float") {
            Setting<float>& s = m_floats[hash];
            s.value = s.defaultValue = s.lastNotified = def.asFloat();
            s.min = p["Min"].asFloat();
            s.max = p["Max"].asFloat();
            s.step = p["Step"].asFloat();
        }
        // The developer menu is inert in this build: no items are added.
    }
    // This must follow the loop, because applyDevice changes only settings that are already in the
    // maps.
    applyDevice(deviceName, true);
    return true;
}

// Drops only the declaration tree. The setting maps stay, so lookups and pointers handed out
// earlier keep working.
void KyConfigManager::release() { m_data.clear(); }

// Writes the device's overrides into the maps. With writeDefaults they also become the defaults
// and count as already notified, as at init; without it only value changes, so the next pass
// reports the difference.
void KyConfigManager::applyDevice(const std::string& deviceName, bool writeDefaults) {
    const KyJsonContainer& overrides = m_data["Devices"][deviceName];
    for (int i = 0; i < overrides.numMembers(); ++i) {
        const std::string& key = overrides.getMemberKey(i);
        const KyJsonContainer& v = overrides[key];
        const uint32_t hash = hashFnv32(key.c_str());
        auto apply = [&](auto& map, auto value) {
            auto it = map.find(hash);
            // An override cannot create a setting. The map is chosen by the kind of the override's
            // value, so a kInt value for a setting declared "Float" is looked up in m_ints, not
            // found there, and skipped.
            if (it == map.end()) return;
            it->second.value = value;
            if (writeDefaults) it->second.defaultValue = it->second.lastNotified = value;
        };
        switch (v.getType()) {
        case KyJsonContainer::kBool: apply(m_bools, v.asBool()); break;
        case KyJsonContainer::kInt: apply(m_ints, int32_t(v.asInt())); break;
        case KyJsonContainer::kFloat: apply(m_floats, v.asFloat()); break;
        default: break;  // other kinds name no setting type
        }
    }
}

// Settings that the new device does not name keep their current values, including those an earlier
// device gave them. Defaults remain as they were set at init.
void KyConfigManager::setDevice(const std::string& deviceName) {
    applyDevice(deviceName, false);
    notifyChanges();
}

// Uses map.find rather than operator[], which would create a setting for an unknown key. The
// result points into a std::map node, and such nodes do not move when others are inserted, so the
// pointer can be kept.
template <typename T>
KyConfigManager::Setting<T>* KyConfigManager::find(SettingMap<T>& map, const char* key) {
    auto it = map.find(hashFnv32(key));
    return it == map.end() ? nullptr : &it->second;
}

template <typename T>
const KyConfigManager::Setting<T>* KyConfigManager::find(const SettingMap<T>& map, const char* key) {
    auto it = map.find(hashFnv32(key));
    return it == map.end() ? nullptr : &it->second;
}

void KyConfigManager::logUnknown(const char* type, const char* key) {
    kyLog("KyConfigManager: no %s setting \"%s\"\n", type, key);
}

// A write through the returned pointer acts like setBool: notifyChanges finds the difference in
// its next pass.
bool* KyConfigManager::findBool(const char* key) {
    Setting<bool>* s = find(m_bools, key);
    return s ? &s->value : nullptr;
}

int32_t* KyConfigManager::findInt(const char* key) {
    Setting<int32_t>* s = find(m_ints, key);
    return s ? &s->value : nullptr;
}

float* KyConfigManager::findFloat(const char* key) {
    Setting<float>* s = find(m_floats, key);
    return s ? &s->value : nullptr;
}

bool KyConfigManager::getBool(const char* key) const {
    if (const Setting<bool>* s = find(m_bools, key)) return s->value;
    logUnknown("Bool", key);
    return false;
}

int32_t KyConfigManager::getInt(const char* key) const {
    if (const Setting<int32_t>* s = find(m_ints, key)) return s->value;
    logUnknown("Int", key);
    return 0;
}

float KyConfigManager::getFloat(const char* key) const {
    if (const Setting<float>* s = find(m_floats, key)) return s->value;
    logUnknown("Float", key);
    return 0.0f;
}

bool KyConfigManager::getDefaultBool(const char* key) const {
    if (const Setting<bool>* s = find(m_bools, key)) return s->defaultValue;
    logUnknown("Bool", key);
    return false;
}

int32_t KyConfigManager::getDefaultInt(const char* key) const {
    if (const Setting<int32_t>* s = find(m_ints, key)) return s->defaultValue;
    logUnknown("Int", key);
    return 0;
}

float KyConfigManager::getDefaultFloat(const char* key) const {
    if (const Setting<float>* s = find(m_floats, key)) return s->defaultValue;
    logUnknown("Float", key);
    return 0.0f;
}

// Handlers compare with what they last heard, not with each write: a value switched from true to
// false and back before the next pass calls none.
void KyConfigManager::setBool(const char* key, bool value) {
    if (Setting<bool>* s = find(m_bools, key)) s->value = value;
    else logUnknown("Bool", key);
}

// The declared min, max and step are not applied here; the value is stored as given.
void KyConfigManager::setInt(const char* key, int32_t value) {
    if (Setting<int32_t>* s = find(m_ints, key)) s->value = value;
    else logUnknown("Int", key);
}

void KyConfigManager::setFloat(const char* key, float value) {
    if (Setting<float>* s = find(m_floats, key)) s->value = value;
    else logUnknown("Float", key);
}

// The handler is not called with the current value on registration, so an owner that needs it must
// read it itself. For an unknown key the handler is dropped.
void KyConfigManager::addBoolHandler(const char* key, const void* owner, BoolHandler handler) {
    if (Setting<bool>* s = find(m_bools, key)) addHandler(*s, owner, std::move(handler));
    else logUnknown("Bool", key);
}

void KyConfigManager::addIntHandler(const char* key, const void* owner, IntHandler handler) {
    if (Setting<int32_t>* s = find(m_ints, key)) addHandler(*s, owner, std::move(handler));
    else logUnknown("Int", key);
}

void KyConfigManager::addFloatHandler(const char* key, const void* owner, FloatHandler handler) {
    if (Setting<float>* s = find(m_floats, key)) addHandler(*s, owner, std::move(handler));
    else logUnknown("Float", key);
}

// An unknown key or owner is ignored without a log line, so an owner may remove a handler it never
// added.
void KyConfigManager::removeBoolHandler(const char* key, const void* owner) {
    if (Setting<bool>* s = find(m_bools, key)) removeHandler(*s, owner);
}

void KyConfigManager::removeIntHandler(const char* key, const void* owner) {
    if (Setting<int32_t>* s = find(m_ints, key)) removeHandler(*s, owner);
}

void KyConfigManager::removeFloatHandler(const char* key, const void* owner) {
    if (Setting<float>* s = find(m_floats, key)) removeHandler(*s, owner);
}

// On false the three outputs are left untouched.
bool KyConfigManager::getIntRange(const char* key, int32_t& min, int32_t& max, int32_t& step) const {
    const Setting<int32_t>* s = find(m_ints, key);
    if (!s) return false;
    min = s->min;
    max = s->max;
    step = s->step;
    return true;
}

bool KyConfigManager::getFloatRange(const char* key, float& min, float& max, float& step) const {
    const Setting<float>* s = find(m_floats, key);
    if (!s) return false;
    min = s->min;
    max = s->max;
    step = s->step;
    return true;
}

template <typename T>
void KyConfigManager::addHandler(Setting<T>& s, const void* owner, std::function<void(T)> handler) {
    for (auto& [o, fn] : s.handlers)
        if (o == owner) {
            fn = std::move(handler);
            return;
        }
    s.handlers.emplace_back(owner, std::move(handler));
}

template <typename T>
void KyConfigManager::removeHandler(Setting<T>& s, const void* owner) {
    // Stopping at the first match is enough, as addHandler keeps one entry per owner, and needed,
    // as erase invalidates the iterator.
    for (auto it = s.handlers.begin(); it != s.handlers.end(); ++it)
        if (it->first == owner) {
            s.handlers.erase(it);
            return;
        }
}

template <typename T, typename Changed>
void KyConfigManager::notify(SettingMap<T>& map, Changed changed) {
    std::vector<const void*> owners;
    for (auto& [hash, s] : map) {
        if (!changed(s.value, s.lastNotified)) continue;
        // All handlers of this round get this copy, even if one of them changes the setting. If
        // the value is 5 and a handler sets 7, the others still hear 5, lastNotified becomes 5,
        // and the next pass delivers 7.
        const T value = s.value;
        // Handlers may add or remove handlers (their own included): walk a
        // snapshot of the owners and call only those still registered.
        owners.clear();
        for (const auto& [owner, fn] : s.handlers) owners.push_back(owner);
        for (const void* owner : owners) {
            // Calling a copy keeps the function alive while it runs, even if it removes or
            // replaces its own entry. The copy stays empty when an earlier handler has removed
            // this owner.
            std::function<void(T)> fn;
            for (const auto& [o, f] : s.handlers)
                if (o == owner) fn = f;
            if (fn) fn(value);
        }
        s.lastNotified = value;
    }
}

// The order matters to handlers that set other settings: an int changed by a bool handler is still
// reported in this pass, while a bool changed by an int handler waits for the next.
void KyConfigManager::notifyChanges() {
    notify(m_bools, [](bool a, bool b) { return a != b; });
    // With a != b a NaN would differ even from itself and call the handlers in every pass.
    notify(m_floats, [](float a, float b) { return a < b || a > b; });
    notify(m_ints, [](int32_t a, int32_t b) { return a != b; });
}

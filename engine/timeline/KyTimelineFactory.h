#pragma once
// The registry through which timelines create their layers, tracks and keys
// by class name while they load. Three registries (layers, tracks, keys) map
// the FNV-1a-32 hash of a class name to a display name and a create function;
// registering a name again replaces its entry. With the editor flag set, init
// loads "TimelineFactoryDB" and creation refuses every combination of
// timeline, layer, track and key classes it does not list; in the game every
// registered class can be created anywhere. Main thread only.
#include "KyJsonContainer.h"
#include "KySystemComponent.h"

#include <cstdint>
#include <map>

class KyTimeline;
class KyTimelineKey;
class KyTimelineLayer;
class KyTimelineTrack;
class KyTypeRegistry;
struct KyTypeRecord;

class KyTimelineFactory final : public KySystemComponentT<KyTimelineFactory> {
public:
    static constexpr const char* kComponentName = "KyTimelineFactory";

    template <typename T>
    struct TypeEntry {
        const char* displayName = "";  // static text, kept by pointer
        T* (*create)() = nullptr;      // a new default object, owned by the caller
    };

    // Always true, also when the editor's DB cannot be read.
    bool init();
    void release() override;

    void registerLayerType(const char* className, const char* displayName, KyTimelineLayer* (*create)());
    void registerTrackType(const char* className, const char* displayName, KyTimelineTrack* (*create)());
    void registerKeyType(const char* className, const char* displayName, KyTimelineKey* (*create)());

    // Every timeline class of the program's table, in table order.
    void registerAll(const KyTypeRegistry& registry);

    // A new object of the class with its parent pointer set (not added to
    // the parent's list); null for an unregistered class of that kind or,
    // in editor mode, a combination the DB does not allow.
    KyTimelineLayer* createLayer(KyTimeline* timeline, const char* className) const;
    KyTimelineTrack* createTrack(KyTimelineLayer* layer, const char* className) const;
    KyTimelineKey* createKey(KyTimelineTrack* track, const char* className) const;

    // The registered display name of a key class; "" when unregistered.
    const char* getKeyDisplayName(const char* className) const;
    const char* getLayerDisplayName(const char* className) const;
    const char* getTrackDisplayName(const char* className) const;

    bool isLayerTypeAllowed(const KyTimeline* timeline, const char* layerClass) const;
    bool isTrackTypeAllowed(const KyTimelineLayer* layer, const char* trackClass) const;
    bool isKeyTypeAllowed(const KyTimelineTrack* track, const char* keyClass) const;

    int32_t getLayerTypeCount() const { return int32_t(m_layers.size()); }
    int32_t getTrackTypeCount() const { return int32_t(m_tracks.size()); }
    int32_t getKeyTypeCount() const { return int32_t(m_keys.size()); }

    // Installs a DB for the editor's checks (what init reads from the asset).
    void setDatabase(const KyJsonContainer& db);

private:
    bool editorChecks() const;

    std::map<uint32_t, TypeEntry<KyTimelineLayer>> m_layers;
    std::map<uint32_t, TypeEntry<KyTimelineTrack>> m_tracks;
    std::map<uint32_t, TypeEntry<KyTimelineKey>> m_keys;
    KyJsonContainer m_db;
    bool m_hasDb = false;
};

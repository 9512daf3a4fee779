/*
 * Creates layers, tracks and keys from class names through three registries keyed by the hash of
 * the name. registerAll fills them from the type registry, and each create method looks up the
 * entry, calls its function and links the new object to its parent. In editor mode a nested
 * database must first permit the type under that parent, judged by class records up the
 * inheritance chain.
 */
#include "KyTimelineFactory.h"

#include "KyAssetFactory.h"
#include "KyHash.h"
#include "KyStartupParams.h"
#include "KyTimeline.h"
#include "KyTimelineKey.h"
#include "KyTimelineLayer.h"
#include "KyTimelineTrack.h"
#include "KyTypeCounts.h"
#include "KyTypeRegistry.h"

#include <cstring>

namespace {
template <typename T>
const KyTimelineFactory::TypeEntry<T>* findEntry(const std::map<uint32_t, KyTimelineFactory::TypeEntry<T>>& registry,
                                                 const char* className) {
    // A null name is looked up as the empty string. Only hashes are compared, so two names with
    // the same hash would share one entry.
    auto it = registry.find(hashFnv32(className ? className : ""));
    return it != registry.end() ? &it->second : nullptr;
}

// Anything but an array holds nothing, and elements that are not strings are passed over.
bool arrayHolds(const KyJsonContainer& list, const char* text) {
    if (list.getType() != KyJsonContainer::kArray) return false;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].getType() == KyJsonContainer::kString && std::strcmp(list[i].asCString(), text) == 0) return true;
    return false;
}
}  // namespace

// The database is read only in editor mode and with an asset factory present. A failed read still
// returns true and leaves m_hasDb false, so the type checks then refuse everything.
bool KyTimelineFactory::init() {
    if (KyStartupParams::current().editorMode && KyAssetFactory::instance()) {
        KyJsonContainer db;
        if (KyAssetFactory::readDatabase("TimelineFactoryDB", db)) setDatabase(db);
    }
    return true;
}

// Drops the database only; the registered types stay.
void KyTimelineFactory::release() {
    m_db.clear();
    m_hasDb = false;
}

void KyTimelineFactory::setDatabase(const KyJsonContainer& db) {
    m_db = db;
    m_hasDb = true;
}

// Registering a class name again replaces its entry. The display name is kept as a pointer, so the
// string must outlive the registration; null becomes an empty string, which the getters can return
// as it is.
void KyTimelineFactory::registerLayerType(const char* className, const char* displayName,
                                          KyTimelineLayer* (*create)()) {
    m_layers[hashFnv32(className)] = {displayName ? displayName : "", create};
}

void KyTimelineFactory::registerTrackType(const char* className, const char* displayName,
                                          KyTimelineTrack* (*create)()) {
    m_tracks[hashFnv32(className)] = {displayName ? displayName : "", create};
}

void KyTimelineFactory::registerKeyType(const char* className, const char* displayName, KyTimelineKey* (*create)()) {
    m_keys[hashFnv32(className)] = {displayName ? displayName : "", create};
}

bool KyTimelineFactory::editorChecks() const { return KyStartupParams::current().editorMode; }

// The three tests are independent, so one record with several create functions lands in several
// registries.
void KyTimelineFactory::registerAll(const KyTypeRegistry& registry) {
    for (const KyTypeRegistry::TimelineType& t : registry.getTimelineTypes()) {
        if (t.createLayer) registerLayerType(t.className, t.displayName, t.createLayer);
        if (t.createTrack) registerTrackType(t.className, t.displayName, t.createTrack);
        if (t.createKey) registerKeyType(t.className, t.displayName, t.createKey);
    }
}

// Null means the type was refused in editor mode, is unknown, or has no create function. Outside
// editor mode the database is not consulted.
KyTimelineLayer* KyTimelineFactory::createLayer(KyTimeline* timeline, const char* className) const {
    if (editorChecks() && !isLayerTypeAllowed(timeline, className)) return nullptr;
    const TypeEntry<KyTimelineLayer>* entry = findEntry(m_layers, className);
    if (!entry || !entry->create) return nullptr;
    KyTimelineLayer* layer = entry->create();
    if (layer) KyTypeCounts::count("timeline-layer", className);
    // The link is set before the layer is handed out because the check in createTrack needs the
    // layer's timeline.
    if (layer) layer->setTimeline(timeline);
    return layer;
}

// Follows the steps of createLayer with the layer as parent. Counting comes after creation, so
// refused or unknown types are not counted.
KyTimelineTrack* KyTimelineFactory::createTrack(KyTimelineLayer* layer, const char* className) const {
    if (editorChecks() && !isTrackTypeAllowed(layer, className)) return nullptr;
    const TypeEntry<KyTimelineTrack>* entry = findEntry(m_tracks, className);
    if (!entry || !entry->create) return nullptr;
    KyTimelineTrack* track = entry->create();
    if (track) KyTypeCounts::count("timeline-track", className);
    if (track) track->setLayer(layer);
    return track;
}

KyTimelineKey* KyTimelineFactory::createKey(KyTimelineTrack* track, const char* className) const {
    if (editorChecks() && !isKeyTypeAllowed(track, className)) return nullptr;
    const TypeEntry<KyTimelineKey>* entry = findEntry(m_keys, className);
    if (!entry || !entry->create) return nullptr;
    KyTimelineKey* key = entry->create();
    if (key) KyTypeCounts::count("timeline-key", className);
    // Linked here so that the key knows its track before the caller loads it.
    if (key) key->setTrack(track);
    return key;
}

// An unknown class gives an empty string, not null, and so looks the same as a type registered
// without a display name.
const char* KyTimelineFactory::getKeyDisplayName(const char* className) const {
    const TypeEntry<KyTimelineKey>* entry = findEntry(m_keys, className);
    return entry ? entry->displayName : "";
}

const char* KyTimelineFactory::getLayerDisplayName(const char* className) const {
    const TypeEntry<KyTimelineLayer>* entry = findEntry(m_layers, className);
    return entry ? entry->displayName : "";
}

const char* KyTimelineFactory::getTrackDisplayName(const char* className) const {
    const TypeEntry<KyTimelineTrack>* entry = findEntry(m_tracks, className);
    return entry ? entry->displayName : "";
}

// The database's top level is keyed by timeline class, and each entry has the permitted layer
// classes as members. Walking up the parents lets a derived timeline inherit what its base
// permits.
bool KyTimelineFactory::isLayerTypeAllowed(const KyTimeline* timeline, const char* layerClass) const {
    if (!m_hasDb || !timeline || !layerClass) return false;
    for (const KyTypeRecord* c = timeline->getTypeRecord(); c; c = c->parent)
        if (m_db[c->className].hasMember(layerClass)) return true;
    return false;
}

// One level deeper: timeline class, then layer class, then track class as a member. Every pairing
// of the two inheritance chains is tried, so a permission given to a base layer under a base
// timeline also covers their derived classes.
bool KyTimelineFactory::isTrackTypeAllowed(const KyTimelineLayer* layer, const char* trackClass) const {
    if (!m_hasDb || !layer || !layer->getTimeline() || !trackClass) return false;
    for (const KyTypeRecord* c = layer->getTimeline()->getTypeRecord(); c; c = c->parent)
        for (const KyTypeRecord* l = layer->getTypeRecord(); l; l = l->parent)
            if (m_db[c->className][l->className].hasMember(trackClass)) return true;
    return false;
}

// The innermost level is an array of key class names instead of an object, hence arrayHolds. A
// track not yet linked to a layer and timeline is refused.
bool KyTimelineFactory::isKeyTypeAllowed(const KyTimelineTrack* track, const char* keyClass) const {
    if (!m_hasDb || !track || !track->getLayer() || !track->getTimeline() || !keyClass) return false;
    for (const KyTypeRecord* c = track->getTimeline()->getTypeRecord(); c; c = c->parent)
        for (const KyTypeRecord* l = track->getLayer()->getTypeRecord(); l; l = l->parent)
            for (const KyTypeRecord* t = track->getTypeRecord(); t; t = t->parent)
                if (arrayHolds(m_db[c->className][l->className][t->className], keyClass)) return true;
    return false;
}

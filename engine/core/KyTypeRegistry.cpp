/*
 * Appends plain records to one vector per category, which the getters expose by reference. Adding
 * calls none of the functions it is given and does not look for duplicates; only bake ranks are
 * searched by name, so that a second rank overwrites the first. Patterns and processes share one
 * list, as do layers, tracks and keys, which preserves their order relative to each other.
 */
#include "KyTypeRegistry.h"

void KyTypeRegistry::addAssetType(const char* name, KyAssetTypeInfo::CreateFn create,
                                  KyAssetTypeInfo::SchemaFn schema, KyAssetTypeInfo::BakeFn bake, int version,
                                  bool compressible) {
    AssetType type;
    type.name = name;
    type.info.create = create;
    type.info.schema = schema;
    type.info.bake = bake;
    type.info.version = version;
    type.info.compressible = compressible;
    m_assetTypes.push_back(std::move(type));
}

void KyTypeRegistry::setBakeRank(const char* typeName, int rank) {
    // Comparing a std::string with a C string compares the text, so equal names at different
    // addresses still match.
    for (BakeRank& entry : m_bakeRanks)
        if (entry.typeName == typeName) {
            entry.rank = rank;
            return;
        }
    m_bakeRanks.push_back({typeName, rank});
}

int KyTypeRegistry::getBakeRank(const char* typeName) const {
    for (const BakeRank& entry : m_bakeRanks)
        if (entry.typeName == typeName) return entry.rank;
    return 0;
}

void KyTypeRegistry::addEntityType(const char* name, EntityCreateFn create) { m_entityTypes.push_back({name, create}); }

void KyTypeRegistry::addTriggerInstigatorType(const char* name) { m_triggerInstigatorTypes.push_back(name); }

void KyTypeRegistry::addPfxPattern(const char* className, const char* displayName, KyPfxPattern* (*create)()) {
    m_pfxClasses.push_back({className, nullptr, displayName, create, nullptr});
}

void KyTypeRegistry::addPfxProcess(const char* patternClassName, const char* processClassName,
                                   const char* displayName, KyPfxProcess* (*create)()) {
    // A null pattern name is stored as "", the form that stands for any pattern.
    m_pfxClasses.push_back({patternClassName ? patternClassName : "", processClassName, displayName, nullptr, create});
}

void KyTypeRegistry::addTimelineLayer(const char* className, const char* displayName, KyTimelineLayer* (*create)()) {
    // The other two create pointers keep their null defaults, which is how a reader tells a layer
    // from a track or a key.
    TimelineType t;
    t.className = className;
    t.displayName = displayName;
    t.createLayer = create;
    m_timelineTypes.push_back(t);
}

void KyTypeRegistry::addTimelineTrack(const char* className, const char* displayName, KyTimelineTrack* (*create)()) {
    TimelineType t;
    t.className = className;
    t.displayName = displayName;
    t.createTrack = create;
    m_timelineTypes.push_back(t);
}

void KyTypeRegistry::addTimelineKey(const char* className, const char* displayName, KyTimelineKey* (*create)()) {
    TimelineType t;
    t.className = className;
    t.displayName = displayName;
    t.createKey = create;
    m_timelineTypes.push_back(t);
}

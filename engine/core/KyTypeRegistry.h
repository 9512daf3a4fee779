#pragma once
// The program's table of data-named types, filled by each subsystem's
// registration entry (register<Subsystem>Types(KyTypeRegistry&), one per
// library, in the library's root folder) and applied by app/ to the owning
// components: asset types to the asset factory before its init, entity
// create functions to the entity factory, instigator names to the trigger
// list. The content tools fill the same table through the same entries, so
// the game and the tools bake, version and order assets alike.
//
// Every list keeps registration order. Pure data: filling it touches no
// component, so it can be built before any component exists. Main thread.
#include "KyAssetTypeInfo.h"

#include <string>
#include <vector>

class KyEntity;
class KyPfxPattern;
class KyPfxProcess;
class KyTimelineKey;
class KyTimelineLayer;
class KyTimelineTrack;

class KyTypeRegistry {
public:
    // Returns a new entity holding one reference for the caller, or null.
    using EntityCreateFn = KyEntity* (*)(const char* typeName);

    struct AssetType {
        std::string name;
        KyAssetTypeInfo info;
    };
    struct BakeRank {
        std::string typeName;
        int rank = 0;
    };
    struct EntityType {
        std::string name;
        EntityCreateFn create = nullptr;
    };
    // A particle pattern class (processClass null) or a process class
    // registered for a pattern class ("" for any pattern). Names are static
    // text that the particle registry keeps as pointers; the create
    // functions return a new definition holding one reference.
    struct PfxClass {
        const char* patternClass = nullptr;
        const char* processClass = nullptr;
        const char* displayName = nullptr;
        KyPfxPattern* (*createPattern)() = nullptr;
        KyPfxProcess* (*createProcess)() = nullptr;
    };

    // Asset type `name` with its functions, baked-data version and cache
    // compressibility. A name registered twice is listed twice; the factory
    // keeps the later record.
    void addAssetType(const char* name, KyAssetTypeInfo::CreateFn create, KyAssetTypeInfo::SchemaFn schema,
                      KyAssetTypeInfo::BakeFn bake, int version, bool compressible);
    // Typed form: the name is T's type-record name and the functions are
    // T::create and T::schema.
    template <typename T>
    void addAssetType(KyAssetTypeInfo::BakeFn bake, int version, bool compressible) {
        addAssetType(T::kTypeRecord.className, &T::create, &T::schema, bake, version, compressible);
    }
    // The bake-order rank of a type (0 when never set): tools bake lower
    // ranks first, so a type whose bake reads another's output ranks higher.
    // A later rank for the same name replaces the earlier one.
    void setBakeRank(const char* typeName, int rank);
    int getBakeRank(const char* typeName) const;

    void addEntityType(const char* name, EntityCreateFn create);
    // Registers T under its class name.
    template <typename T>
    void addEntityType() {
        addEntityType(T::kTypeRecord.className, [](const char*) -> KyEntity* { return new T(); });
    }

    // Particle classes, applied to the particle registry in this order: a
    // pattern comes before the processes registered for it.
    void addPfxPattern(const char* className, const char* displayName, KyPfxPattern* (*create)());
    void addPfxProcess(const char* patternClassName, const char* processClassName, const char* displayName,
                       KyPfxProcess* (*create)());

    // Trigger instigator names; a name's mask is 1 << its position.
    void addTriggerInstigatorType(const char* name);

    // Timeline layer, track and key classes, applied to the timeline factory
    // in this one order. Names are static text; the create functions return
    // a new default object owned by the caller. Exactly one create function
    // is set, the one of the entry's kind.
    struct TimelineType {
        const char* className = nullptr;
        const char* displayName = nullptr;
        KyTimelineLayer* (*createLayer)() = nullptr;
        KyTimelineTrack* (*createTrack)() = nullptr;
        KyTimelineKey* (*createKey)() = nullptr;
    };
    void addTimelineLayer(const char* className, const char* displayName, KyTimelineLayer* (*create)());
    void addTimelineTrack(const char* className, const char* displayName, KyTimelineTrack* (*create)());
    void addTimelineKey(const char* className, const char* displayName, KyTimelineKey* (*create)());
    // Typed forms: the class name is T's type-record name, T::create the function.
    template <typename T>
    void addTimelineLayer(const char* displayName) {
        addTimelineLayer(T::kTypeRecord.className, displayName, &T::create);
    }
    template <typename T>
    void addTimelineTrack(const char* displayName) {
        addTimelineTrack(T::kTypeRecord.className, displayName, &T::create);
    }
    template <typename T>
    void addTimelineKey(const char* displayName) {
        addTimelineKey(T::kTypeRecord.className, displayName, &T::create);
    }

    const std::vector<AssetType>& getAssetTypes() const { return m_assetTypes; }
    const std::vector<BakeRank>& getBakeRanks() const { return m_bakeRanks; }
    const std::vector<EntityType>& getEntityTypes() const { return m_entityTypes; }
    const std::vector<std::string>& getTriggerInstigatorTypes() const { return m_triggerInstigatorTypes; }
    const std::vector<PfxClass>& getPfxClasses() const { return m_pfxClasses; }
    const std::vector<TimelineType>& getTimelineTypes() const { return m_timelineTypes; }

private:
    std::vector<AssetType> m_assetTypes;
    std::vector<BakeRank> m_bakeRanks;
    std::vector<EntityType> m_entityTypes;
    std::vector<std::string> m_triggerInstigatorTypes;
    std::vector<PfxClass> m_pfxClasses;
    std::vector<TimelineType> m_timelineTypes;
};

// A subsystem's registration entry.
using KyRegistrationEntry = void (*)(KyTypeRegistry& registry);

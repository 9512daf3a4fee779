#pragma once
// Node of every object tree loaded from project data (levels, screens, HUDs,
// cinematics, templates). An entity holds one reference to each child, owns
// its components (the transform first) and its properties, and keeps its
// own event map. Loading visits the children first, then the properties,
// the components and the type's own hook; finishLoad then computes the
// long-name hashes (the parent's hash continued over "/" and the name) and
// hands out baked blobs. Trees are built, walked and destroyed on one
// thread at a time.
//
// Entities start on a cache line of their own: with the object's header, the
// children and the event map's hashes fill its first line, so an event sent
// down a tree reads one line of each entity it passes on.
#include "KyComponent.h"
#include "KyEventMap.h"
#include "KyHook.h"
#include "KyProperties.h"
#include "KyRefObj.h"
#include "KyTransformComponent.h"
#include "KyTypeRecord.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class KyAsset;
class KyBakedData;
class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyFastContainer;
class KyJsonContainer;
class KyParams;

class alignas(64) KyEntity : public KyRefObj {
public:
    enum Flags : uint32_t {
        // Children come from data ("ChildEntities"); containers sort first.
        kFlagContainer = 1u << 0,
        kFlagGameInitialized = 1u << 2,
        // Post-loaded: active in an initialised project.
        kFlagPostLoaded = 1u << 3,
        // Not added to the entity repository by postLoad / preRelease.
        kFlagNotRegistered = 1u << 4,
        // Set while loadTemplate loads the template's own data into this
        // entity (before the template asset is kept).
        kFlagLoadingTemplate = 1u << 5,
    };

    // Services of the layers above, installed by them: the entity factory
    // creates entities by type name (class names and "#" + template asset
    // names; null for an unknown type, one reference for the caller), the
    // entity repository tracks post-loaded entities. childLeftOut hears of
    // every child a load could not create (by default a log line naming the
    // parent, the child and its type); a reader that creates only some types
    // on purpose, such as the content tool's light bake, installs its own.
    struct Hooks {
        KyHook<KyEntity*(const char* typeName)> createEntity{"KyEntity.createEntity"};
        KyHook<void(const KyEntity& parent, const char* childName, const char* typeName)> childLeftOut{
            "KyEntity.childLeftOut", &logChildLeftOut};
        KyHook<void(KyEntity* entity)> addToRepository{"KyEntity.addToRepository"};
        KyHook<void(KyEntity* entity)> removeFromRepository{"KyEntity.removeFromRepository"};
    };
    static Hooks& hooks();
    // childLeftOut's default: "KyEntity <parent>: child "<name>" left out: unknown entity type <type>".
    static void logChildLeftOut(const KyEntity& parent, const char* childName, const char* typeName);

    // Named "KyEntity", no parent.
    static const KyTypeRecord kTypeRecord;

    explicit KyEntity(uint32_t flags);
    ~KyEntity() override;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    virtual void onLoad(const KyFastContainer& /*data*/) {}
    virtual void onLoadFinished() {}
    virtual void onSave(KyJsonContainer& /*data*/) const {}
    virtual void onBake(KyBinaryDataWriter& /*writer*/) {}
    virtual void onLoadBaked(KyBinaryDataReader& /*reader*/) {}
    virtual void onClearBaked() {}
    virtual void onGameInitialize() {}
    virtual void onGameRelease() {}
    virtual void onPostLoad() {}
    virtual void onPreRelease() {}
    virtual void onReset() {}
    // Entity data: "ChildEntities", "Properties", "Components" and the
    // type's own members; absent parts leave defaults in place.
    virtual void load(const KyFastContainer& data);
    // Own event map, then every child in child order.
    virtual void handleEventRecursive(uint32_t eventHash, const KyParams& params);
    // Counts every change to any entity's list of children (additions,
    // sorting, an entity going away), so a walk that kept a tree's order
    // can tell that it may be stale.
    static uint64_t treeRevision() { return s_treeRevision.load(std::memory_order_relaxed); }

    // --- Tree ---
    // The long-name hash follows at the next finishLoad.
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // 0x811c9dc5 until finishLoad has run.
    uint32_t getLongNameHash() const { return m_longNameHash; }
    KyEntity* getParent() const { return m_parent; }
    const std::vector<KyEntity*>& getChildren() const { return m_children; }
    // Takes over the child's reference (normally the factory's), sets its
    // parent and sorts the children.
    void addChild(KyEntity* child);
    // The first child in child order with exactly this name; null when none.
    KyEntity* findChild(const std::string& name) const;
    // A path of names joined by "/" whose first name stands for the start
    // entity (the root, or with `relativeToTemplate` the enclosing template
    // instance's root); null when a step fails.
    KyEntity* findEntity(const std::string& path, bool relativeToTemplate = false) const;
    KyEntity* getRootEntity() const;
    // Names from the top-most ancestor down to this one, joined by "/".
    std::string getLongName() const;
    // FNV-1a-32 of getLongName, from the current tree.
    uint32_t hashLongName() const;
    // "#" + template asset name for a template instance root, else the class name.
    std::string getTypeName() const;

    // --- Properties and components ---
    // Own property first; "Short/Name" then looks in the first component
    // with that short name only (names under 256 characters).
    KyProperty* findProperty(const char* name) const;
    KyProperties& getProperties() { return m_properties; }
    const KyProperties& getProperties() const { return m_properties; }
    const std::vector<KyComponent*>& getComponents() const { return m_components; }
    KyTransformComponent* getTransform() const { return m_transform; }
    template <typename T>
    T* getComponent() const {
        for (KyComponent* c : m_components)
            if (c->isA<T>()) return static_cast<T*>(c);
        return nullptr;
    }
    template <typename T>
    bool isA() const {
        return getTypeRecord()->isA(&T::kTypeRecord);
    }

    uint32_t getFlags() const { return m_flags; }
    bool hasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    KyEventMap& getEventMap() { return m_eventMap; }
    // Own event map only.
    void handleEvent(uint32_t eventHash, const KyParams& params);

    // --- Loading and saving ---
    void loadChildEntities(const KyFastContainer& children);
    void loadTemplated(const KyFastContainer& data);
    // Long-name hashes from `seed` (projects and free-standing entities pass
    // 0x811c9dc5), baked blobs for components and the entity, then the
    // onLoadFinished hooks: children before parents, components before
    // their entity. `baked` may be null.
    void finishLoad(const KyBakedData* baked, uint32_t seed);
    void save(KyJsonContainer& data) const;
    void saveChildEntities(KyJsonContainer& children) const;
    void saveComponents(KyJsonContainer& components) const;
    void saveTemplated(KyJsonContainer& data) const;
    // Loads the template's "RootEntity"."data", then keeps the asset (taking
    // over the caller's reference) and makes every loaded value a default.
    void loadTemplate(KyAsset* templateAsset);
    void captureDefaults();
    KyAsset* getTemplateAsset() const { return m_templateAsset; }

    // --- Lifecycle walks: components, then children, then the own hook ---
    void postLoad();
    void preRelease();
    void gameInitialize();
    void gameRelease();

protected:
    // Entity types append their components in their constructors.
    template <typename T>
    T* addComponent(T* component) {
        m_components.push_back(component);
        return component;
    }
    void sortChildren();

private:
    // The children and the event map first: see the top of this file.
    std::vector<KyEntity*> m_children;
    KyEventMap m_eventMap;
    uint32_t m_flags;
    std::string m_name;
    uint32_t m_longNameHash;
    KyEntity* m_parent = nullptr;
    KyProperties m_properties;
    std::vector<KyComponent*> m_components;
    KyAsset* m_templateAsset = nullptr;
    KyTransformComponent* m_transform;

    static inline std::atomic<uint64_t> s_treeRevision{0};
};

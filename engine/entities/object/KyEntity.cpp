/*
 * Implements the entity tree: owning children and components, finding entities and properties by
 * path, passing events down, and loading and saving. Loading goes top down through load, then
 * finishLoad hands out baked data from the leaves up; postLoad and gameInitialize are separate
 * walks, each undone by its counterpart. An entity with a template asset takes the templated load
 * and save paths, where children already exist and data is matched to them by name. Long-name
 * hashes, chained from parent to child, key the baked data.
 */
#include "KyEntity.h"

#include "KyAssetServiceIF.h"
#include "KyBakedData.h"
#include "KyBinaryDataReader.h"
#include "KyFastContainer.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

const KyTypeRecord KyEntity::kTypeRecord{"KyEntity", nullptr};

namespace {
// Paths of this length or more never reach a component's property; the entity's own properties are
// searched before the limit applies.
constexpr size_t kMaxComponentPathLength = 256;

uint32_t entityHash(const KyEntity* entity) { return entity->hashLongName(); }


// Containers come before other entities, then names in byte order. Two children of the same kind
// and name compare equal, and std::sort leaves their order open.
bool childBefore(const KyEntity* a, const KyEntity* b) {
    const bool ca = a->hasFlag(KyEntity::kFlagContainer), cb = b->hasFlag(KyEntity::kFlagContainer);
    if (ca != cb) return ca;
    return a->getName() < b->getName();
}

// FNV works byte by byte, so passing an earlier result as the seed gives the hash of the joined
// text.
uint32_t continueHash(const std::string& text, uint32_t seed) {
    return hashFnv32(text.data(), int32_t(text.size()), seed);
}
}  // namespace

// A local static is built on first call, so other files' static initialisers can use the hooks in
// any order.
KyEntity::Hooks& KyEntity::hooks() {
    static Hooks h;
    return h;
}

void KyEntity::logChildLeftOut(const KyEntity& parent, const char* childName, const char* typeName) {
    kyLog("KyEntity %s: child \"%s\" left out: unknown entity type %s\n", parent.m_name.c_str(), childName, typeName);
}

namespace {
// Built at start-up, so the hook list shows these before their first use.
[[maybe_unused]] const KyEntity::Hooks& g_hooksListed = KyEntity::hooks();
}  // namespace

KyEntity::KyEntity(uint32_t flags) : m_flags(flags), m_longNameHash(kFnv32Basis) {
    // Entity records in argument packs carry the long-name hash. Only an
    // existing entity can be written into a pack, so the entity model installs
    // its own resolver with the first one built (and again after a reset).
    if (!KyParams::resolvers().entityHash) KyParams::resolvers().entityHash = &entityHash;
    // The transform goes in first, so each walk over the components reaches it before those a
    // subclass adds. The list owns it; m_transform is a second pointer to the same object.
    m_transform = new KyTransformComponent(this);
    m_components.push_back(m_transform);
}

// Leaves the parent's list, gives back the template, lets the children go, and deletes the
// components last.
KyEntity::~KyEntity() {
    s_treeRevision.fetch_add(1, std::memory_order_relaxed);
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end()) siblings.erase(it);
        m_parent = nullptr;
    }
    if (m_templateAsset) {
        if (KyAssetServiceIF* service = KyAssetServiceIF::instance()) service->releaseAsset(m_templateAsset);
        m_templateAsset = nullptr;
    }
    // A child held elsewhere survives without a parent.
    std::vector<KyEntity*> children;
    // The list is emptied before any child is released, so nothing that runs during a child's
    // destruction can change the vector being walked.
    children.swap(m_children);
    for (KyEntity* child : children) {
        // With its parent cleared, a child destroyed by removeRef skips the search of its siblings
        // in its own destructor.
        child->m_parent = nullptr;
        child->removeRef();
    }
    for (KyComponent* c : m_components) delete c;
    m_components.clear();
    m_transform = nullptr;
}

// --- Tree ---

void KyEntity::sortChildren() {
    std::sort(m_children.begin(), m_children.end(), childBefore);
    s_treeRevision.fetch_add(1, std::memory_order_relaxed);
}

// Adds no reference, yet the destructor drops one per child, so the caller's reference passes to
// this entity. The child must not still be in another parent's list, as it is not taken out of it
// here.
void KyEntity::addChild(KyEntity* child) {
    m_children.push_back(child);
    child->m_parent = this;
    sortChildren();
}

// Searches direct children only. Where names repeat, the first in list order wins, so a container
// is found before another entity of that name.
KyEntity* KyEntity::findChild(const std::string& name) const {
    for (KyEntity* child : m_children)
        if (child->m_name == name) return child;
    return nullptr;
}

KyEntity* KyEntity::getRootEntity() const {
    const KyEntity* e = this;
    while (e->m_parent) e = e->m_parent;
    return const_cast<KyEntity*>(e);
}

// Walks a slash-separated path down from a start entity. For "Root/A/B" from the root, "Root/" is
// cut and child "A" found; then "A/" is cut and "B" found, which equals the remaining text and is
// returned. The start entity's own segment is cut without being compared, and a path without a
// slash names the start entity or one of its direct children.
KyEntity* KyEntity::findEntity(const std::string& path, bool relativeToTemplate) const {
    const KyEntity* current = getRootEntity();
    if (relativeToTemplate) {
        const KyEntity* instanceRoot = nullptr;
        // Starts at the parent, so an instance nested in another instance resolves from the outer
        // one. The nearest templated ancestor wins.
        for (const KyEntity* e = m_parent; e && !instanceRoot; e = e->m_parent)
            if (e->m_templateAsset) instanceRoot = e;
        // The root of an instance with no instance above it starts at itself.
        if (instanceRoot) current = instanceRoot;
        else if (m_templateAsset) current = this;
    }
    std::string rest = path;
    for (;;) {
        if (rest == current->m_name) return const_cast<KyEntity*>(current);
        const size_t slash = rest.find('/');
        if (slash != std::string::npos) rest.erase(0, slash + 1);
        // `rest` still begins with this child's segment; the next pass either matches it as the
        // end of the path or cuts it off.
        current = current->findChild(rest.substr(0, rest.find('/')));
        if (!current) return nullptr;
    }
}

std::string KyEntity::getLongName() const {
    if (!m_parent) return m_name;
    return m_parent->getLongName() + "/" + m_name;
}

// Gives the hash of getLongName's text without building the string. It climbs to the root on each
// call, so it follows renames and moves, whereas m_longNameHash is set by finishLoad.
uint32_t KyEntity::hashLongName() const {
    if (!m_parent) return continueHash(m_name, kFnv32Basis);
    return continueHash(m_name, hashFnv32("/", m_parent->hashLongName()));
}

std::string KyEntity::getTypeName() const {
    // saveChildEntities stores this text as the child's type, so an instance of "Props/Barrel" is
    // saved as "#Props/Barrel".
    if (m_templateAsset) {
        KyAssetServiceIF* service = KyAssetServiceIF::instance();
        return "#" + (service ? service->getAssetName(m_templateAsset) : std::string());
    }
    return getTypeRecord()->className;
}

// --- Properties, components, events ---

KyProperty* KyEntity::findProperty(const char* name) const {
    // The entity's own properties win, even for a name that contains a slash.
    if (KyProperty* p = m_properties.find(name)) return p;
    const std::string text(name);
    const size_t slash = text.find('/');
    if (slash == std::string::npos || text.size() >= kMaxComponentPathLength) return nullptr;
    const std::string shortName = text.substr(0, slash);
    // "Transform/Position" looks up "Position" in the component whose short name is "Transform".
    // The first component of that name decides, even when it has no such property.
    for (KyComponent* c : m_components)
        if (shortName == c->getShortName()) return c->getProperties().find(text.c_str() + slash + 1);
    return nullptr;
}

void KyEntity::handleEvent(uint32_t eventHash, const KyParams& params) { m_eventMap.dispatch(eventHash, params); }

void KyEntity::handleEventRecursive(uint32_t eventHash, const KyParams& params) {
    // The entity handles the event before its children do.
    m_eventMap.dispatch(eventHash, params);
    // While one child handles the event, the siblings after it come in: the
    // one after next its first two lines (children, event map) and the one
    // of its transform pointer, where a subclass's fields begin; the next
    // one, whose pointer line came in a step before, its transform's world
    // translation and scale. A walk over a screen's tree otherwise waits on
    // each entity's lines in turn.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (i + 2 < m_children.size()) {
            const KyEntity* ahead = m_children[i + 2];
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            __builtin_prefetch(&ahead->m_transform);
        }
        if (i + 1 < m_children.size())
            if (const KyTransformComponent* t = m_children[i + 1]->m_transform) {
                __builtin_prefetch(&t->getWorldTransform().m[3][0]);
                __builtin_prefetch(&t->getWorldScale());
            }
        // The child is fetched by index and the size read again on each pass, so a handler that
        // appends children leaves no stale iterator here.
        m_children[i]->handleEventRecursive(eventHash, params);
    }
}

// --- Loading ---

void KyEntity::load(const KyFastContainer& data) {
    // Template children already exist, so the data may only adjust them, not create new ones.
    if (m_templateAsset) {
        loadTemplated(data);
        return;
    }
    // Children come first, so property watchers, components and onLoad run when the subtree is
    // already in place.
    loadChildEntities(data["ChildEntities"]);
    m_properties.load(data["Properties"]);
    const KyFastContainer components = data["Components"];
    // A component without an entry is still loaded, with null data, which puts its properties back
    // to their defaults where they have one.
    for (KyComponent* c : m_components) c->load(components[c->getClassName()]);
    onLoad(data);
}

void KyEntity::loadChildEntities(const KyFastContainer& children) {
    // Anything but a filled array on a container entity stops here, and children that already
    // exist are then not loaded either.
    if (children.getType() != KyJsonContainer::kArray || children.size() < 1 || !hasFlag(kFlagContainer)) return;

    // New children are appended unsorted and sorted once before they load:
    // the order between additions is not observable, and sorting after each
    // of thousands of additions would make large projects quadratic. The
    // final sort covers children that renamed or added others while loading.
    std::unordered_map<std::string, KyFastContainer> dataByName;
    std::unordered_set<std::string> present;
    // Children that already exist are kept and only given data; no second one of the same name is
    // created.
    for (KyEntity* child : m_children) present.insert(child->m_name);
    const int32_t count = children.size();
    dataByName.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const KyFastContainer element = children[i];
        const KyFastContainer type = element["type"];
        const KyFastContainer name = element["name"];
        if (type.getType() != KyJsonContainer::kString || name.getType() != KyJsonContainer::kString) continue;
        std::string childName = name.asCString();
        // For a repeated name the last data wins but the first type that can be created stays:
        // "Door" of type A with data 1, then "Door" of type B with data 2, gives one A loaded with
        // data 2.
        dataByName[childName] = element["data"];
        if (present.count(childName)) continue;
        KyEntity* child = hooks().createEntity(type.asCString());
        if (!child) {
            hooks().childLeftOut(*this, childName.c_str(), type.asCString());
            continue;
        }
        child->setName(childName);
        child->m_parent = this;
        m_children.push_back(child);
        present.insert(std::move(childName));
    }
    sortChildren();
    for (KyEntity* child : m_children) {
        auto it = dataByName.find(child->m_name);
        // Children missing from the array are loaded with null, so they do not keep values from an
        // earlier load.
        child->load(it != dataByName.end() ? it->second : KyFastContainer::null);
    }
    sortChildren();
}

// Here "ChildEntities" is looked up by child name, not read as an array of elements with types. A
// child without an entry gets null and falls back to its defaults, which loadTemplate captured
// from the template.
void KyEntity::loadTemplated(const KyFastContainer& data) {
    const KyFastContainer children = data["ChildEntities"];
    for (KyEntity* child : m_children) child->loadTemplated(children[child->m_name.c_str()]);
    m_properties.load(data["Properties"]);
    const KyFastContainer components = data["Components"];
    for (KyComponent* c : m_components) c->load(components[c->getClassName()]);
    onLoad(data);
}

// Finishes children before their parent, and components before the entity's own hooks. A root
// started with kFnv32Basis as its seed ends up with the same hash as hashLongName.
void KyEntity::finishLoad(const KyBakedData* baked, uint32_t seed) {
    m_longNameHash = continueHash(m_name, seed);
    const uint32_t childSeed = hashFnv32("/", m_longNameHash);
    for (KyEntity* child : m_children) child->finishLoad(baked, childSeed);
    KyBinaryDataReader reader(nullptr, 0);
    for (KyComponent* c : m_components) {
        // The key is the hash of the long name with the class name straight after it, no slash
        // between: for the transform of "Root/Door", the text "Root/DoorKyTransformComponent".
        // Renaming an entity or one of its ancestors therefore changes the key of its baked data.
        if (baked && baked->find(hashFnv32(c->getClassName(), m_longNameHash), reader)) c->onLoadBaked(reader);
        // Runs with or without a blob, and after onLoadBaked when there is one.
        c->onLoadFinished();
    }
    if (baked && baked->find(m_longNameHash, reader)) onLoadBaked(reader);
    onLoadFinished();
}

// --- Saving ---

void KyEntity::save(KyJsonContainer& data) const {
    // An instance saves no child types, since the template supplies the children.
    if (m_templateAsset) {
        saveTemplated(data);
        return;
    }
    // The same flag is needed for loading, so only children that loadChildEntities would accept
    // are written.
    if (!m_children.empty() && hasFlag(kFlagContainer)) saveChildEntities(data["ChildEntities"]);
    if (!m_properties.empty()) m_properties.save(data["Properties"]);
    if (!m_components.empty()) saveComponents(data["Components"]);
    onSave(data);
}

void KyEntity::saveChildEntities(KyJsonContainer& children) const {
    children.makeArray();
    for (const KyEntity* child : m_children) {
        KyJsonContainer& element = children.append();
        element["name"].putValue(child->m_name);
        element["type"].putValue(child->getTypeName());
        child->save(element["data"]);
    }
}

void KyEntity::saveComponents(KyJsonContainer& components) const {
    for (const KyComponent* c : m_components) c->save(components[c->getClassName()]);
}

// Writes the layout loadTemplated reads: children keyed by name, all the way down.
void KyEntity::saveTemplated(KyJsonContainer& data) const {
    if (!m_children.empty()) {
        KyJsonContainer& children = data["ChildEntities"];
        for (const KyEntity* child : m_children) child->saveTemplated(children[child->m_name]);
    }
    if (!m_properties.empty()) m_properties.save(data["Properties"]);
    if (!m_components.empty()) saveComponents(data["Components"]);
    onSave(data);
}

// Takes over the caller's reference to the asset, which the destructor or the next loadTemplate
// releases. A null asset or a missing service loads null data.
void KyEntity::loadTemplate(KyAsset* templateAsset) {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    const KyFastContainer root =
        templateAsset && service ? service->getTemplateRoot(templateAsset) : KyFastContainer::null;
    m_flags |= kFlagLoadingTemplate;
    // On the first call m_templateAsset is still null, so load takes the full path that creates
    // the children. Setting the member any earlier would send it to loadTemplated, which creates
    // none.
    load(root["data"]);
    m_flags &= ~uint32_t(kFlagLoadingTemplate);
    if (m_templateAsset && service) service->releaseAsset(m_templateAsset);
    m_templateAsset = templateAsset;
    // The template's values become the defaults, so properties that save only what differs from a
    // default write just this instance's changes.
    captureDefaults();
}

void KyEntity::captureDefaults() {
    m_properties.captureDefaults();
    for (KyComponent* c : m_components) c->captureDefaults();
    for (KyEntity* child : m_children) child->captureDefaults();
}

// --- Lifecycle ---

void KyEntity::postLoad() {
    // A second call stops before the children, so a child added later has to be given its own
    // postLoad.
    if (hasFlag(kFlagPostLoaded)) return;
    // Registered before the hooks run, so the entity is already in the repository when they do.
    if (!hasFlag(kFlagNotRegistered)) hooks().addToRepository(this);
    for (KyComponent* c : m_components) c->onPostLoad();
    for (KyEntity* child : m_children) child->postLoad();
    onPostLoad();
    // Set last, so hasFlag(kFlagPostLoaded) is still false inside the hooks.
    m_flags |= kFlagPostLoaded;
}

// Uses the same order as postLoad, not its reverse: components, children, then the entity itself.
void KyEntity::preRelease() {
    if (!hasFlag(kFlagPostLoaded)) return;
    for (KyComponent* c : m_components) c->onPreRelease();
    for (KyEntity* child : m_children) child->preRelease();
    onPreRelease();
    // Removal waits until all hooks have run, so they still find the entity in the repository.
    if (!hasFlag(kFlagNotRegistered)) hooks().removeFromRepository(this);
    m_flags &= ~uint32_t(kFlagPostLoaded);
}

// Guarded by its own flag, so it does not check that postLoad has run; the caller keeps that
// order.
void KyEntity::gameInitialize() {
    if (hasFlag(kFlagGameInitialized)) return;
    for (KyComponent* c : m_components) c->onGameInitialize();
    for (KyEntity* child : m_children) child->gameInitialize();
    onGameInitialize();
    m_flags |= kFlagGameInitialized;
}

void KyEntity::gameRelease() {
    // Does nothing without an earlier gameInitialize. Clearing the flag at the end lets the pair
    // run again.
    if (!hasFlag(kFlagGameInitialized)) return;
    for (KyComponent* c : m_components) c->onGameRelease();
    for (KyEntity* child : m_children) child->gameRelease();
    onGameRelease();
    m_flags &= ~uint32_t(kFlagGameInitialized);
}

/*
 * Loads a tree of effect nodes from baked data or JSON and writes it back as JSON. Each load reads
 * the node's properties, then creates, adopts and loads its children, and calls onLoaded last, so
 * a subtree is complete before its parent's hook runs. Both formats share createChild and
 * adoptChild and differ only in how they read members. Saving walks the same tree through the
 * child map.
 */
#include "KyPfxNode.h"

#include "KyFastContainer.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyPfxGroup.h"
#include "KyPfxPattern.h"
#include "KyPfxProcess.h"
#include "KyPfxRegistry.h"
#include "KyPfxSystem.h"

#include <cstring>

const KyTypeRecord KyPfxNode::kTypeRecord{"KyPfxNode", nullptr};

namespace {
struct KyPfxNodeKind {
    const char* baseType;
    const KyTypeRecord* record;
};
// The first kind on a node's type chain names its "BaseType".
const KyPfxNodeKind kPfxNodeKinds[] = {{"group", &KyPfxGroup::kTypeRecord},
                                       {"system", &KyPfxSystem::kTypeRecord},
                                       {"pattern", &KyPfxPattern::kTypeRecord},
                                       {"process", &KyPfxProcess::kTypeRecord}};

// Keeps values of another type away from asCString, so createChild has a valid string to compare.
const char* pfxNodeString(const KyJsonContainer& value) {
    return value.getType() == KyJsonContainer::kString ? value.asCString() : "";
}
}  // namespace

KyPfxNode::~KyPfxNode() {
    // The map's own reference is dropped; a child that someone else still references lives on.
    for (auto& [name, child] : m_children) child->removeRef();
}

KyPfxNode* KyPfxNode::findChild(std::string_view name) const {
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : it->second;
}

void KyPfxNode::load(const KyFastContainer& node, const KyPfxRegistry& registry) {
    m_properties.load(node["Properties"]);
    loadChildNodes(node["ChildNodes"], registry);
    onLoaded();
}

void KyPfxNode::load(const KyJsonContainer& node, const KyPfxRegistry& registry) {
    m_properties.loadJson(node["Properties"]);
    loadChildNodes(node["ChildNodes"], registry);
    onLoaded();
}

// Groups and systems ignore `type`; patterns are found by its hash, and processes by its name
// together with this node's class. The new node carries one reference, which adoptChild takes
// over.
KyPfxNode* KyPfxNode::createChild(const char* baseType, const char* type, const KyPfxRegistry& registry) const {
    if (std::strcmp(baseType, "group") == 0) return new KyPfxGroup();
    if (std::strcmp(baseType, "system") == 0) return new KyPfxSystem();
    if (std::strcmp(baseType, "pattern") == 0) return registry.createPattern(hashFnv32(type));
    // A process is made only when its class is registered for this node's own
    // pattern class or for any pattern.
    if (std::strcmp(baseType, "process") == 0) return registry.createProcessByName(getClassName(), type);
    return nullptr;
}

void KyPfxNode::adoptChild(const std::string& name, KyPfxNode* child) {
    child->setName(name);
    // When the name is taken, emplace changes nothing and returns the old entry, so the old child
    // is released and its pointer overwritten; the later child wins.
    auto [it, added] = m_children.emplace(name, child);
    if (added) return;
    it->second->removeRef();
    it->second = child;
}

void KyPfxNode::loadChildNodes(const KyFastContainer& childNodes, const KyPfxRegistry& registry) {
    const int n = childNodes.memberCount();
    for (int i = 0; i < n; ++i) {
        const char* name = childNodes.getMemberKey(i);
        const KyFastContainer member = childNodes[name];
        KyPfxNode* child = createChild(member["BaseType"].asCString(), member["Type"].asCString(), registry);
        if (!child) continue;
        // Adopted before loading, so the child already has its name and an owner when its own
        // onLoaded runs.
        adoptChild(name, child);
        child->load(member, registry);
    }
}

void KyPfxNode::loadChildNodes(const KyJsonContainer& childNodes, const KyPfxRegistry& registry) {
    // Anything but an object, such as an absent "ChildNodes", counts as no children.
    const int n = childNodes.getType() == KyJsonContainer::kObject ? childNodes.numMembers() : 0;
    for (int i = 0; i < n; ++i) {
        const std::string& name = childNodes.getMemberKey(i);
        const KyJsonContainer& member = childNodes[name];
        KyPfxNode* child =
            createChild(pfxNodeString(member["BaseType"]), pfxNodeString(member["Type"]), registry);
        if (!child) continue;
        adoptChild(name, child);
        child->load(member, registry);
    }
}

void KyPfxNode::save(KyJsonContainer& node) const {
    node.makeObject();
    node["Type"].putValue(getClassName());
    for (const KyPfxNodeKind& kind : kPfxNodeKinds) {
        // Matches through the type chain, so a KyPfxGeomPattern is written as "pattern" while
        // "Type" keeps its exact class.
        if (!isA(kind.record)) continue;
        node["BaseType"].putValue(kind.baseType);
        break;
    }
    if (!m_properties.empty()) {
        KyJsonContainer& properties = node["Properties"];
        properties.makeObject();
        m_properties.save(properties);
    }
    if (!m_children.empty()) saveChildNodes(node["ChildNodes"]);
}

void KyPfxNode::saveChildNodes(KyJsonContainer& childNodes) const {
    childNodes.makeObject();
    // Recurses in the map's name order, so the output does not depend on the order of loading.
    for (const auto& [name, child] : m_children) child->save(childNodes[name]);
}

#pragma once
// One node of a particle-effect definition tree: a group, a system, a pattern
// or a process. A node holds its typed properties and its named children,
// loads itself and its subtree from baked data or JSON and saves itself back
// to JSON. Node objects are {"Type", "BaseType", "Properties", "ChildNodes"}.
//
// Children are kept by name in byte-wise order (the shorter name first when
// one is a prefix of the other); that order is the order in which system
// instances create, tick and draw patterns and processes. The map holds one
// reference on each child. Definitions are read-only at run time; only
// onLoaded may update derived state. Main thread.
#include "KyProperties.h"
#include "KyRefObj.h"
#include "KyTypeRecord.h"

#include <map>
#include <string>
#include <string_view>

class KyFastContainer;
class KyJsonContainer;
class KyPfxRegistry;

class KyPfxNode : public KyRefObj {
public:
    using Children = std::map<std::string, KyPfxNode*, std::less<>>;

    // "KyPfxNode", no parent.
    static const KyTypeRecord kTypeRecord;

    KyPfxNode() = default;
    // Drops the reference on every child.
    ~KyPfxNode() override;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    // Properties from "Properties" (missing values take their defaults), then
    // the subtree from "ChildNodes", then onLoaded. Pattern and process
    // children are created through `registry`; children whose class it does
    // not know are dropped silently. Load has no failure result.
    virtual void load(const KyFastContainer& node, const KyPfxRegistry& registry);
    virtual void load(const KyJsonContainer& node, const KyPfxRegistry& registry);
    // Writes "Type", "BaseType" (when the class is one of the four kinds),
    // "Properties" (only with properties; only non-default values) and
    // "ChildNodes" (only with children).
    virtual void save(KyJsonContainer& node) const;
    virtual void onLoaded() {}

    void loadChildNodes(const KyFastContainer& childNodes, const KyPfxRegistry& registry);
    void loadChildNodes(const KyJsonContainer& childNodes, const KyPfxRegistry& registry);
    void saveChildNodes(KyJsonContainer& childNodes) const;

    bool isA(const KyTypeRecord* record) const { return getTypeRecord()->isA(record); }
    template <typename T>
    bool isA() const {
        return isA(&T::kTypeRecord);
    }
    const char* getClassName() const { return getTypeRecord()->className; }

    const Children& getChildren() const { return m_children; }
    // The child of that name; null when none.
    KyPfxNode* findChild(std::string_view name) const;
    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    KyProperties& getProperties() { return m_properties; }
    const KyProperties& getProperties() const { return m_properties; }

protected:
    KyProperties m_properties;

private:
    // Stores `child` (one reference taken over) under `name`, replacing and
    // releasing a child already there.
    void adoptChild(const std::string& name, KyPfxNode* child);
    // The node of kind `baseType` and class `type`, or null.
    KyPfxNode* createChild(const char* baseType, const char* type, const KyPfxRegistry& registry) const;

    Children m_children;
    std::string m_name;
};

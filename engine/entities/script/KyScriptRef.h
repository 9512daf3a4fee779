#pragma once
// A named, typed link from one entity's script component to another
// entity's ("NextGate"), resolved by the target's long name when a project
// loads. The target entity's type must be the required type or derive from
// it, and a reference never targets its own entity. The target component
// lists the references that point at it; no references are counted either
// way. Main thread only.
#include "KyEntity.h"
#include "KyRefObj.h"
#include "KyTypeRecord.h"

class KyFastContainer;
class KyJsonContainer;
class KyScriptComponent;

class KyScriptRef : public KyRefObj {
public:
    // `name` is not copied and must outlive the reference (pass a literal).
    KyScriptRef(const char* name, const KyTypeRecord* requiredType, KyScriptComponent* owner);
    ~KyScriptRef() override;

    bool canConnectTo(const KyEntity* entity) const;
    void connectTo(KyScriptComponent* target);
    void disconnect();

    // The entity owning the target component; null while unset.
    KyEntity* getRefEntity() const;
    template <typename T>
    T* getRefEntity() const {
        KyEntity* e = getRefEntity();
        return e && e->isA<T>() ? static_cast<T*>(e) : nullptr;
    }

    // `refs` is the component's "Refs" object: the member named after this
    // reference holds the target's long name.
    void load(const KyFastContainer& refs);
    // Writes the target's long name unless it was set at the last capture.
    void save(KyJsonContainer& refs) const;
    void captureDefaults() { m_captured = m_target != nullptr; }

    const char* getName() const { return m_name; }
    const KyTypeRecord* getRequiredType() const { return m_requiredType; }
    KyScriptComponent* getOwner() const { return m_owner; }
    KyScriptComponent* getTarget() const { return m_target; }

private:
    KyEntity* ownerEntity() const;
    bool accepts(const KyEntity* entity) const;

    const char* m_name;
    const KyTypeRecord* m_requiredType;
    KyScriptComponent* m_owner;
    KyScriptComponent* m_target = nullptr;
    bool m_captured = false;
};

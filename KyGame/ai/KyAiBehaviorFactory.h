#pragma once
// The AI behaviours by the 32-bit FNV-1a hash of their names, each with its
// create and priority functions. A system component of the game list.
#include "KyAiBehavior.h"
#include "KySystemComponent.h"

#include <map>

class KyAiBehaviorFactory final : public KySystemComponentT<KyAiBehaviorFactory> {
public:
    static constexpr const char* kComponentName = "KyAiBehaviorFactory";

    // Registers "BrakeForCorner" and "MaintainMaxLead".
    bool init();
    void release() override { m_entries.clear(); }

    void add(const char* name, KyAiBehavior* (*create)(), float (*priority)());
    // The entry of that name; an unknown name gets an empty one (no create
    // function), kept from then on.
    const KyAiBehaviorEntry& find(const char* name);
    // A new behaviour from an entry (null without a create function).
    static KyAiBehavior* createBehavior(const KyAiBehaviorEntry& entry);
    static void destroy(KyAiBehavior* behavior) { delete behavior; }

private:
    std::map<uint32_t, KyAiBehaviorEntry> m_entries;
};

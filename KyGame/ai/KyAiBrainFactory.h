#pragma once
// The AI brains by exact name. A system component of the game list.
#include "KySystemComponent.h"

#include <map>
#include <string>

class KyAiBrain;

class KyAiBrainFactory final : public KySystemComponentT<KyAiBrainFactory> {
public:
    static constexpr const char* kComponentName = "KyAiBrainFactory";
    using Create = KyAiBrain* (*)();

    // Registers "Default".
    bool init();
    void release() override { m_creators.clear(); }

    void add(const std::string& name, Create create) { m_creators[name] = create; }
    // A new brain with that name; null for an unknown name.
    KyAiBrain* createBrain(const std::string& name) const;
    static void destroy(KyAiBrain* brain);

private:
    std::map<std::string, Create> m_creators;
};

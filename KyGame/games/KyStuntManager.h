#pragma once
// The stunt data of the game: the "StuntGroups" and "Stunts" sheets read
// once at start-up into the stunt table that drivers walk (made current for
// them while this component lives), with every stunt's animation clip held
// until release. Main thread only.
#include "KyStuntTable.h"
#include "KySystemComponent.h"

class KyStuntManager final : public KySystemComponentT<KyStuntManager> {
public:
    static constexpr const char* kComponentName = "KyStuntManager";

    ~KyStuntManager() override;
    // Reads both sheets through the asset factory (missing ones give no
    // groups or no stunts); true.
    bool init();
    // The same from rows already read; clips come from the asset factory
    // when it runs.
    void load(const KyJsonContainer& groupRows, const KyJsonContainer& stuntRows);
    void release() override;

    const KyStuntTable& getTable() const { return m_table; }
    KyStuntGroup* findStuntGroup(uint32_t nameHash) const { return m_table.findStuntGroup(nameHash); }
    static KyStunt* findStunt(const std::vector<std::unique_ptr<KyStunt>>& list, uint32_t nameHash) {
        return KyStuntTable::findStunt(list, nameHash);
    }

private:
    void releaseAnimations();

    KyStuntTable m_table;
};

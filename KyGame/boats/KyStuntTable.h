#pragma once
// The stunt data every driver walks: the groups and the tree of stunts, read
// from the rows of the "StuntGroups" and "Stunts" sheets (row 0 names the
// columns; a missing column or cell reads as empty; numbers may be int,
// float or 64-bit int). The stunt manager fills one and makes it current;
// drivers read the current one. Main thread only.
//
// Rows that cannot be placed are skipped and logged: a stunt whose "Group"
// names no group, or whose non-empty "Parent" names no earlier stunt.
#include "KyStunt.h"
#include "KyStuntGroup.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class KyJsonContainer;

class KyStuntTable {
public:
    // Gives a stunt its clip from the "Animation" cell (may leave it empty).
    using AnimationLoader = std::function<void(KyStunt& stunt, const char* animationName)>;

    KyStuntTable() = default;
    KyStuntTable(const KyStuntTable&) = delete;
    KyStuntTable& operator=(const KyStuntTable&) = delete;

    // Replaces the contents. Either container may be anything: no array or
    // no data rows gives no groups or no stunts.
    void load(const KyJsonContainer& groupRows, const KyJsonContainer& stuntRows,
              const AnimationLoader& loadAnimation = nullptr);
    // Every stunt in row order (follow-ups included), for releasing clips.
    void forEachStunt(const std::function<void(KyStunt&)>& visit);
    void clear();

    const std::vector<std::unique_ptr<KyStuntGroup>>& getGroups() const { return m_groups; }
    const std::vector<std::unique_ptr<KyStunt>>& getRootStunts() const { return m_roots; }
    // First group in array order with the hash; null when none.
    KyStuntGroup* findStuntGroup(uint32_t nameHash) const;
    // First stunt of the list with the hash; null when none.
    static KyStunt* findStunt(const std::vector<std::unique_ptr<KyStunt>>& list, uint32_t nameHash);
    // Any stunt by hash, the later of two equal names; null when none.
    KyStunt* findAnyStunt(uint32_t nameHash) const;

    static KyStuntTable* current() { return s_current; }
    static void setCurrent(KyStuntTable* table) { s_current = table; }

private:
    std::vector<std::unique_ptr<KyStuntGroup>> m_groups;
    std::vector<std::unique_ptr<KyStunt>> m_roots;
    std::map<uint32_t, KyStunt*> m_byHash;
    inline static KyStuntTable* s_current = nullptr;
};

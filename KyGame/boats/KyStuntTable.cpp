/*
 * Turns two sheets of loosely typed rows into linked stunt data. Small cell readers absorb missing
 * columns, short rows and unexpected types, so the loader can treat its cells alike. Groups are
 * read first, then stunts from top to bottom, each tied to its group by name hash and hung under
 * its parent or at the top level. The tree's unique pointers own the stunts, while the groups and
 * the hash map hold raw pointers into it, so clearing or reloading ends the life of pointers
 * handed out earlier.
 */
#include "KyStuntTable.h"

#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLog.h"

#include <cmath>
#include <string>

namespace {
// A column of -1 (heading not found) and a row shorter than the header both end in the shared null
// cell, which the readers below turn into 0, false or empty text.
const KyJsonContainer& stuntCellOf(const KyJsonContainer& row, int column) {
    if (column < 0 || row.getType() != KyJsonContainer::kArray || column >= row.size()) return KyJsonContainer::null;
    return row[column];
}

int stuntColumnOf(const KyJsonContainer& header, const char* name) {
    if (header.getType() != KyJsonContainer::kArray) return -1;
    for (int i = 0; i < header.size(); ++i) {
        const KyJsonContainer& c = header[i];
        if (c.getType() == KyJsonContainer::kString && c.asString() == name) return i;
    }
    return -1;
}

float stuntCellFloat(const KyJsonContainer& c) {
    switch (c.getType()) {
    case KyJsonContainer::kInt: return float(c.asInt());
    case KyJsonContainer::kFloat: return c.asFloat();
    case KyJsonContainer::kInt64: return float(uint64_t(c.asInt64()));
    default: return 0.0f;
    }
}

int32_t stuntCellInt(const KyJsonContainer& c) {
    switch (c.getType()) {
    case KyJsonContainer::kInt: return c.asInt();
    case KyJsonContainer::kInt64: return int32_t(c.asInt64());
    case KyJsonContainer::kFloat: {
        const float f = c.asFloat();
        // NaN is the one value unequal to itself. It and floats outside the int32 range must be
        // caught before the cast, which is undefined for them; 3e9, for example, gives INT32_MAX.
        if (!(f == f)) return 0;
        if (f >= 2147483648.0f) return INT32_MAX;
        if (f <= -2147483648.0f) return INT32_MIN;
        return int32_t(f);
    }
    default: return 0;
    }
}

// Non-string cells read as the empty text.
const char* stuntCellText(const KyJsonContainer& c) {
    return c.getType() == KyJsonContainer::kString ? c.asCString() : "";
}

// Only the first character counts, so "Left" reads as 'L'; empty text yields its terminating 0,
// the gesture that matches nothing.
char stuntCellGesture(const KyJsonContainer& c) { return stuntCellText(c)[0]; }

// Text never switches the flag on, not even "true"; only a nonzero number does.
bool stuntCellTrue(const KyJsonContainer& c) {
    switch (c.getType()) {
    case KyJsonContainer::kInt: return c.asInt() != 0;
    case KyJsonContainer::kInt64: return c.asInt64() != 0;
    case KyJsonContainer::kFloat: return c.asFloat() != 0.0f;
    default: return false;
    }
}

// Row 0 holds the headings, so five rows give 4 data rows and a lone heading row gives 0.
int stuntDataRows(const KyJsonContainer& rows) {
    return rows.getType() == KyJsonContainer::kArray && rows.size() > 1 ? rows.size() - 1 : 0;
}
}  // namespace

void KyStuntTable::clear() {
    // The map's raw pointers go before the stunts they point to, and the groups go last because
    // stunts point to them.
    m_byHash.clear();
    // Newest first, each deleting its follow-ups newest first.
    std::function<void(std::vector<std::unique_ptr<KyStunt>>&)> drop = [&](std::vector<std::unique_ptr<KyStunt>>& list) {
        while (!list.empty()) {
            // Follow-ups die before their parent is popped, so a stunt's parent pointer stays
            // valid for its whole life.
            drop(list.back()->followUps);
            list.pop_back();
        }
    };
    drop(m_roots);
    m_groups.clear();
}

void KyStuntTable::load(const KyJsonContainer& groupRows, const KyJsonContainer& stuntRows,
                        const AnimationLoader& loadAnimation) {
    clear();
    // Groups must be complete before the stunt rows are read, since each stunt looks up its group
    // at once.
    if (const int n = stuntDataRows(groupRows)) {
        const KyJsonContainer& h = groupRows[0];
        const int name = stuntColumnOf(h, "Name"), blendIn = stuntColumnOf(h, "BlendInTime"),
                  blendOut = stuntColumnOf(h, "BlendOutTime"), factor = stuntColumnOf(h, "TimeFactor"),
                  pre = stuntColumnOf(h, "PreSafetyWindow"), post = stuntColumnOf(h, "PostSafetyWindow"),
                  boost = stuntColumnOf(h, "BoostAmount"), score = stuntColumnOf(h, "Score"), cost = stuntColumnOf(h, "Cost"),
                  level = stuntColumnOf(h, "Level");
        m_groups.reserve(size_t(n));
        for (int i = 1; i <= n; ++i) {
            const KyJsonContainer& row = groupRows[i];
            auto g = std::make_unique<KyStuntGroup>();
            g->name = stuntCellText(stuntCellOf(row, name));
            g->nameHash = hashFnv32(g->name.c_str());
            g->blendInTime = stuntCellFloat(stuntCellOf(row, blendIn));
            g->blendOutTime = stuntCellFloat(stuntCellOf(row, blendOut));
            g->timeFactor = stuntCellFloat(stuntCellOf(row, factor));
            g->preSafetyWindow = stuntCellFloat(stuntCellOf(row, pre));
            g->postSafetyWindow = stuntCellFloat(stuntCellOf(row, post));
            g->boostAmount = stuntCellFloat(stuntCellOf(row, boost));
            g->score = stuntCellInt(stuntCellOf(row, score));
            g->cost = stuntCellInt(stuntCellOf(row, cost));
            g->level = stuntCellInt(stuntCellOf(row, level));
            m_groups.push_back(std::move(g));
        }
    }
    const int n = stuntDataRows(stuntRows);
    if (!n) return;
    const KyJsonContainer& h = stuntRows[0];
    const int name = stuntColumnOf(h, "Name"), groupCol = stuntColumnOf(h, "Group"), parentCol = stuntColumnOf(h, "Parent"),
              combo = stuntColumnOf(h, "ComboWindow"), left = stuntColumnOf(h, "LeftGesture"),
              right = stuntColumnOf(h, "RightGesture"), rx = stuntColumnOf(h, "RotX"), ry = stuntColumnOf(h, "RotY"),
              rz = stuntColumnOf(h, "RotZ"), ramp = stuntColumnOf(h, "RotRamp"), anim = stuntColumnOf(h, "Animation"),
              detach = stuntColumnOf(h, "Detach");
    for (int i = 1; i <= n; ++i) {
        const KyJsonContainer& row = stuntRows[i];
        auto s = std::make_unique<KyStunt>();
        s->name = stuntCellText(stuntCellOf(row, name));
        s->nameHash = hashFnv32(s->name.c_str());
        s->group = findStuntGroup(hashFnv32(stuntCellText(stuntCellOf(row, groupCol))));
        if (!s->group) {
            kyLog("KyStuntTable: stunt \"%s\" (row %d) names no stunt group \"%s\"; skipped\n", s->name.c_str(), i,
                  stuntCellText(stuntCellOf(row, groupCol)));
            continue;
        }
        const char* parentName = stuntCellText(stuntCellOf(row, parentCol));
        if (parentName[0]) {
            // The map holds only rows already placed, so a parent must stand above its follow-ups.
            // When a parent row is skipped, its follow-ups are skipped too, unless an earlier
            // stunt has the same name.
            const auto it = m_byHash.find(hashFnv32(parentName));
            if (it == m_byHash.end()) {
                kyLog("KyStuntTable: stunt \"%s\" (row %d) follows \"%s\", which is no earlier stunt; skipped\n",
                      s->name.c_str(), i, parentName);
                continue;
            }
            s->parent = it->second;
        }
        s->leftGesture = stuntCellGesture(stuntCellOf(row, left));
        s->rightGesture = stuntCellGesture(stuntCellOf(row, right));
        s->rotX = stuntCellFloat(stuntCellOf(row, rx));
        s->rotY = stuntCellFloat(stuntCellOf(row, ry));
        s->rotZ = stuntCellFloat(stuntCellOf(row, rz));
        s->rotRamp = stuntCellFloat(stuntCellOf(row, ramp));
        s->detach = stuntCellTrue(stuntCellOf(row, detach));
        s->comboWindow = stuntCellFloat(stuntCellOf(row, combo));
        // Counts the steps up to the top level: a root has depth 0, its follow-up 1, and that
        // one's follow-up 2.
        for (const KyStunt* p = s->parent; p; p = p->parent) ++s->depth;
        // Runs only for rows that have passed the group and parent checks, so a skipped row never
        // asks for a clip.
        if (loadAnimation) loadAnimation(*s, stuntCellText(stuntCellOf(row, anim)));
        // The move below empties s, so the plain pointer is taken first. It stays valid when the
        // owning vectors grow, because they move the unique pointers and not the stunts.
        KyStunt* raw = s.get();
        s->group->stunts.push_back(raw);
        if (s->parent) s->parent->followUps.push_back(std::move(s));
        else m_roots.push_back(std::move(s));
        // A repeated name overwrites the entry: later rows naming it as parent attach to the newer
        // stunt, while the older one stays in the tree.
        m_byHash[raw->nameHash] = raw;
    }
}

// Walks depth first: with roots A and B and a follow-up A1 in a later row, the visits run A, A1,
// B. The callback must not add or remove stunts, as that would invalidate the loops' iterators.
void KyStuntTable::forEachStunt(const std::function<void(KyStunt&)>& visit) {
    std::function<void(std::vector<std::unique_ptr<KyStunt>>&)> walk = [&](std::vector<std::unique_ptr<KyStunt>>& list) {
        for (auto& s : list) {
            visit(*s);
            walk(s->followUps);
        }
    };
    walk(m_roots);
}

// When two groups share a name, the earlier row receives all their stunts and the later group's
// list stays empty.
KyStuntGroup* KyStuntTable::findStuntGroup(uint32_t nameHash) const {
    for (const auto& g : m_groups)
        if (g->nameHash == nameHash) return g.get();
    return nullptr;
}

// Searches just the given list without descending into follow-ups, so a caller can limit the
// choice to one level of the tree.
KyStunt* KyStuntTable::findStunt(const std::vector<std::unique_ptr<KyStunt>>& list, uint32_t nameHash) {
    for (const auto& s : list)
        if (s->nameHash == nameHash) return s.get();
    return nullptr;
}

KyStunt* KyStuntTable::findAnyStunt(uint32_t nameHash) const {
    const auto it = m_byHash.find(nameHash);
    return it == m_byHash.end() ? nullptr : it->second;
}

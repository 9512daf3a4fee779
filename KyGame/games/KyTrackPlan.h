#pragma once
// The short route one AI driver intends to follow: its current sector and
// the next few sectors of the track graph, chosen at each branch by the
// sectors' branch probabilities, with the signed turn between consecutive
// planned sectors. The sectors belong to the track manager; the plan must be
// re-initialised after the graph is rebuilt. Main thread only.
#include "KyVector3.h"

#include <cstdint>
#include <vector>

class KyRand;
class KyTrackSector;

class KyTrackPlan {
public:
    // What the plan reads of its AI: the boat's linear velocity (m/s).
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual KyVector3 getLinearVelocity() const = 0;
    };

    // planLength: the most sectors the plan holds (the AI driver uses 8).
    explicit KyTrackPlan(int32_t planLength);
    virtual ~KyTrackPlan();

    // The plan becomes the sector and as many successors as fit.
    virtual void init(Owner* owner, KyTrackSector* sector);
    // Drops the current sector, then refills.
    virtual void advance();
    // The successor to take after the sector: the first whose running sum of
    // probabilities exceeds u from the shared generator, else the first; null
    // without successors.
    virtual KyTrackSector* chooseNext(const KyTrackSector* sector);
    // The same choice for a given u in [0, 1).
    static KyTrackSector* pickSuccessor(const KyTrackSector* sector, float u);

    KyTrackSector* getSector(int32_t i) const;
    int32_t getSectorCount() const { return int32_t(m_sectors.size()); }
    bool contains(const KyTrackSector* sector) const;
    // Turn (radians) from the previous planned sector to sector i; + turns left.
    float getTurn(int32_t i) const { return m_steps[size_t(i)]->turn; }
    // Radians of turn per 100 m over the first `distance` metres ahead;
    // NaN with fewer than two planned sectors.
    float getBendiness(float distance) const;
    // getBendiness over the distance the boat covers in `seconds` at its
    // horizontal speed, times 0.9, at most 25 m.
    float getBendinessAhead(float seconds) const;

    // The generator chooseNext draws from; the game's shared one by default.
    void setRandom(KyRand* rand) { m_rand = rand; }

private:
    struct Step {
        float turn = 0.0f;
    };
    void fill();

    Owner* m_owner = nullptr;
    int32_t m_planLength;
    std::vector<KyTrackSector*> m_sectors;
    std::vector<Step*> m_steps;  // owned
    KyRand* m_rand = nullptr;
};

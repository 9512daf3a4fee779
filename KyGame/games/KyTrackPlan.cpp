/*
 * Keeps a window of planned sectors that loses its front and is refilled at the back. m_sectors
 * and m_steps run in parallel: whatever adds or removes an entry must touch both, and step i holds
 * the turn into sector i. init or advance changes the front, then fill extends the end and
 * recomputes the turns that the bendiness queries read.
 */
#include "KyTrackPlan.h"

#include "KyRand.h"
#include "KyTrackSector.h"

#include <algorithm>
#include <cmath>

KyTrackPlan::KyTrackPlan(int32_t planLength) : m_planLength(planLength) {}

KyTrackPlan::~KyTrackPlan() {
    for (Step* s : m_steps) delete s;
}

void KyTrackPlan::init(Owner* owner, KyTrackSector* sector) {
    m_owner = owner;
    m_sectors.reserve(size_t(std::max(m_planLength, 1)));
    m_sectors.assign(1, sector);
    for (Step* s : m_steps) delete s;
    m_steps.assign(1, new Step());
    fill();
}

void KyTrackPlan::advance() {
    if (m_sectors.empty()) return;
    m_sectors.erase(m_sectors.begin());
    delete m_steps.front();
    m_steps.erase(m_steps.begin());
    fill();
}

KyTrackSector* KyTrackPlan::chooseNext(const KyTrackSector* sector) {
    if (!sector || sector->next.empty()) return nullptr;
    return pickSuccessor(sector, (m_rand ? *m_rand : KyRand::global()).rand());
}

KyTrackSector* KyTrackPlan::pickSuccessor(const KyTrackSector* sector, float u) {
    if (!sector || sector->next.empty()) return nullptr;
    // With probabilities 0.7 and 0.3, u = 0.8 passes over the first successor and takes the
    // second, where the running sum is 1.0.
    float sum = 0.0f;
    for (KyTrackSector* s : sector->next) {
        sum += s->branchProbability;
        if (u < sum) return s;
    }
    return sector->next[0];
}

void KyTrackPlan::fill() {
    while (!m_sectors.empty() && m_sectors.back() && int32_t(m_sectors.size()) < m_planLength) {
        KyTrackSector* next = chooseNext(m_sectors.back());
        if (!next) break;
        m_steps.push_back(new Step());
        m_sectors.push_back(next);
    }
    // Starts at 1, so after advance the front step keeps the turn from the sector just dropped.
    for (size_t i = 1; i < m_sectors.size(); ++i) {
        const KyVector3& a = m_sectors[i - 1]->direction;
        const KyVector3& b = m_sectors[i]->direction;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
        const float angle = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
        m_steps[i]->turn = cross(a, b).z > 0.0f ? angle : -angle;
    }
}

KyTrackSector* KyTrackPlan::getSector(int32_t i) const {
    return i >= 0 && i < int32_t(m_sectors.size()) ? m_sectors[size_t(i)] : nullptr;
}

bool KyTrackPlan::contains(const KyTrackSector* sector) const {
    return sector && std::find(m_sectors.begin(), m_sectors.end(), sector) != m_sectors.end();
}

float KyTrackPlan::getBendiness(float distance) const {
    float covered = 0.0f;
    float turns = 0.0f;
    for (size_t i = 1; i < m_sectors.size(); ++i) {
        covered += m_sectors[i]->length;
        turns += std::fabs(m_steps[i]->turn);
        // The sector that reaches the distance counts whole: for 25 m, lengths 20 and 30 with
        // turns 0.1 and -0.2 give 0.3 / 50 * 100 = 0.6.
        if (covered >= distance) break;
    }
    return turns / covered * 100.0f;
}

float KyTrackPlan::getBendinessAhead(float seconds) const {
    const KyVector3 v = m_owner ? m_owner->getLinearVelocity() : KyVector3{};
    const float speed = std::sqrt(v.x * v.x + v.y * v.y);
    return getBendiness(std::min(speed * seconds * 0.9f, 25.0f));
}

#pragma once
// One traffic vehicle's look: the model set it belongs to (not owned) and
// the paint it picked, by weight, for each model of the set. Main thread.
#include "KyColor.h"

#include <vector>

struct KyMatrix;
class KyTrafficModelSet;
struct KyGfxDrawParams;

class KyTrafficModel {
public:
    KyTrafficModel() { m_colors.reserve(8); }

    // Switches to a set and picks its colours (the engine's global random
    // generator); the current set again changes nothing.
    void setModelSet(KyTrafficModelSet* set);
    // Nothing at or beyond the set's draw distance from the eye.
    void draw(const KyMatrix& vehicle, const KyGfxDrawParams& params);

    KyTrafficModelSet* getModelSet() const { return m_set; }
    const std::vector<KyColor>& getColors() const { return m_colors; }

private:
    KyTrafficModelSet* m_set = nullptr;
    std::vector<KyColor> m_colors;
};

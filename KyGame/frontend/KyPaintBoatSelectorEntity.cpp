/*
 * Previews shared paint colours: after the base has loaded it selects the profile's start, and
 * colour queries ignore the boat asked for. Without a game utility the caller's colours stay
 * untouched.
 */
#include "KyPaintBoatSelectorEntity.h"

#include "KyGameUtil.h"

const KyTypeRecord KyPaintBoatSelectorEntity::kTypeRecord{"KyPaintBoatSelectorEntity",
                                                          &KyBoatSelectorBaseEntity::kTypeRecord};

void KyPaintBoatSelectorEntity::onPostLoad() {
    KyBoatSelectorBaseEntity::onPostLoad();
    selectProfileStart();
}

void KyPaintBoatSelectorEntity::getBoatColors(const std::string&, std::string colors[3]) const {
    KyGameUtil* util = KyGameUtil::instance();
    if (!util) return;
    for (int i = 0; i < 3; ++i) colors[i] = util->paintColorNames()[size_t(i)];
}

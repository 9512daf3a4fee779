#pragma once
// Links a boat into the instances of an effect made for it: walks the
// effect's pattern instances and their process instances and sets the link
// of those whose class's type-record chain holds the class sought. Effects
// that are not the particle system's own (test doubles) have no instances
// and take nothing. Main thread, after the effect is created.
#include "KyPfxEmitBoatHullInstance.h"

#include <cstdint>

class KyPfxBoatLink;
class KyPfxSystemInstanceIF;

class KyPfxBoatLinker {
public:
    // The thrust plume patterns and thrust fountains; null unlinks. Answers
    // how many instances took the link.
    static int32_t linkThrust(KyPfxSystemInstanceIF* effect, KyPfxBoatLink* boat);
    // Attaches `boat` with `shape` to every hull emitter; answers how many.
    static int32_t attachHull(KyPfxSystemInstanceIF* effect, KyPfxEmitBoatHullInstance::BoatIF* boat,
                              const KyPfxHullShape& shape);
};

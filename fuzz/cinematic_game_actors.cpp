// libs: ky_cinematics
// Timeline data of the game's cinematic actors as a level carries it: JSON
// text, or the baked container block the package holds. The cinematic loads
// it with the engine's and the game's timeline classes (display boats and
// drivers, game boats made through the entity factory, "Play Anim" and
// "Interp To Start", ghosts, painted props, sirens with their blink
// patterns), plays it (start, advances at times the input picks, stop and
// start again) and lets it go, without fault.
#include "KyBoatEntity.h"
#include "KyCinematic.h"
#include "KyCinematicGameActorsRegistration.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyTimelineComponent.h"
#include "KyTimelineFactory.h"
#include "KyTimelineRegistration.h"
#include "KyTypeRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {
KyEntity* makeFuzzBoat(const char* type) {
    return std::strcmp(type, "KyBoatEntity") == 0 ? new KyBoatEntity() : nullptr;
}

struct Services {
    Services() {
        KyTypeRegistry registry;
        registerTimelineTypes(registry);
        registerCinematicGameActorTypes(registry);
        KyTimelineFactory::create()->init();
        KyTimelineFactory::instance()->registerAll(registry);
        KyEventManager::create();
        KyEntity::hooks().createEntity = &makeFuzzBoat;
    }
};

float pickTime(const uint8_t* data, size_t size, size_t i) {
    if (size == 0) return 0.0f;
    // -2 s to 12 s in steps of 1/20 s.
    return float(data[(i * 11) % size]) * 0.05f - 2.0f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Services services;
    auto block = std::make_unique<KyFastContainerData>();
    if (!block->load(data, int32_t(size))) {
        KyJsonContainer json;
        KyJsonReader reader;
        if (!reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) return 0;
        block = std::make_unique<KyFastContainerData>(json);
    }
    KyCinematic* cinematic = new KyCinematic();
    KyTimelineComponent component(nullptr, cinematic);
    component.onLoad(block->getRoot());
    cinematic->start();
    for (size_t i = 0; i < 8; ++i) cinematic->advance(pickTime(data, size, i));
    cinematic->stop();
    cinematic->start();
    cinematic->advance(cinematic->getTotalTime());
    cinematic->stop();
    cinematic->removeRef();
    return 0;
}

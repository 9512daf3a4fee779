// libs: ky_game_entities
// Flock, traffic, lightning and zapper entity data from projects: any JSON
// text loads into each type (traffic with path nodes under it), which then
// lives through post-load, its script inputs, a few ticks of its own and
// pre-release without fault.
#include "KyFastContainerData.h"
#include "KyFlockEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLightningEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTrafficEntity.h"
#include "KyTrafficNodeEntity.h"
#include "KyTrafficVehicleEntity.h"
#include "KyZapperEffectEntity.h"
#include "KyZapperTriggerEntity.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// The caller owns the returned entity and gives it up through removeRef. The default case stands
// for index 5, so a new type needs its own case and a higher bound in the loop below.
KyEntity* make(int i) {
    switch (i) {
        case 0: return new KyFlockEntity();
        case 1: return new KyTrafficEntity();
        case 2: return new KyTrafficVehicleEntity();
        case 3: return new KyLightningEntity();
        case 4: return new KyZapperEffectEntity();
        default: return new KyZapperTriggerEntity();
    }
}
}  // namespace

// Input that does not parse as JSON ends the run at once. Anything else is loaded into six
// entities in turn, each finished and released before the next is made.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const KyFastContainerData fast(json);
    for (int i = 0; i <= 5; ++i) {
        KyEntity* entity = make(i);
        entity->load(fast.getRoot());
        // Index 1 is the traffic entity in make. Its nodes go in before finishLoad and postLoad,
        // so both calls already find the path. They stand at (0, 0), (50, 1) and (100, 4), which
        // keeps the path from being a straight line.
        if (i == 1)
            for (int k = 0; k < 3; ++k) {
                auto* node = new KyTrafficNodeEntity();
                node->setName("Node" + std::to_string(k));
                entity->addChild(node);
                node->getTransform()->setWorldPosition(KyVector3(float(k) * 50.0f, float(k * k), 0.0f), false);
            }
        entity->finishLoad(nullptr, 0x811c9dc5u);
        entity->postLoad();
        if (KyScriptComponent* script = entity->getComponent<KyScriptComponent>()) {
            KyParams params;
            params.addEntity(entity);
            // Both plugs go to each entity that has a script component, whatever its type, once
            // without parameters and once with the entity itself as the parameter.
            for (const char* plug : {"ScareBirds", "Trigger"}) {
                script->fire(plug);
                script->fire(plug, params);
            }
        }
        // The casts let one loop serve types whose tick differs in name and step. An entity that
        // matches none of them passes through unticked.
        for (int t = 0; t < 3; ++t) {
            if (auto* flock = dynamic_cast<KyFlockEntity*>(entity)) flock->tickDecision(0.05f);
            if (auto* traffic = dynamic_cast<KyTrafficEntity*>(entity)) traffic->tickDecision(0.5f);
            if (auto* bolt = dynamic_cast<KyLightningEntity*>(entity)) bolt->tickBuild(0.05f);
            if (auto* zapper = dynamic_cast<KyZapperEffectEntity*>(entity)) zapper->tickBuild(0.05f);
        }
        // The trigger receives itself as the entity that set it off, so no second entity is
        // needed.
        if (auto* plane = dynamic_cast<KyZapperTriggerEntity*>(entity)) plane->onTrigger(entity, true);
        entity->preRelease();
        entity->removeRef();
    }
    return 0;
}

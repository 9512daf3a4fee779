// libs: ky_dynamics
// Prop, animation, attach, fade and asset-holding entity data from
// projects: any JSON text loads into each type, which then lives through
// post-load, its script inputs with whatever params, a few ticks and
// pre-release without fault.
#include "KyAnimatedPropEntity.h"
#include "KyAttachEntity.h"
#include "KyAudioBankEntity.h"
#include "KyDynamicPropEntity.h"
#include "KyFadeEntity.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyPfxProjectEntity.h"
#include "KyPlayAdditiveAnimationEntity.h"
#include "KyPlayAnimationEntity.h"
#include "KyPropEntity.h"
#include "KyScriptComponent.h"
#include "KySetPropColorEntity.h"
#include "KySubstituteAssetEntity.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
KyEntity* make(int i) {
    switch (i) {
        case 0: return KyPropEntity::create(nullptr);
        case 1: return KySetPropColorEntity::create(nullptr);
        case 2: return KyAnimatedPropEntity::create(nullptr);
        case 3: return KyDynamicPropEntity::create(nullptr);
        case 4: return KyPlayAnimationEntity::create(nullptr);
        case 5: return KyPlayAdditiveAnimationEntity::create(nullptr);
        case 6: return KyAttachEntity::create(nullptr);
        case 7: return KyFadeEntity::create(nullptr);
        case 8: return KySubstituteAssetEntity::create(nullptr);
        case 9: return KyAudioBankEntity::create(nullptr);
        default: return KyPfxProjectEntity::create(nullptr);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const KyFastContainerData fast(json);
    KyParams params;
    params.addValue(KyParams::kString, data, int32_t(size > 64 ? 64 : size));
    for (int i = 0; i <= 10; ++i) {
        KyEntity* entity = make(i);
        entity->load(fast.getRoot());
        entity->finishLoad(nullptr, 0x811c9dc5u);
        entity->postLoad();
        if (KyScriptComponent* script = entity->getComponent<KyScriptComponent>()) {
            for (const char* plug : {"Show", "Hide", "SetColor", "Trigger", "Start", "Stop", "Attach", "Detach",
                                     "StartFadeIn", "PlayAnimation", "AddAdditiveAnimation",
                                     "RemoveAdditiveAnimation", "SetAlpha"}) {
                script->fire(plug);
                script->fire(plug, params);
            }
        }
        if (auto* fade = dynamic_cast<KyFadeEntity*>(entity))
            for (int t = 0; t < 3; ++t) fade->tick(0.5f);
        if (auto* animated = dynamic_cast<KyAnimatedPropEntity*>(entity)) animated->tick(0.1f);
        if (auto* dynamic = dynamic_cast<KyDynamicPropEntity*>(entity)) dynamic->tickBuild(0.1f);
        entity->preRelease();
        entity->removeRef();
    }
    return 0;
}

// libs: ky_game_entities
// Prop, animation, attach, fade and asset-holding entity data from
// projects: any JSON text loads into each type, which then lives through
// post-load, its script inputs with whatever params, a few ticks and
// pre-release without fault. The game's breakable, floating and animated
// props and the ragdoll figure live through contacts of a body whose speed
// comes from the input; every member of the input, read as a "PropDB"
// entry, gives finite tuning. The floating lantern and the slalom buoy
// live through the same contacts, their draw, ticks, the buoy's water and
// anchor step and its lighting up and going dark.
#include "KyAnimatedBreakableRagdollEntity.h"
#include "KyAnimatedGamePropEntity.h"
#include "KyAnimatedPropEntity.h"
#include "KyBreakableGamePropEntity.h"
#include "KyContactInfo.h"
#include "KyDynamicBreakableGamePropEntity.h"
#include "KyDynamicGamePropEntity.h"
#include "KyFloatingLanternEntity.h"
#include "KyGfxDrawParams.h"
#include "KySlalomGateEntity.h"
#include "KyPropTuning.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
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

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>

namespace {
// Returns a new entity for an index, with a reference the caller must drop through removeRef. The
// default takes whatever is above 16, so a type added as case 17 pushes the slalom gate to 18, and
// the loop in the entry point must then run to 18 to reach it.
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
        case 10: return KyPfxProjectEntity::create(nullptr);
        case 11: return KyBreakableGamePropEntity::create(nullptr);
        case 12: return KyDynamicGamePropEntity::create(nullptr);
        case 13: return KyDynamicBreakableGamePropEntity::create(nullptr);
        case 14: return KyAnimatedGamePropEntity::create(nullptr);
        case 15: return KyAnimatedBreakableRagdollEntity::create(nullptr);
        case 16: return KyFloatingLanternEntity::create(nullptr);
        default: return KySlalomGateEntity::create(nullptr);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    // Converted once; each entity below loads from this same root.
    const KyFastContainerData fast(json);
    KyParams params;
    // The input has no closing zero, so its length is passed along, cut to 64: a 200-byte input
    // gives its first 64 bytes.
    params.addValue(KyParams::kString, data, int32_t(size > 64 ? 64 : size));
    // Text whose top level is not an object has no members and skips the tuning check, but is
    // still loaded into the entities.
    if (const KyJsonContainer::Object* members = json.getObject()) {
        for (const auto& member : *members) {
            // A fresh tuning for each member, so that no value is carried over from the entry
            // before.
            KyPropTuning tuning;
            tuning.read(member.second.value);
            for (float v : {tuning.thresholdSpeed, tuning.speedPenalty, tuning.gamePadVibration,
                            tuning.shakeMagnitude, tuning.shakeDuration, tuning.shakeFalloff, tuning.shakeFrequency})
                if (!std::isfinite(v)) std::abort();
        }
    }
    // A partner body whose velocity comes from the input's bytes.
    btSphereShape shape(1.0f);
    // Bullet keeps only a pointer to the shape, so the shape is declared first and is destroyed
    // after the body. The size checks here and below keep short inputs from being read past their
    // end.
    KyRigidBody partner(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &shape), nullptr,
                        uint16_t(size > 0 ? data[0] : 16), 0xFFFF);
    partner.extendedFlags = size > 1 ? data[1] : 0;
    // The speed follows from the input's length and runs from -48 to 48: 100 bytes give 100 % 97 =
    // 3, so -45. It lies along x, as the contact normal below does, so the whole speed is along
    // the normal.
    partner.setLinearVelocity(btVector3(float(size % 97) - 48.0f, 0.0f, 0.0f));
    // The bound is inclusive: 0 to 16 are the cases of make and 17 falls to its default. The
    // partner is shared by all of them, so whatever a contact does to it is still there for the
    // next entity.
    for (int i = 0; i <= 17; ++i) {
        KyEntity* entity = make(i);
        entity->load(fast.getRoot());
        entity->finishLoad(nullptr, 0x811c9dc5u);
        entity->postLoad();
        if (KyScriptComponent* script = entity->getComponent<KyScriptComponent>()) {
            // Every name is fired at each entity that has a script component, whether or not the
            // type has such an input, first without params and then with the input's bytes.
            for (const char* plug : {"Show", "Hide", "SetColor", "Trigger", "Start", "Stop", "Attach", "Detach",
                                     "StartFadeIn", "PlayAnimation", "AddAdditiveAnimation",
                                     "RemoveAdditiveAnimation", "SetAlpha"}) {
                script->fire(plug);
                script->fire(plug, params);
            }
        }
        // The types are found by cast rather than by index, so a class derived from one of these
        // gets the same ticks.
        if (auto* fade = dynamic_cast<KyFadeEntity*>(entity))
            for (int t = 0; t < 3; ++t) fade->tick(0.5f);
        if (auto* animated = dynamic_cast<KyAnimatedPropEntity*>(entity)) animated->tick(0.1f);
        if (auto* dynamic = dynamic_cast<KyDynamicPropEntity*>(entity)) dynamic->tickBuild(0.1f);
        // Contacts concern only entities that take the contact callback; the others go straight to
        // release.
        if (auto* callback = dynamic_cast<KyRigidBodyContactCallback*>(entity)) {
            KyRigidBodyComponent* rigid = entity->getComponent<KyRigidBodyComponent>();
            auto* lantern = dynamic_cast<KyFloatingLanternEntity*>(entity);
            // The lantern hands out its body itself, other types through their rigid body
            // component. Without either, the contacts are skipped but the ticks below still run.
            KyRigidBody* own = lantern ? lantern->getBody() : rigid ? rigid->getBody() : nullptr;
            if (own) {
                KyContactInfo info;
                info.body0 = own;
                info.body1 = info.other = &partner;
                info.normal = KyVector3(1.0f, 0.0f, 0.0f);
                callback->onContact(info);
                // The same contact comes a second time, so that the entity also meets one in the
                // state the first left it in.
                callback->onContact(info);
            }
            // These ticks follow the contacts so that they run on the state those left. The tests
            // are separate, without else, so an entity that matches several types gets a tick for
            // each.
            if (auto* p = dynamic_cast<KyBreakablePropEntity*>(entity)) p->tickDecision(0.1f);
            if (auto* p = dynamic_cast<KyDynamicGamePropEntity*>(entity)) p->tickDecision(0.1f);
            if (auto* p = dynamic_cast<KyDynamicBreakableGamePropEntity*>(entity)) p->tickDecision(0.1f);
            if (auto* p = dynamic_cast<KyAnimatedBreakableRagdollEntity*>(entity))
                for (int t = 0; t < 4; ++t) p->tickDecision(1.0f);
            if (lantern) {
                lantern->draw(KyGfxDrawParams());
                for (int t = 0; t < 3; ++t) lantern->tickDecision(0.5f);
            }
            // The gate is stepped before it is made active, labelled and drawn while active, and
            // asked for its label's alpha only once it is inactive again.
            if (auto* gate = dynamic_cast<KySlalomGateEntity*>(entity)) {
                gate->onDynamicsStep(1.0f / 90.0f);
                gate->setActive(true);
                gate->syncLabel(double(size));
                gate->draw(KyGfxDrawParams());
                gate->tickDecision(0.1f);
                gate->setActive(false);
                // An alpha above 1 stops the run; NaN is let through.
                if (!std::isnan(gate->labelAlpha(float(size))) && gate->labelAlpha(float(size)) > 1.0f) std::abort();
                (void)gate->getNextGate();
            }
        }
        // Pre-release comes while the entity is still whole; removeRef then gives up the reference
        // from make, and the entity must not be used after it.
        entity->preRelease();
        entity->removeRef();
    }
    return 0;
}

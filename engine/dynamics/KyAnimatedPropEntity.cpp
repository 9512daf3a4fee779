/*
 * Drives an animated model that scripts control through input plugs, and keeps model, rigid body
 * and attachments in step with one transform. The plugs add or fade animation controls on the
 * skeleton; each tick moves their weights, drops those faded out, advances the clips, delivers the
 * events raised and then builds the pose. Main clips are left to the skeleton's list, while
 * additive ones also sit in m_additive with a reference of the prop's own. onPostLoad creates the
 * body and registers the tick; onPreRelease undoes both.
 */
#include "KyAnimatedPropEntity.h"

#include "Ky3dDrawAnimatedModelComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAnimatedAttachComponent.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAnimationControl.h"
#include "KyBasicProperty.h"
#include "KyJsonContainer.h"
#include "KyMotionComponent.h"
#include "KyParams.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <new>

namespace {
constexpr float kFadedOut = 1.1920929e-7f;  // 2^-23

// The clip of an animation asset whose additive flag is `additive`; null
// for anything else.
KyAnimation* clipOf(KyAsset* asset, bool additive) {
    // Playing passes false and layering passes true, so an asset of the other kind is refused
    // instead of being mixed in wrongly.
    if (!asset || !asset->isA<KyAnimationAsset>()) return nullptr;
    KyAnimation* clip = static_cast<KyAnimationAsset*>(asset)->getAnimation();
    return clip && clip->isAdditive() == additive ? clip : nullptr;
}
}  // namespace

const KyTypeRecord KyAnimatedPropEntity::kTypeRecord{"KyAnimatedPropEntity", &KyEntity::kTypeRecord};

// Gives null instead of throwing when there is no memory for the entity itself.
KyEntity* KyAnimatedPropEntity::create(const char*) { return new (std::nothrow) KyAnimatedPropEntity(); }

KyAnimatedPropEntity::KyAnimatedPropEntity() : KyEntity(0) {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    m_model = addComponent(new Ky3dDrawAnimatedModelComponent(this));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    // Takes the address of a member of the model component, so m_model has to be created first.
    m_attach = addComponent(new KyAnimatedAttachComponent(this, &m_model->modelInstance));
    m_motion = addComponent(new KyMotionComponent(this, this));
    m_rigidBody = addComponent(new KyRigidBodyComponent(this));
    // Mode 1 draws the collision shape in white and needs a camera; any other mode draws the
    // model.
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        if (params.mode == 1) {
            if (params.camera) m_rigidBody->drawCollision(KyColor{255, 255, 255, 255}, *params.camera);
        } else {
            m_model->drawLayout(params);
        }
    };
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        show();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        hide();
        return KyRetVal::none();
    });
    // The declared types follow the order in which onPlayAnimation reads them: asset, start time,
    // blend time, time factor, looping.
    m_script->addInputPlug(
        "PlayAnimation",
        KyParamDecl(5, KyParams::kAsset, KyParams::kFloat, KyParams::kFloat, KyParams::kFloat, KyParams::kBool), this,
        &KyAnimatedPropEntity::onPlayAnimation);
    m_script->addInputPlug(
        "AddAdditiveAnimation",
        KyParamDecl(5, KyParams::kUnsigned, KyParams::kAsset, KyParams::kFloat, KyParams::kFloat, KyParams::kBool),
        this, &KyAnimatedPropEntity::onAddAdditiveAnimation);
    m_script->addInputPlug("RemoveAdditiveAnimation", KyParamDecl(2, KyParams::kUnsigned, KyParams::kFloat), this,
                           &KyAnimatedPropEntity::onRemoveAdditiveAnimation);
    m_script->addInputPlug("SetAlpha", KyParamDecl(1, KyParams::kFloat), [this](const KyParams& p) {
        KyParams::KyAccessor a(p);
        m_model->alpha = a.getFloat();
        return KyRetVal::none();
    });
    m_script->addInputPlug("SetAdditiveAlpha", KyParamDecl(1, KyParams::kFloat), [this](const KyParams& p) {
        KyParams::KyAccessor a(p);
        m_model->additiveAlpha = a.getFloat();
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnAnimStart", KyParamDecl());
    m_script->addOutputPlug("OnAnimDone", KyParamDecl());
    m_script->addOutputPlug("OnAnimLoop", KyParamDecl());
    // Set after the components exist, because onTransformChanged uses both the model and the rigid
    // body.
    getTransform()->setChangeCallback([this]() { onTransformChanged(); });
}

// Destroyed while post-loaded: no tick may outlive the prop, and the table's
// references go with it.
KyAnimatedPropEntity::~KyAnimatedPropEntity() {
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // The listener is a raw pointer to this prop, so a control that lives on through another
    // reference must not keep it. Controls with a different listener are left alone.
    if (KyAnimatedSkeleton* skeleton = m_model->animatedSkeleton)
        for (KyAnimationControl* control : skeleton->blendedControls)
            if (control->eventListener == this) control->eventListener = nullptr;
    clearAdditiveLayers();
}

// Gives back the prop's reference to each layer without touching the skeleton's list. The map is
// emptied straight after, since its pointers may no longer be valid.
void KyAnimatedPropEntity::clearAdditiveLayers() {
    for (auto& [id, layer] : m_additive) layer.control->removeRef();
    m_additive.clear();
}

KyMatrix KyAnimatedPropEntity::drawMatrix() const {
    const KyTransformComponent* t = getTransform();
    return KyPropEntity::drawMatrix(t->getWorldTransform(), t->getWorldScale());
}

// Pushes the loaded transform to the model and the body without waiting for a later change.
void KyAnimatedPropEntity::onLoadFinished() { onTransformChanged(); }

void KyAnimatedPropEntity::onPostLoad() {
    // Group, mask and body are in place before show() adds the body to the world.
    m_rigidBody->setCollisionGroup(uint16_t(m_collisionGroup));
    m_rigidBody->setCollisionMask(uint16_t(m_collisionMask));
    m_rigidBody->createRigidBody();
    if (initiallyVisible) show();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyAnimatedPropEntity::tick, KyTickPhase::Anim);
}

void KyAnimatedPropEntity::onPreRelease() {
    // Takes the body out of the world before it is destroyed below.
    hide();
    // The skeleton keeps its own references to the layers.
    clearAdditiveLayers();
    m_rigidBody->destroyRigidBody();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyAnimatedPropEntity::show() {
    m_model->show();
    m_rigidBody->addToWorld();
    m_shown = true;
}

void KyAnimatedPropEntity::hide() {
    m_model->hide();
    m_rigidBody->removeFromWorld();
    m_shown = false;
}

void KyAnimatedPropEntity::onTransformChanged() {
    const KyTransformComponent* t = getTransform();
    m_model->updateTransform(drawMatrix());
    m_rigidBody->setTransform(t->getWorldTransform());
    m_rigidBody->setScale(t->getWorldScale());
}

void KyAnimatedPropEntity::onMotionUpdate() {
    // The motion component is the source here. Its transform must reach the entity first, because
    // drawMatrix() reads it back from there; the body then syncs from the motion itself.
    getTransform()->setWorldTransform(m_motion->transform, false);
    m_model->updateTransform(drawMatrix());
    m_rigidBody->syncFromTransform(*m_motion);
}

void KyAnimatedPropEntity::onMotionActivate(KyEntity*) {
    // Bullet treats a kinematic body as moved by the program and not by forces. Only this one bit
    // is set, and onMotionDeactivate clears it again, so the other flags survive.
    m_rigidBody->setCollisionFlags(m_rigidBody->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
}

void KyAnimatedPropEntity::onMotionDeactivate(KyEntity*) {
    m_rigidBody->setCollisionFlags(m_rigidBody->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
}

KyRetVal KyAnimatedPropEntity::onPlayAnimation(const KyParams& params) {
    // Each accessor call moves on to the next parameter, so the reads must stay in this order.
    KyParams::KyAccessor a(params);
    KyAsset* asset = a.getAsset();
    const float startTime = a.getFloat();
    const float blendTime = a.getFloat();
    const float timeFactor = a.getFloat();
    const bool looping = a.getBool();
    KyAnimatedSkeleton* skeleton = m_model->animatedSkeleton;
    KyAnimation* clip = skeleton ? clipOf(asset, false) : nullptr;
    if (clip) {
        KyAnimationControl* control = new KyAnimationControl(clip);
        control->setLocalTime(startTime);
        control->timeFactor = timeFactor;
        control->setLooping(looping);
        if (blendTime > 0.0f) {
            m_blending = true;
            // Weight change per second: a blend time of 0.25 gives 4, so a tick of 0.05 moves the
            // weights by 0.2 and the blend takes about five ticks.
            m_blendRate = 1.0f / blendTime;
            control->weight = 0.0f;
        } else {
            // A hard cut. The old controls go before the new one is added, or it would be removed
            // with them.
            skeleton->removeBlendedAnimationControls();
        }
        skeleton->addAnimationControl(control);
        control->eventListener = this;
        // Drops the reference from new; the skeleton's own reference keeps the control alive from
        // here on.
        control->removeRef();
    }
    // Fires whether or not a clip was found and started.
    m_script->fire("OnAnimStart");
    return KyRetVal::none();
}

KyRetVal KyAnimatedPropEntity::onAddAdditiveAnimation(const KyParams& params) {
    KyParams::KyAccessor a(params);
    const uint32_t id = a.getUnsigned();
    KyAsset* asset = a.getAsset();
    const float fadeIn = a.getFloat();
    const float timeFactor = a.getFloat();
    const bool looping = a.getBool();
    KyAnimatedSkeleton* skeleton = m_model->animatedSkeleton;
    // An id in use is refused, not replaced. A layer that is fading out keeps its id until tick
    // erases it.
    if (!skeleton || m_additive.count(id)) return KyRetVal::none();
    KyAnimation* clip = clipOf(asset, true);
    if (!clip) return KyRetVal::none();
    // The reference from new stays with the map entry until the layer is removed or cleared. A
    // fade rate of 0 makes tick hold the weight steady.
    AdditiveLayer layer{0.0f, new KyAnimationControl(clip)};
    layer.control->timeFactor = timeFactor;
    layer.control->setLooping(looping);
    if (fadeIn > 0.0f) {
        layer.fadeRate = 1.0f / fadeIn;
        layer.control->weight = 0.0f;
    }
    skeleton->addAnimationControl(layer.control);
    m_additive.emplace(id, layer);
    return KyRetVal::none();
}

KyRetVal KyAnimatedPropEntity::onRemoveAdditiveAnimation(const KyParams& params) {
    KyParams::KyAccessor a(params);
    const uint32_t id = a.getUnsigned();
    const float fadeOut = a.getFloat();
    KyAnimatedSkeleton* skeleton = m_model->animatedSkeleton;
    auto it = m_additive.find(id);
    if (!skeleton || it == m_additive.end()) return KyRetVal::none();
    if (fadeOut > 0.0f) {
        // The fade starts from the current weight: a fadeOut of 0.5 gives -2 per second, so a
        // layer at weight 0.5 is gone after 0.25 seconds. tick does the removal.
        it->second.fadeRate = -1.0f / fadeOut;
        return KyRetVal::none();
    }
    // The skeleton lets go first, while the prop's reference still keeps the control valid.
    skeleton->removeAnimationControl(it->second.control);
    it->second.control->removeRef();
    m_additive.erase(it);
    return KyRetVal::none();
}

void KyAnimatedPropEntity::tick(float dt) {
    if (KyAnimatedSkeleton* skeleton = m_model->animatedSkeleton) {
        KyArray<KyAnimationControl*>& blended = skeleton->blendedControls;
        // The clip added last is the one being faded in. An empty list gives -1, which skips the
        // blend and the loop below.
        const int32_t newest = blended.size() - 1;
        if (m_blending && newest >= 0) {
            const float r = dt * m_blendRate;
            // Older clips lose what the newest gains: with r = 0.2, weights 1 and 0 become 0.8 and
            // 0.2. Clips left over from an interrupted blend fade alongside.
            for (int32_t i = 0; i < newest; ++i) blended[i]->weight = std::max(blended[i]->weight - r, 0.0f);
            KyAnimationControl* current = blended[newest];
            current->weight = std::min(current->weight + r, 1.0f);
            if (current->weight >= 1.0f) {
                m_blending = false;
                m_blendRate = 0.0f;
            }
        }
        // Goes backwards so that a removal does not shift the entries still to be visited. The
        // newest clip is left out, as it may still be at weight 0 at the start of its blend.
        for (int32_t i = newest - 1; i >= 0; --i)
            if (blended[i]->weight <= 0.0f) skeleton->removeAnimationControl(blended[i]);

        for (auto it = m_additive.begin(); it != m_additive.end();) {
            KyAnimationControl* control = it->second.control;
            control->weight = std::clamp(control->weight + dt * it->second.fadeRate, 0.0f, 1.0f);
            // The sign test matters: a layer that has just begun to fade in is also near 0 and
            // must stay.
            if (it->second.fadeRate < 0.0f && control->weight < kFadedOut) {
                skeleton->removeAnimationControl(control);
                control->removeRef();
                it = m_additive.erase(it);
            } else {
                ++it;
            }
        }

        // Events raised while the skeleton advances are queued, because the scripts they fire
        // could add or remove controls in the middle of its walk.
        m_advancing = true;
        skeleton->advance(dt);
        m_advancing = false;
        std::vector<uint32_t> events;
        // The swap empties the member before any handler runs, so the loop iterates over a list
        // that handlers cannot change.
        events.swap(m_pendingEvents);
        for (uint32_t event : events) onAnimationEvent(event, KyJsonContainer::null);
        // Read again, since a script fired by an event may have changed the model's skeleton.
        if (KyAnimatedSkeleton* posed = m_model->animatedSkeleton) {
            posed->build();
            m_model->updatePose();
            m_model->updateTransform(drawMatrix());
        }
    }
    // Runs even without a skeleton, and after the pose update so that attachments work from this
    // tick's pose.
    m_attach->update(getTransform()->getWorldTransform(), m_motion->linearVelocity, m_motion->angularVelocity);
}

// Serves two callers: during advance it only queues the hash, and when tick replays the queue it
// fires the matching output plug. Hashes other than these two have no effect.
void KyAnimatedPropEntity::onAnimationEvent(uint32_t nameHash, const KyJsonContainer&) {
    if (m_advancing) {
        m_pendingEvents.push_back(nameHash);
        return;
    }
    if (nameHash == kAnimDone)
        m_script->fire("OnAnimDone");
    else if (nameHash == kAnimLoop)
        m_script->fire("OnAnimLoop");
}

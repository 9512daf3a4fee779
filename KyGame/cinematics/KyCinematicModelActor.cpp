/*
 * Loads, paints, poses and draws one boat or driver model for a timeline. A rebuild turns the
 * properties and a database entry into models, distances and paint. While the actor runs, each
 * advance stores the world transform, and a separate animation tick builds the pose and refreshes
 * the bounds. The draw callbacks then read that stored transform and measure the eye distance to
 * the centre of those bounds.
 */
#include "KyCinematicModelActor.h"

#include "Ky3dDrawComponent.h"
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimationControl.h"
#include "KyBasicProperty.h"
#include "KyDataUtil.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KySkeleton.h"
#include "KyStaticModelInstance.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"

#include <algorithm>
#include <cfloat>

const KyTypeRecord KyCinematicModelActor::kTypeRecord{"KyCinematicModelActor", &KyCinematicActor::kTypeRecord};

KyCinematicModelActor::KyCinematicModelActor(const char* entryProperty, bool withReflection)
    : m_withReflection(withReflection), m_draw(std::make_unique<Ky3dDrawComponent>(nullptr, false, true)),
      m_staticStart(FLT_MAX), m_drawDistance(FLT_MAX) {
    using BoolProperty = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new KyStringProperty(entryProperty, entry));
    p.add(new BoolProperty("Initially Visible", initiallyVisible));
    p.add(new BoolProperty("Draw Shadow", drawShadowFlag));
    // Without reflection support the property is not offered and the flag is forced off, since its
    // default is true.
    if (withReflection) p.add(new BoolProperty("Draw Reflection", drawReflection));
    else drawReflection = false;
    p.add(new KyStringProperty("Skin", skin));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Decal Number", decalNumber));
    p.add(new BoolProperty("Use Player Skin", usePlayerSkin));
    // The callbacks capture this actor, so the destructor hides the component before the members
    // they use go away.
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& params) { drawShadow(params); };
    KyEventMap& events = getEventMap();
    events.registerHandler("AddAnimationControl", [this](const KyParams& params) {
        KyAnimatedSkeleton* s = m_models.getSkeleton();
        auto* control = static_cast<KyAnimationControl*>(KyParams::KyAccessor(params).getPointer());
        if (!s || !control) return;
        // A control already in the skeleton is not added again, so two tracks handing over the
        // same pointer leave one entry, and one removal takes it out.
        for (int32_t i = 0; i < s->controls.size(); ++i)
            if (s->controls[i] == control) return;
        s->addAnimationControl(control);
    });
    events.registerHandler("RemoveAnimationControl", [this](const KyParams& params) {
        KyAnimatedSkeleton* s = m_models.getSkeleton();
        auto* control = static_cast<KyAnimationControl*>(KyParams::KyAccessor(params).getPointer());
        if (!s || !control) return;
        // The control is searched for first, so a removal for one this skeleton does not hold does
        // nothing.
        for (int32_t i = 0; i < s->controls.size(); ++i)
            if (s->controls[i] == control) {
                s->removeAnimationControl(control);
                return;
            }
    });
    events.registerHandler("Show", [this](const KyParams&) { show(); });
    events.registerHandler("Hide", [this](const KyParams&) { hide(); });
}

KyCinematicModelActor::~KyCinematicModelActor() {
    // The actor may be destroyed without a stop, and the tick manager must not keep a handler to a
    // dead object.
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_draw->hide();
}

void KyCinematicModelActor::onLoad(const KyFastContainer&) { rebuildModel(); }

void KyCinematicModelActor::rebuildModel() {
    const KyGameUtil* util = KyGameUtil::instance();
    // Without the game utility an empty container stands in for the database, so the rebuild still
    // runs and resets the old state.
    rebuildModel(util ? util->getDatabase(databaseName()) : KyJsonContainer());
}

void KyCinematicModelActor::rebuildModel(const KyJsonContainer& db) {
    // Both distances are reset so that values from an earlier rebuild do not carry over. At
    // FLT_MAX the normal pass picks the animated model at any ordinary distance.
    m_staticStart = FLT_MAX;
    m_drawDistance = FLT_MAX;
    const KyGameUtil* util = KyGameUtil::instance();
    std::string name = entry;
    m_decalName.clear();
    m_paintNumber = 0;
    for (KyColor& c : m_colors) c = {0, 0, 0, 255};
    // The skin's paint goes in first and the player's paint may replace it below, so the order
    // matters. When the player's current boat is not found, the skin's colours and this actor's
    // decal number stay.
    if (util) util->getSkinColors(skin, m_decalName, m_colors[0], m_colors[1], m_colors[2]);
    m_paintNumber = decalNumber;
    if (const KyGameManager* profile = usePlayerSkin ? KyGameManager::instance() : nullptr) {
        name = isDriver() ? profile->getCurrentDriverName() : profile->getCurrentBoatName();
        // The paint comes from the boat for drivers too; only the model name depends on
        // isDriver().
        if (const KyGameManager::Boat* boat = profile->findBoat(profile->getCurrentBoatName())) {
            m_decalName = boat->decalName;
            m_paintNumber = boat->decalNumber;
            const std::string* colors[3] = {&boat->color1, &boat->color2, &boat->color3};
            for (int i = 0; i < 3; ++i)
                if (util) util->lookupColor(colors[i]->c_str(), m_colors[i]);
        }
    }
    m_modelName = name;
    // The conditional yields a temporary rather than a reference into the database; binding it to
    // a const reference keeps it alive to the end of the function.
    const KyJsonContainer& e = name.empty() ? KyJsonContainer() : db[name.c_str()];
    const KyJsonContainer& defaults = db["Default"];
    std::string animated, staticName;
    KyDataUtil::getValue(e["Animated Model"], animated);
    KyDataUtil::getValue(e["Static Model"], staticName);
    // An entry the database does not hold shows nothing, also after a model
    // was shown before.
    if (animated.empty()) m_models.getAnimatedModel().clear();
    if (staticName.empty()) m_models.getStaticModel().clear();
    m_models.loadModels(animated, staticName, std::string());
    m_models.getStaticModel().rejectionScale = 0.0f;
    KyDataUtil::getValue(defaults["Static Model Start Distance"], m_staticStart);
    KyDataUtil::getValue(defaults["Draw Distance"], m_drawDistance);
    m_draw->shadow = drawShadowFlag;
    m_draw->reflect = m_withReflection && drawReflection;
    // Painting comes last because it needs the newly loaded models and the final colours; a model
    // loaded after it would miss this paint.
    m_models.paint(m_colors[0], m_colors[1], m_colors[2], m_decalName, m_paintNumber);
}

void KyCinematicModelActor::show() {
    m_draw->show();
    m_visible = true;
}

void KyCinematicModelActor::hide() {
    m_draw->hide();
    m_visible = false;
}

void KyCinematicModelActor::onStart() {
    KyCinematicActor::onStart();
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyCinematicModelActor::tickAnim, KyTickPhase::Anim);
        // Set only when a handler was really registered, so stop and the destructor know whether
        // there is one to remove.
        m_ticking = true;
    }
    if (initiallyVisible) show();
}

// The transform is stored once per advance, so the normal, reflection and shadow passes all place
// the model alike.
void KyCinematicModelActor::onAdvance(float) { m_modelTransform = getWorldTransform(); }

void KyCinematicModelActor::onStop() {
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    // Cleared so that the destructor does not unregister a second time after a normal stop.
    m_ticking = false;
    hide();
}

void KyCinematicModelActor::tickAnim(float) {
    KyAnimatedModelInstance& model = m_models.getAnimatedModel();
    if (KyAnimatedSkeleton* s = m_models.getSkeleton()) {
        // The order matters: the skeleton is built from its controls, the pose is copied to the
        // model, the head scale changes that pose, and only then are the matrix buffers swapped.
        // Scaling before setPose would be overwritten, and scaling after the swap would miss this
        // tick's pose.
        s->build();
        model.setPose(s);
        if (isDriver())
            if (const KyGameUtil* util = KyGameUtil::instance(); util && util->isBigHead())
                util->applyBigHeadScale(model, m_modelName);
        model.swapMatrixBuffers();
    }
    // This also runs without a skeleton, so a model with only a static version still gets its
    // bounds. The root matrix is applied before the world transform, so the bounds follow root
    // movement in the animation.
    m_draw->updateVisibilityFromLocal(m_models.getLocalBounds(), model.rootMatrix * m_modelTransform);
}

KyBoatModelSet::Drawn KyCinematicModelActor::chooseModel(float d, float staticStart, float drawDistance,
                                                         bool reflection, bool staticInReflection) {
    // The draw distance is tested first and so wins over the other rules, even in a reflection.
    // With a static start of 50 and a draw distance of 200, an eye at 50 gets the animated model,
    // at 51 the static one and at 200 nothing.
    if (d >= drawDistance) return KyBoatModelSet::kNone;
    if ((reflection && staticInReflection) || d > staticStart) return KyBoatModelSet::kStatic;
    return KyBoatModelSet::kAnimated;
}

void KyCinematicModelActor::draw(const KyGfxDrawParams& params) {
    const float d = distance(params.eye, m_draw->getBounds().getCenter());
    // The flag marks the reflection pass. There a boat uses its static model at any distance
    // within range, while a driver still follows the static start distance.
    const KyBoatModelSet::Drawn drawn = chooseModel(d, m_staticStart, m_drawDistance, params.flag, !isDriver());
    if (!params.flag) m_lastDrawn = drawn;
    if (drawn == KyBoatModelSet::kStatic) m_models.getStaticModel().draw(m_modelTransform, params, d);
    else if (drawn == KyBoatModelSet::kAnimated) m_models.getAnimatedModel().draw(m_modelTransform, params, d);
}

void KyCinematicModelActor::drawShadow(const KyGfxDrawShadowParams& params) {
    const float d = distance(params.eye, m_draw->getBounds().getCenter());
    // Both reflection arguments are false, so a shadow is cast by the same model the normal pass
    // picks for that eye distance.
    const KyBoatModelSet::Drawn drawn = chooseModel(d, m_staticStart, m_drawDistance, false, false);
    if (drawn == KyBoatModelSet::kStatic) m_models.getStaticModel().drawShadow(m_modelTransform, params, d);
    else if (drawn == KyBoatModelSet::kAnimated) m_models.getAnimatedModel().drawShadow(m_modelTransform, params, d);
}

int32_t KyCinematicModelActor::findBone(const char* name) const {
    // The cast is needed because the model set has no const access here; the skeleton is only
    // read.
    const KySkeleton* s = const_cast<KyBoatModelSet&>(m_models).getAnimatedModel().skeleton;
    return s && name ? s->getBoneIndex(name) : -1;
}

KyMatrix KyCinematicModelActor::getBoneTransform(int32_t index) const {
    const KyAnimatedModelInstance& model = const_cast<KyBoatModelSet&>(m_models).getAnimatedModel();
    // Any index outside the array gives a default matrix, which covers the -1 that findBone
    // returns for an unknown name. A valid index returns the matrix as the model holds it, without
    // the actor's world transform.
    if (index < 0 || index >= model.boneMatrices.size()) return KyMatrix();
    return model.boneMatrices[size_t(index)];
}

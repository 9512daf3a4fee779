/*
 * Keeps the previewed skin and the drawing frame for picture entities whose texture a subclass
 * builds. A skin event overwrites the stored name, number and colours and then calls
 * onSkinChanged(), so the subclass reads finished values. The draw event goes through draw(),
 * which settles visibility, fade and matrix before handing depth, colour and rectangle to the
 * subclass's drawImage().
 */
#include "KyBoatSelectorImageEntity.h"

#include "KyBasicProperty.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyTexture.h"
#include "KyTransitionComponent.h"
#include "KyUIDrawParams.h"

const KyTypeRecord KyBoatSelectorImageEntity::kTypeRecord{"KyBoatSelectorImageEntity", &KyEntity::kTypeRecord};

KyBoatSelectorImageEntity::KyBoatSelectorImageEntity() : KyEntity(0) {
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_transition = addComponent(new KyTransitionComponent(this));
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Visible", m_visible));
    m_anchor.addProperties(p);
    p.add(new Rect("Rect", m_rect));
    p.add(new Rect("Src Rect", m_srcRect));

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        m_transition->tick(in.verifyNextType(KyParams::kFloat) ? in.getFloat() : 0.0f);
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
    getEventMap().registerHandler("OnBoatSelectorSkinChange", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The values are taken in the sender's order. One of the wrong type becomes empty or 0, so
        // nothing of the previous skin stays behind.
        m_decalName = in.verifyNextType(KyParams::kString) ? in.getString() : "";
        m_decalNumber = in.verifyNextType(KyParams::kInt) ? in.getInt() : 0;
        for (std::string& c : m_colors) c = in.verifyNextType(KyParams::kString) ? in.getString() : "";
        onSkinChanged();
    });
}

void KyBoatSelectorImageEntity::releaseTexture(KyTexture*& texture) {
    if (!texture) return;
    // Queued draws may still refer to the texture, so they go out before the reference is dropped.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    texture->removeRef();
    // Clearing the caller's pointer makes a second release do nothing.
    texture = nullptr;
}

KyRect KyBoatSelectorImageEntity::getDestRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    m_anchor.apply(p.toNormalized(m_rect), out);
    return out;
}

void KyBoatSelectorImageEntity::draw() {
    if (!m_visible) return;
    // Adding 0.5 rounds to the nearest step: a fade of 0.5 gives 127.5 + 0.5 = 128. The clamp
    // below keeps the value within 0 to 255, because converting a float outside that range to
    // uint8_t is undefined.
    const float a = m_transition->getAlpha() * 255.0f + 0.5f;
    const uint8_t alpha = a >= 255.0f ? uint8_t(255) : a > 0.0f ? uint8_t(a) : uint8_t(0);
    if (alpha == 0) return;
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Each push needs its pop, which is why the early returns stand above this line.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    drawImage(p.depth, KyColor{255, 255, 255, alpha}, getDestRect());
    util->popMatrix();
}

void KyBoatSelectorImageEntity::drawLayout(bool) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawTexture2d(p.depth, util->getWhiteTexture(), KyColor{255, 255, 255, 255}, p.toNormalized(m_rect),
                        KyRect(0.0f, 0.0f, 1.0f, 1.0f), uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
}

/*
 * Collects touch events and, once per UI tick, tests them against an anchored rectangle, calling
 * applyInput when one lies inside; derived classes decide what that sends. The touch handler only
 * records state in m_touches and tick consumes it, so input goes out at most once a tick however
 * many fingers are inside. Drawing picks its picture by isPressed, not m_touched, though it relies
 * on the m_lastTouch that tick leaves behind. onPostLoad must run first, because isActive tests
 * the mask derived there.
 */
#include "KyHUDOnScreenControlEntity.h"

#include "KyBasicProperty.h"
#include "KyBitFieldProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyDriverEntity.h"
#include "KyGameTextEntity.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyHUDBoat.h"
#include "KyHumanDriver.h"
#include "KyParams.h"
#include "KySys.h"
#include "KyUIDrawParams.h"

namespace {
bool onScreenInside(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
}  // namespace

const KyTypeRecord KyHUDOnScreenControlEntity::kTypeRecord{"KyHUDOnScreenControlEntity", &KyEntity::kTypeRecord};

KyHUDOnScreenControlEntity::KyHUDOnScreenControlEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    KyProperties& p = getProperties();
    p.add(new Rect("Image Rect", m_imageRect));
    p.add(new Rect("Touch Rect", m_touchRect));
    m_texture.addProperty(p, "Texture Asset");
    m_pressedTexture.addProperty(p, "Pressed Texture Asset");
    p.add(new Bool("FlipX", m_flipX));
    p.add(new Bool("FlipY", m_flipY));
    m_anchor.addProperties(p);
    p.add(new KyBitFieldProperty("Enable for Tilt", m_enableMask, 4));
    p.add(new KyBitFieldProperty("Enable for TouchA", m_enableMask, 8));
    p.add(new KyBitFieldProperty("Enable for TouchB", m_enableMask, 16));
    p.add(new KyBitFieldProperty("Enable for GamePad", m_enableMask, 1));
    p.add(new KyBitFieldProperty("Enable for Keyboard", m_enableMask, 2));
    getEventMap().registerHandler("OnUITick", [this](const KyParams&) { tick(); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(false); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The arguments are read into locals one by one to fix their order: id, action, then
        // position.
        const int32_t id = in.getInt();
        const int32_t action = in.getInt();
        onTouch(id, action, in.getVector2());
    });
}

void KyHUDOnScreenControlEntity::onPostLoad() {
    // Works on a copy so that the loaded m_enableMask stays as it was set; a missing KySys counts
    // as having no touch screen.
    m_effectiveMask = m_enableMask;
    const KySys* sys = KySys::instance();
    if (!sys || !sys->touchPresent) m_effectiveMask &= ~kTouchBits;
}

bool KyHUDOnScreenControlEntity::isActive() const {
    const KyBoatManager* manager = KyBoatManager::instance();
    if (!manager || manager->getLocalHumanBoats().size() != 1) return false;
    const int32_t method = KyGameTextEntity::activeControlMethod();
    // The method number picks a bit: method 3 tests 1 << 3 = 8, the "Enable for TouchA" flag. The
    // range check keeps the shift defined.
    return method >= 0 && method < 32 && (m_effectiveMask & (1u << method));
}

KyRect KyHUDOnScreenControlEntity::getTouchRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    m_anchor.apply(p.toNormalized(m_touchRect), out);
    return out;
}

KyRect KyHUDOnScreenControlEntity::getImageRect() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    m_anchor.apply(p.toNormalized(m_imageRect), out);
    return out;
}

void KyHUDOnScreenControlEntity::onTouch(int32_t id, int32_t action, const KyVector2& position) {
    Touch& touch = m_touches[id];
    touch.position = position;
    // Action 1 is the release. The entry stays until the next tick, so a tap that begins and ends
    // between two ticks still counts once.
    touch.down = action != 1;
}

void KyHUDOnScreenControlEntity::tick() {
    m_touched = false;
    if (isActive()) {
        if (const KyBoatEntity* boat = KyHUDBoat::get(0)) {
            const KyDriverEntity* driver = boat->getDriverEntity();
            // If no boat or human driver is found, m_padIndex keeps its earlier value.
            if (driver && driver->isA<KyHumanDriver>()) m_padIndex = static_cast<const KyHumanDriver*>(driver)->getPad();
        }
        const KyRect rect = getTouchRect();
        for (const auto& [id, touch] : m_touches)
            if (onScreenInside(rect, touch.position)) {
                m_touched = true;
                m_lastTouch = touch.position;
            }
        if (m_touched) applyInput();
    }
    // Runs even while inactive, so that ended touches don't pile up; held ones stay and count
    // again next tick without a new event.
    for (auto it = m_touches.begin(); it != m_touches.end();) it = it->second.down ? std::next(it) : m_touches.erase(it);
}

void KyHUDOnScreenControlEntity::draw(bool layout) {
    if (!layout && !isActive()) return;
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const bool pressed = isPressed();
    KyTexture* normal = m_texture.getTexture();
    KyTexture* texture = pressed ? m_pressedTexture.getTexture() : normal;
    if (!texture) return;
    KyRect dest = getImageRect();
    // With no normal picture, the pressed one is centred on the touch: width 0.2 and a touch at x
    // = 0.5 give dest.x = 0.4.
    if (pressed && !normal) {
        dest.x = m_lastTouch.x - dest.width * 0.5f;
        dest.y = m_lastTouch.y - dest.height * 0.5f;
    }
    KyRect source(0.0f, 0.0f, 1.0f, 1.0f);
    // Starting at 1 with size -1 runs the texture coordinate backwards from 1 to 0. Each flip
    // keeps the other axis, so both can apply.
    if (m_flipX) source = KyRect(1.0f, source.y, -1.0f, source.height);
    if (m_flipY) source = KyRect(source.x, 1.0f, source.width, -1.0f);
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawTexture2d(p.depth, texture, KyColor(255, 255, 255, 255), dest, source,
                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
}

void KyHUDOnScreenControlEntity::drawLayout(bool selected) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (selected && util) {
        KyUIDrawParams p;
        getUIDrawParams(this, p);
        util->pushMatrix(util->getMatrix() * getUIScreenToClip());
        util->drawRectangleOutline2d(p.depth, KyColor(255, 255, 255, 255), getTouchRect());
        util->drawRectangleOutline2d(p.depth, KyColor(255, 255, 255, 255), getImageRect());
        util->popMatrix();
    }
    // Passing true skips the isActive test, so the picture can be seen in layout whatever the
    // control method.
    draw(true);
}

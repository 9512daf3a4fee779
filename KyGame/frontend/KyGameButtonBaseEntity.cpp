/*
 * Runs a focusable button from UI events. Touch events only note what happened; the UI tick then
 * does the hit test, takes focus and fires the press, while game pad events fire at once. Both
 * count only while the transition is in its shown state and the button is not hidden. A second
 * tick, registered in onPostLoad() and withdrawn in onPreRelease(), maps the same transition onto
 * the cinematic's time. Drawing picks its texture from the touch and focus state, and
 * getScreenRect() places both the drawn parts and the touch area.
 */
#include "KyGameButtonBaseEntity.h"

#include "KyBasicProperty.h"
#include "KyCustomTransitionComponent.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameGfxUtil.h"
#include "KyGameTextBaseEntity.h"
#include "KyGameTextEntity.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyUI.h"
#include "KyUICinematicIF.h"
#include "KyUIDrawParams.h"
#include "KyUILayoutProbe.h"

namespace {
// Texture coordinates 0, 0, 1, 1 with the flips.
KyRect buttonTextureRect(bool flipX, bool flipY) {
    KyRect r(0.0f, 0.0f, 1.0f, 1.0f);
    // Starting at 1 with a width of -1 runs the coordinate from 1 back to 0, which mirrors the
    // picture.
    if (flipX) r.x = 1.0f, r.width = -1.0f;
    if (flipY) r.y = 1.0f, r.height = -1.0f;
    return r;
}

bool buttonContains(const KyRect& r, const KyVector2& p) {
    // All four edges count as inside, so a point on an edge shared by two buttons hits both. A
    // rect with negative width or height contains nothing.
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
}  // namespace

const KyTypeRecord KyGameButtonBaseEntity::kTypeRecord{"KyGameButtonBaseEntity", &KyEntity::kTypeRecord};

KyGameButtonBaseEntity::Hooks& KyGameButtonBaseEntity::hooks() {
    // Built on the first call and shared by all buttons; the reference is not const, so a caller
    // that replaces a hook changes it for each of them.
    static Hooks h{KyHook<void(int32_t)>("KyGameButtonBaseEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KyGameButtonBaseEntity::KyGameButtonBaseEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    m_layout.horizontalAlignment = KyTextLayoutOptions::kCenter;
    m_layout.verticalAlignment = KyTextLayoutOptions::kMiddle;
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    KyComponent* timeline = nullptr;
    // The timeline comes back through the second argument and may stay null. m_cinematic may be
    // null too, so its uses below check it first.
    m_cinematic = KyUICinematicIF::create(*this, timeline);
    if (timeline) addComponent(timeline);
    m_transition = addComponent(new KyCustomTransitionComponent(this));

    KyProperties& p = getProperties();
    // Bound to m_hiddenProperty, not to m_hidden: Show and Hide change only the running state, and
    // onPostLoad() copies the property over it. "Disabled" has no such second field.
    p.add(new Bool("Hidden", m_hiddenProperty));
    p.add(new Bool("Disabled", m_disabled));
    p.add(new Rect("Image Rect", m_imageRect));
    p.add(new Rect("Touch Rect", m_touchRect));
    p.add(new Rect("Text Rect", m_textRect));
    p.add(new Rect("Icon Rect", m_iconRect));
    p.add(new KyFontEnumProperty("Font", m_font));
    p.add(new KyStringProperty("String ID", m_stringId));
    p.add(new KyStringProperty("Game Pad String ID", m_gamePadStringId));
    p.add(new KyStringProperty("Keyboard String ID", m_keyboardStringId));
    p.add(new KyStringProperty("Remote String ID", m_remoteStringId));
    p.add(new KyStaticIntEnumProperty("Horizontal Alignment", m_layout.horizontalAlignment,
                                        KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty("Vertical Alignment", m_layout.verticalAlignment,
                                        KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool("Clip", m_layout.clip));
    p.add(new Bool("Wordbreak", m_layout.wordBreak));
    p.add(new Bool("ShrinkToFit", m_layout.shrinkToFit));
    m_selectedTexture.addProperty(p, "Selected Texture");
    m_unselectedTexture.addProperty(p, "Unselected Texture");
    p.add(new Bool("FlipImageX", m_flipImageX));
    p.add(new Bool("FlipImageY", m_flipImageY));
    p.add(new Bool("FlipIconX", m_flipIconX));
    p.add(new Bool("FlipIconY", m_flipIconY));
    // Must come after m_cinematic is set. Before that, anchor() would return m_ownAnchor, and the
    // properties would edit an anchor that placement does not use once there is a cinematic.
    anchor().addProperties(p);
    p.add(new Bool("Can Have Focus", m_canHaveFocus));
    p.add(new Bool("Swap Icon Depth", m_swapIconDepth));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Random Length", m_randomLength));
    p.add(new Bool("Play Nav Sfx", m_playNavSfx));

    m_script->addInputPlug("SetFocus", KyParamDecl(), [this](const KyParams&) {
        takeFocus();
        return KyRetVal::none();
    });
    m_script->addInputPlug("SetStringID", KyParamDecl(1, KyParams::kString), [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // A parameter that is not a string clears the id.
        m_stringId = in.verifyNextType(KyParams::kString) ? in.getString() : "";
        return KyRetVal::none();
    });
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_hidden = false;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_hidden = true;
        return KyRetVal::none();
    });
    // Answers with isTakingInput(), so the result is also false while the transition is moving in
    // or out, although the button is drawn then.
    m_script->addInputPlug("IsVisible", KyParamDecl(),
                           [this](const KyParams&) { return KyRetVal::fromBool(isTakingInput()); },
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("Enable", KyParamDecl(), [this](const KyParams&) {
        m_disabled = false;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Disable", KyParamDecl(), [this](const KyParams&) {
        m_disabled = true;
        return KyRetVal::none();
    });
    // These names must match the strings passed to fire() in takeFocus(), firePress() and
    // onUIGamePad().
    for (const char* output : {"NavUp", "NavDown", "NavLeft", "NavRight", "OnFocus", "Pressed", "PressedFail"})
        m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) { onUIGamePad(params); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) { onUITouch(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
    getTransform()->setChangeCallback([this]() { updatePlacement(); });
}

KyGameButtonBaseEntity::~KyGameButtonBaseEntity() {
    // Covers a button destroyed without a release, whose tick handler would otherwise keep a
    // pointer to it. Inside a destructor the call never reaches a subclass's override.
    onPreRelease();
    if (m_cinematic) m_cinematic->release();
    m_cinematic = nullptr;
}

KyUIAnchor& KyGameButtonBaseEntity::anchor() { return m_cinematic ? m_cinematic->getAnchor() : m_ownAnchor; }

void KyGameButtonBaseEntity::onLoadFinished() { updatePlacement(); }

void KyGameButtonBaseEntity::updatePlacement() {
    if (!m_cinematic) return;
    const KyTransformComponent& t = *getTransform();
    const KyVector3 position = t.getWorldPosition();
    const KyVector3& scale = t.getWorldScale();
    m_cinematic->setPlacement(position.x, position.y, scale.x, scale.y, position.z);
}

void KyGameButtonBaseEntity::onPostLoad() {
    m_hidden = m_hiddenProperty;
    // The flag keeps a repeated load from registering twice. With no tick manager it stays false,
    // so a later load tries again.
    if (!m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) {
            ticks->registerHandler(this, &KyGameButtonBaseEntity::tickCinematic, KyTickPhase::Cinematics);
            m_tickRegistered = true;
        }
    // Matches the cinematic started next, so the first tick compares against its beginning.
    m_lastTime = 0.0f;
    if (m_cinematic) m_cinematic->start();
}

void KyGameButtonBaseEntity::onPreRelease() {
    if (m_cinematic) m_cinematic->stop();
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, KyTickPhase::Cinematics);
    m_tickRegistered = false;
}

float KyGameButtonBaseEntity::cinematicTime() const {
    const float p = m_transition->getProgress();
    float f = 0.0f;
    switch (m_transition->getState()) {
    case KyTransitionBaseComponent::kIn: f = p * 0.5f; break;
    case KyTransitionBaseComponent::kShown: f = 0.5f; break;
    // Progress 1 is the middle and 0 the end, so a progress falling from 1 carries on from the
    // shown pose without a jump.
    case KyTransitionBaseComponent::kOutgoing: f = 1.0f - p * 0.5f; break;
    default: f = 0.0f; break;
    }
    return f * (m_cinematic ? m_cinematic->getTotalTime() : 0.0f);
}

void KyGameButtonBaseEntity::tickCinematic(float) {
    const float t = cinematicTime();
    // An exact comparison is enough: an unchanged transition computes the same float again, and
    // the cinematic is left alone.
    if (t == m_lastTime) return;
    if (m_cinematic) {
        // Time can drop, for example from near the end back to 0 once the transition leaves
        // kOutgoing. The cinematic is then restarted and brought forward to t, which is an
        // absolute time, not a step.
        if (t < m_lastTime) {
            m_cinematic->stop();
            m_cinematic->start();
        }
        m_cinematic->advance(t);
    }
    m_lastTime = t;
}

bool KyGameButtonBaseEntity::isTakingInput() const {
    // m_disabled is left out on purpose of the press path: a disabled button still takes input so
    // that firePress() can fire "PressedFail".
    return !m_hidden && m_transition->getState() == KyTransitionBaseComponent::kShown;
}

void KyGameButtonBaseEntity::takeFocus() {
    if (!m_canHaveFocus) return;
    if (KyUI* ui = KyUI::instance()) ui->setFocus(this);
    // Fires on every call that gets past the check above, even if the button already had the
    // focus.
    m_script->fire("OnFocus");
}

KyRect KyGameButtonBaseEntity::getScreenRect(const KyRect& local) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    // anchor() has no const form, hence the cast.
    const_cast<KyGameButtonBaseEntity*>(this)->anchor().apply(p.toNormalized(local), out);
    return out;
}

const std::string& KyGameButtonBaseEntity::getCaptionId() const {
    return KyGameTextEntity::chooseStringId(m_stringId, m_gamePadStringId, m_keyboardStringId, m_remoteStringId);
}

void KyGameButtonBaseEntity::firePress() { m_script->fire(m_disabled ? "PressedFail" : "Pressed"); }

void KyGameButtonBaseEntity::fireNavigation(const char* output) {
    m_script->fire(output);
    if (!m_playNavSfx) return;
    const KyScriptPlug* plug = m_script->getPlug(output);
    // The sound plays only if the script has something connected to this direction, so a move that
    // leads nowhere stays silent.
    if (plug && plug->getConnectionCount() > 0) hooks().playUISound(0);
}

void KyGameButtonBaseEntity::onUITick(const KyParams& params) {
    // The transition moves first, so the input check below sees this tick's state.
    m_transition->tick(KyParams::KyAccessor(params).getFloat());
    if (!isTakingInput()) return;
    const KyRect touch = getScreenRect(m_touchRect);
    // If down and up both arrive between two ticks, this sets the state to 1 and the block below
    // fires the press in the same tick, so a quick tap is not lost.
    if (m_touchDownPending && buttonContains(touch, m_touchPoint)) {
        takeFocus();
        m_touchState = 1;
    }
    if (m_touchState == 1) {
        if (m_touchUpPending) {
            firePress();
            m_touchState = 0;
        }
        // Sliding off the touch area ends the press; coming back does not revive it, since only a
        // new touch down sets the state to 1.
        if (!buttonContains(touch, m_touchPoint)) m_touchState = 0;
    }
    if (m_touchUpPending) m_touchHeld = m_touchUpPending = false;
    m_touchDownPending = false;
}

void KyGameButtonBaseEntity::onUITouch(const KyParams& params) {
    KyParams::KyAccessor in(params);
    const int32_t index = in.getInt();
    const int32_t action = in.getInt();
    const KyVector2 position = in.getVector2();
    // Only the first touch drives the button. The three values are read in the order they were
    // sent, before this check.
    if (index != 0) return;
    if (action == 0) {
        // m_touchHeld refuses another touch down until a tick has dealt with the release.
        if (!isTakingInput() || m_touchHeld) return;
        m_touchDownPending = m_touchHeld = true;
        m_touchPoint = position;
    } else if (action == 1) {
        // Noted even when the button takes no input, so that the next tick that does can clear
        // m_touchHeld.
        m_touchUpPending = true;
    } else if (action == 2) {
        m_touchPoint = position;
    }
}

void KyGameButtonBaseEntity::onUIGamePad(const KyParams& params) {
    const KyUI* ui = KyUI::instance();
    if (!ui || !ui->hasFocus(this) || !isTakingInput()) return;
    KyParams::KyAccessor in(params);
    const int32_t button = in.getInt();
    if (!in.getBool()) return;
    // The position in this array is the button number, so its order must stay up, down, left,
    // right; number 4 is the press.
    static const char* const kNavigation[] = {"NavUp", "NavDown", "NavLeft", "NavRight"};
    if (button >= 0 && button < 4)
        fireNavigation(kNavigation[button]);
    else if (button == 4)
        firePress();
}

void KyGameButtonBaseEntity::onUIDraw(const KyParams&) {
    // Hiding the button does not stop the cinematic from being drawn.
    if (m_cinematic) m_cinematic->draw();
    if (!m_hidden) drawButton(1.0f);
}

void KyGameButtonBaseEntity::drawOverlay(float, const KyColor&, const KyUIDrawParams&) {}

void KyGameButtonBaseEntity::drawButton(float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, which is capped
    // at 255. A result of 0 skips all drawing.
    const float a = alpha * 255.0f + 0.5f;
    const uint8_t alphaByte = a >= 255.0f ? uint8_t(255) : a > 0.0f ? uint8_t(a) : uint8_t(0);
    if (alphaByte == 0) return;
    const KyColor base{255, 255, 255, alphaByte};
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const float d = p.depth;

    KyTexture* texture = m_unselectedTexture.getTexture();
    KyColor color = base;
    const KyUI* ui = KyUI::instance();
    const int32_t method = KyGameTextEntity::activeControlMethod();
    // Focus shows only with a game pad or keyboard; under other control methods a focused button
    // looks like the rest.
    if (ui && ui->hasFocus(this) && (method == KyGameTextEntity::kGamePad || method == KyGameTextEntity::kKeyboard)) {
        texture = m_selectedTexture.getTexture();
        if (const KyGameUtil* game = KyGameUtil::instance()) color = game->getHighlightColor(alpha);
    }
    // A held touch shows the selected picture under any control method, but leaves the colour as
    // chosen above.
    if (m_touchState == 1) texture = m_selectedTexture.getTexture();
    // Everything the button draws (its caption, a subclass's overlay texts) is its own.
    const KyUILayoutProbe::Owner owner(
        KyUILayoutProbe::reportWidget(KyUILayoutProbe::Kind::kFocusable, getName(), getScreenRect(m_imageRect)));
    // Stays in force for the picture, icon and overlay; the caption is drawn after popMatrix(). A
    // return added in between would leave the matrix stack unbalanced.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    if (texture) {
        const KyRect rect = getScreenRect(m_imageRect);
        const KyRect uv = buttonTextureRect(m_flipImageX, m_flipImageY);
        KyGameGfxUtil* game = KyGameGfxUtil::instance();
        // Without a KyGameGfxUtil a disabled button is drawn in its normal colours.
        if (m_disabled && game)
            game->drawGrayScaleTexture(d, texture, nullptr, color, rect, uv);
        else
            util->drawTexture2d(d, texture, color, rect, uv, uint32_t(KyGfxSortTranslucencyType::UiModulate));
    }
    // The picture lies at d, the next two layers one and two steps below it and the caption three.
    // The swap exchanges only the icon and the overlay.
    const float iconDepth = m_swapIconDepth ? d - 2.0f * kLayerStep : d - kLayerStep;
    const float overlayDepth = m_swapIconDepth ? d - kLayerStep : d - 2.0f * kLayerStep;
    drawIcon(iconDepth, base, getScreenRect(m_iconRect), buttonTextureRect(m_flipIconX, m_flipIconY));
    drawOverlay(overlayDepth, base, p);
    util->popMatrix();

    const std::string& id = getCaptionId();
    const KyFontDB* fonts = KyFontDB::instance();
    if (id.empty() || !fonts) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    if (!entry.getFont()) return;
    // With no string table the id itself appears, so "OK" is drawn as "@OK".
    std::string text = KyStringDB::instance() ? KyStringDB::instance()->getString(id.c_str()) : "@" + id;
    if (m_randomLength > 0)
        if (KyGameUtil* game = KyGameUtil::instance()) text = game->makeRevealText(text, m_randomLength);
    // A copy, so that scaling the size does not alter the shared font entry. Scales of 2 and 1
    // give a factor of 1.5.
    KyFontDrawParams params = entry.params;
    params.size *= (p.scaleX + p.scaleY) * 0.5f;
    util->getFontDraw().drawString(d - 3.0f * kLayerStep, entry.getFont(), text.c_str(), params,
                                   getScreenRect(m_textRect), m_layout.toFontDrawFlags(), alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyGameButtonBaseEntity::drawLayout(bool selected) {
    if (selected) KyGameTextBaseEntity::drawLayoutOutline(this, m_font, m_touchRect);
    // Called without looking at m_hidden, so a hidden button can still be seen in the layout view.
    drawButton(1.0f);
}

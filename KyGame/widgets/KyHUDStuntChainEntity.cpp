/*
 * Drives the stunt row through a four-state machine whose callbacks do the ticking and drawing.
 * Each UI tick looks up the viewport's boat, turns it into conditions, evaluates transitions and
 * then ticks the current state; the stunt-finished event supplies the crash and success pulses.
 * The states share one tile list, which grows during a stunt, is animated or faded afterwards and
 * is emptied on entering "Idle". Tiles hold raw pointers to particle effects that must go back to
 * the particle service before the list is cleared. Layout is done in authoring units and converted
 * to anchored screen fractions just before drawing.
 */
#include "KyHUDStuntChainEntity.h"

#include "KyAngleProperty.h"
#include "KyAudioEventNameProperty.h"
#include "KyAudioOneShot.h"
#include "KyBasicProperty.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyCamera.h"
#include "KyFontDB.h"
#include "KyFontDrawParams.h"
#include "KyFontEnumProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyHUDBoat.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstanceIF.h"
#include "KyRand.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyTexture.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds to the nearest byte, so 0.5 gives 127.5 and then 128. The clamp keeps an alpha outside 0
// to 1 from wrapping in the narrowing cast.
KyColor chainTileColor(float alpha) {
    return KyColor(255, 255, 255, uint8_t(std::clamp(std::lround(alpha * 255.0f), 0L, 255L)));
}

void chainMirrorX(KyRect& r) {
    r.x += r.width;
    r.width = -r.width;
}

void chainMirrorY(KyRect& r) {
    r.y += r.height;
    r.height = -r.height;
}

KyRect chainMoved(const KyRect& r, const KyVector2& by) { return KyRect(r.x + by.x, r.y + by.y, r.width, r.height); }

// The min and max stop the value exactly on the target, so a large step cannot overshoot: from 0
// towards 25 with a step of 40 gives 25.
float chainToward(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
}  // namespace

const KyTypeRecord KyHUDStuntChainEntity::kTypeRecord{"KyHUDStuntChainEntity", &KyEntity::kTypeRecord};

KyHUDStuntChainEntity::KyHUDStuntChainEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new Vector2("Position", m_position));
    m_backImage.addProperty(p, "Back Image");
    m_arrowUpImage.addProperty(p, "Arrow Up Image");
    m_arrowOutImage.addProperty(p, "Arrow Out Image");
    p.add(new Rect("Arrow Up Src Rect", m_arrowUpSrc));
    p.add(new Rect("Arrow Out Src Rect", m_arrowOutSrc));
    p.add(new Rect("Tile Rect", m_tileRect));
    p.add(new Rect("Left Arrow Rect", m_leftArrowRect));
    p.add(new Rect("Right Arrow Rect", m_rightArrowRect));
    p.add(new Vector2("Spacing", m_spacing));
    m_anchor.addProperties(p);
    p.add(new Vector2("Min Lin Vel", m_minLinVel));
    p.add(new Vector2("Max Lin Vel", m_maxLinVel));
    p.add(new KyAngleProperty("Min Ang Vel", m_minAngVel));
    p.add(new KyAngleProperty("Max Ang Vel", m_maxAngVel));
    p.add(new Vector2("Gravity", m_gravity));
    p.add(new Float("Crashed Tile Fade Time", m_crashedTileFadeTime));
    p.add(new Vector2("Crashed Fade Time", m_crashedFadeTime));
    p.add(new KyStringProperty("Crashed Pfx Name", m_crashedPfxName));
    p.add(new Vector2("Crashed Pfx Pos", m_crashedPfxPos));
    p.add(new Float("Crashed Pfx Dist", m_crashedPfxDist));
    p.add(new KyAudioEventNameProperty("Crashed Sfx", m_crashedSfx));
    p.add(new Vector2("Success Fade Time", m_successFadeTime));
    p.add(new KyStringProperty("Success Pfx Name", m_successPfxName));
    p.add(new Vector2("Success Pfx Pos", m_successPfxPos));
    p.add(new Float("Success Pfx Dist", m_successPfxDist));
    p.add(new KyAudioEventNameProperty("Success Sfx", m_successSfx));
    p.add(new Rect("Stunt Text Rect", m_stuntTextRect));
    p.add(new KyFontEnumProperty("Font", m_font));
    p.add(new KyStaticIntEnumProperty("Stunt Horizontal Alignment", m_textLayout.horizontalAlignment,
                                      KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty("Stunt Vertical Alignment", m_textLayout.verticalAlignment,
                                      KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool("Stunt Clip", m_textLayout.clip));
    p.add(new Bool("Stunt Wordbreak", m_textLayout.wordBreak));
    p.add(new Bool("Stunt ShrinkToFit", m_textLayout.shrinkToFit));
    p.add(new Float("Tile Offset Rate", m_tileOffsetRate));
    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { tick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(); });
    getEventMap().registerHandler("OnStuntFinished", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // The entity is read in its own statement ahead of the flag, because both reads go through
        // one accessor and C++ does not fix the order in which call arguments are evaluated.
        const KyEntity* boat = in.getEntity();
        onStuntFinished(boat, in.getBool());
    });
}

KyHUDStuntChainEntity::~KyHUDStuntChainEntity() { releaseEffects(); }

// Wires callbacks and transitions by state and condition name, so a name must be spelt the same
// here and where it is set or pulsed. "Idle" has no draw callback and therefore shows nothing.
void KyHUDStuntChainEntity::buildStates() {
    KyFSM::KyState* idle = m_fsm.addState("Idle");
    idle->onEnter = [this] {
        // Must come before the clear, which would otherwise drop the only pointers to the effects
        // without handing them back.
        releaseEffects();
        m_tiles.clear();
    };
    KyFSM::KyState* stunt = m_fsm.addState("Stunt");
    stunt->onTick = [this](float dt) { tickStunt(dt); };
    stunt->onDraw = [this] {
        drawBackgrounds(1.0f);
        drawArrows(1.0f);
    };
    KyFSM::KyState* crashed = m_fsm.addState("Crashed");
    crashed->onEnter = [this] {
        // The arrows get their speeds once, on entry; the state's tick then only integrates them.
        launchArrows();
        startEffects(m_crashedPfxName, m_crashedPfxPos, m_crashedPfxDist);
        if (!m_crashedSfx.empty()) playOneShotEvent(m_crashedSfx.c_str());
    };
    crashed->onExit = [this] { releaseEffects(); };
    crashed->onTick = [this](float dt) {
        tickArrows(dt);
        tickEffects(dt, m_crashedPfxPos, m_crashedPfxDist);
        // The state ends just after the moment at which the arrow fade reaches zero. A tile fade
        // time longer than this is cut off, since "Idle" empties the row.
        if (m_fsm.getTimeInState() > m_crashedFadeTime.y) m_fsm.pulseCondition("Expired");
    };
    crashed->onDraw = [this] {
        drawBackgrounds(getBackAlpha());
        drawArrows(getArrowAlpha());
        drawEffects();
    };
    KyFSM::KyState* success = m_fsm.addState("Success");
    success->onEnter = [this] {
        startEffects(m_successPfxName, m_successPfxPos, m_successPfxDist);
        if (!m_successSfx.empty()) playOneShotEvent(m_successSfx.c_str());
    };
    success->onExit = [this] { releaseEffects(); };
    success->onTick = [this](float dt) {
        tickEffects(dt, m_successPfxPos, m_successPfxDist);
        if (m_fsm.getTimeInState() > m_successFadeTime.y) m_fsm.pulseCondition("Expired");
    };
    success->onDraw = [this] {
        const float alpha = getBackAlpha();
        drawBackgrounds(alpha);
        drawArrows(alpha);
        drawSuccessText(m_successText.c_str(), alpha);
        drawEffects();
    };
    m_fsm.addTransition("Idle", "Stunt", "OnStunting");
    m_fsm.addTransition("Stunt", "Crashed", "OnCrashed");
    m_fsm.addTransition("Stunt", "Success", "OnSuccess");
    m_fsm.addTransition("Crashed", "Idle", "Expired");
    m_fsm.addTransition("Success", "Idle", "Expired");
    // A new stunt during the success fade goes through "Idle" first, so the old tiles are cleared
    // before a new row is built. "Crashed" has no such shortcut and runs until it expires, unless
    // the boat changes.
    m_fsm.addTransition("Success", "Idle", "OnStunting");
    m_fsm.addTransition("", "Idle", "BoatChanged");
}

void KyHUDStuntChainEntity::onPostLoad() {
    m_viewport = KyHUDBoat::findViewport(this);
    // The states are built once; loading again reuses them, as adding them a second time would
    // duplicate the names.
    if (m_fsm.getStates().empty()) buildStates();
    m_fsm.begin();
    m_started = true;
}

void KyHUDStuntChainEntity::onPreRelease() {
    // The machine is ended only if post-load began it. The release below then covers any effect
    // still held, and finds nothing to do if a state's exit has already given them back.
    if (m_started) m_fsm.end();
    m_started = false;
    releaseEffects();
}

const char* KyHUDStuntChainEntity::getStateName() const {
    const KyFSM::KyState* state = m_fsm.getCurrentState();
    return state ? state->name.c_str() : "";
}

// The order of the tests also covers b equal to or below a: any t above a then returns 1 before
// the division, giving a hard step. With a = 1 and b = 1.5, t = 1.25 gives 0.5.
float KyHUDStuntChainEntity::ramp(float t, float a, float b) {
    if (t <= a) return 0.0f;
    if (t >= b) return 1.0f;
    return (t - a) / (b - a);
}

// After a crash the backgrounds fade from the first moment, ahead of the arrows: with the default
// times they are at 0.5 after 0.25 seconds and gone at 0.5, while the arrows stay opaque until 1
// second and vanish at 1.5.
float KyHUDStuntChainEntity::getBackAlpha() const {
    const float t = m_fsm.getTimeInState();
    if (m_fsm.isInState("Crashed")) return 1.0f - ramp(t, 0.0f, m_crashedTileFadeTime);
    if (m_fsm.isInState("Success")) return 1.0f - ramp(t, m_successFadeTime.x, m_successFadeTime.y);
    return 1.0f;
}

float KyHUDStuntChainEntity::getArrowAlpha() const {
    const float t = m_fsm.getTimeInState();
    if (m_fsm.isInState("Crashed")) return 1.0f - ramp(t, m_crashedFadeTime.x, m_crashedFadeTime.y);
    if (m_fsm.isInState("Success")) return 1.0f - ramp(t, m_successFadeTime.x, m_successFadeTime.y);
    return 1.0f;
}

void KyHUDStuntChainEntity::tick(float dt) {
    const KyBoatEntity* boat = KyHUDBoat::get(m_viewport);
    if (boat) {
        const KyBoatDriver* driver = boat->getDriver();
        m_fsm.setCondition("OnStunting", driver && driver->isStuntRunning());
    }
    // Compares pointers only, and is true for just the one tick in which the boat differs, because
    // the stored pointer is replaced on the next line.
    m_fsm.setCondition("BoatChanged", boat != m_lastBoat);
    // Updated before the machine runs, so that state callbacks reading the stored boat get the one
    // looked up in this tick and not an earlier one.
    m_lastBoat = boat;
    m_fsm.evaluate();
    m_fsm.tick(dt);
}

void KyHUDStuntChainEntity::onStuntFinished(const KyEntity* boat, bool success) {
    // The null test is needed as well as the comparison: without it a null boat would match a null
    // stored boat and be dereferenced below.
    if (!boat || boat != m_lastBoat) return;
    if (!success) {
        m_fsm.pulseCondition("OnCrashed");
        return;
    }
    m_fsm.pulseCondition("OnSuccess");
    const KyBoatDriver* driver = m_lastBoat->getDriver();
    const KyStunt* stunt = driver ? driver->getCurrentStunt() : nullptr;
    // Builds the lookup key from the group name and cuts it to 63 characters, which leaves 57 for
    // the group after the six of the prefix. With no stunt or group the key is the bare prefix,
    // and with no string database the key itself becomes the text.
    std::string id = "Stunt_";
    if (stunt && stunt->group) id += stunt->group->name;
    id.resize(std::min<size_t>(id.size(), 63));
    KyStringDB* strings = KyStringDB::instance();
    m_successText = strings ? strings->getString(id.c_str()) : id;
}

// Returns the newest stunt first. The linear search for repeats is what ends a looped parent chain
// early, and it stays cheap because the list is capped at kMaxTiles. A zero or negative count
// gives an empty list.
std::vector<const KyStunt*> KyHUDStuntChainEntity::walkParents(const KyStunt* stunt, int32_t count) {
    std::vector<const KyStunt*> chain;
    const int32_t limit = std::clamp(count, 0, kMaxTiles);
    for (const KyStunt* s = stunt; s && int32_t(chain.size()) < limit; s = s->parent) {
        if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
        chain.push_back(s);
    }
    return chain;
}

// The left gesture alone selects the picture; the right one only decides mirroring. The up picture
// is used as it is for the left half and mirrored sideways for the right, so ('U', 'D') flips the
// right source on both axes. The out picture is mirrored only for 'R', so ('L', 'R') points the
// halves apart. For another left gesture the textures are null and the arrows are skipped when
// drawing.
void KyHUDStuntChainEntity::setUpTile(Tile& tile, char left, char right) const {
    Half& l = tile.halves[0];
    Half& r = tile.halves[1];
    l.dest = m_leftArrowRect;
    r.dest = m_rightArrowRect;
    if (left == 'U' || left == 'D') {
        l.texture = r.texture = m_arrowUpImage.getTexture();
        l.source = r.source = m_arrowUpSrc;
        if (left == 'D') chainMirrorY(l.source);
        chainMirrorX(r.source);
        if (right == 'D') chainMirrorY(r.source);
    } else if (left == 'L' || left == 'R') {
        l.texture = r.texture = m_arrowOutImage.getTexture();
        l.source = r.source = m_arrowOutSrc;
        if (left == 'R') chainMirrorX(l.source);
        if (right == 'R') chainMirrorX(r.source);
    } else {
        l.texture = r.texture = nullptr;
    }
}

void KyHUDStuntChainEntity::tickStunt(float dt) {
    const KyBoatDriver* driver = m_lastBoat ? m_lastBoat->getDriver() : nullptr;
    const KyStunt* stunt = driver ? driver->getCurrentStunt() : nullptr;
    // Depth is the zero-based index of the newest tile, so clamping it to kMaxTiles - 1 limits the
    // row to kMaxTiles entries.
    const int32_t depth = stunt ? std::clamp(stunt->depth, 0, kMaxTiles - 1) : 0;
    // Half the row's length, negated, which centres it on the origin: depth 2 with a spacing of 50
    // gives -50, and tiles at -50, 0 and 50.
    const float a = -0.5f * float(depth) * m_spacing.x;
    const float b = -0.5f * float(depth) * m_spacing.y;
    const int32_t old = int32_t(m_tiles.size());
    if (stunt && old < depth + 1) {
        m_tiles.resize(size_t(depth) + 1);
        // Fetches only the stunts that have no tile yet. With one tile present and depth 3 it asks
        // for three, and the loop fills indices 3, 2 and 1 because the chain runs from newest to
        // oldest.
        const std::vector<const KyStunt*> chain = walkParents(stunt, depth + 1 - old);
        for (size_t i = 0; i < chain.size(); ++i) {
            Tile& tile = m_tiles[size_t(depth) - i];
            const float k = float(depth) - float(i);
            // New tiles start at their final place, and only older ones have to slide. Going from
            // depth 0 to 1 with a spacing of 50, the new tile appears at 25 while the first moves
            // from 0 to -25.
            tile.position = KyVector2(k * m_spacing.x + a, k * m_spacing.y + b);
            setUpTile(tile, chain[i]->leftGesture, chain[i]->rightGesture);
        }
    }
    const float step = dt * m_tileOffsetRate;
    for (size_t j = 0; j < m_tiles.size(); ++j) {
        Tile& tile = m_tiles[j];
        tile.position.x = chainToward(tile.position.x, float(j) * m_spacing.x + a, step);
        tile.position.y = chainToward(tile.position.y, float(j) * m_spacing.y + b, step);
    }
}

// One random number serves both axes, so a velocity lies on the line between the minimum and
// maximum; with the defaults 0.5 gives (0, -50). The spin uses a draw of its own. Offsets need no
// reset, as each row is made of fresh tiles.
void KyHUDStuntChainEntity::launchArrows() {
    KyRand& rand = KyRand::global();
    for (Tile& tile : m_tiles)
        for (Half& half : tile.halves) {
            const float r = rand.rand();
            half.velocity = KyVector2(m_minLinVel.x + r * (m_maxLinVel.x - m_minLinVel.x),
                                      m_minLinVel.y + r * (m_maxLinVel.y - m_minLinVel.y));
            half.angularVelocity = m_minAngVel + rand.rand() * (m_maxAngVel - m_minAngVel);
        }
}

// Offsets use the velocity from before this step plus the half-acceleration term, so velocity must
// be updated last. At -50 with a gravity of 100 and a step of 0.1, the offset changes by -4.5 and
// the velocity becomes -40.
void KyHUDStuntChainEntity::tickArrows(float dt) {
    for (Tile& tile : m_tiles)
        for (Half& half : tile.halves) {
            half.offset.x += half.velocity.x * dt + 0.5f * m_gravity.x * dt * dt;
            half.offset.y += half.velocity.y * dt + 0.5f * m_gravity.y * dt * dt;
            half.angle += half.angularVelocity * dt;
            half.velocity.x += m_gravity.x * dt;
            half.velocity.y += m_gravity.y * dt;
        }
}

KyRect KyHUDStuntChainEntity::toScreen(const KyRect& local) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect out;
    m_anchor.apply(p.toNormalized(local), out);
    return out;
}

// Puts the effect in the world where the screen camera will show it over the tile. It follows the
// tile's position and not the flying arrows' offsets. Without a viewport manager the effect keeps
// its previous transform.
void KyHUDStuntChainEntity::placeEffect(Tile& tile, const KyVector2& at, float distance) const {
    if (!tile.effect) return;
    const KyVector2 local(m_position.x + tile.position.x + at.x, m_position.y + tile.position.y + at.y);
    // A rectangle of zero size carries a single point through the same anchoring as the tiles.
    const KyRect fraction = toScreen(KyRect(local.x, local.y, 0.0f, 0.0f));
    KyVector3 screen(fraction.x, fraction.y, 0.0f);
    if (const KyUI* ui = KyUI::instance()) screen = ui->getTransform().transformPoint(screen);
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!viewports) return;
    const KyCamera& camera = viewports->getScreenCamera();
    const float range = camera.getFar() - camera.getNear();
    // Turns the distance into a fraction of the camera's depth range: near 1, far 101 and distance
    // 11 give 0.1. An empty range gives 0 and avoids a division by zero.
    const float z = range != 0.0f ? (distance - camera.getNear()) / range : 0.0f;
    const KyVector3 world = camera.screenToWorld(screen.x, screen.y, z);
    // Takes its orientation from the camera's axes, so the effect stays aligned with the view; the
    // translation is then replaced by the computed point.
    KyMatrix transform = camera.getViewAxes();
    transform.setTranslation(world);
    tile.effect->setTransform(transform, KyMathUtil::matrixToEulerAngles(transform));
}

// Overwrites the effect pointers without releasing them, which relies on the tiles holding none.
// That holds because both callers are entered only from "Stunt", which creates no effects.
void KyHUDStuntChainEntity::startEffects(const std::string& name, const KyVector2& at, float distance) {
    KyPfxServiceIF* pfx = KyPfxServiceIF::instance();
    for (Tile& tile : m_tiles) {
        tile.effect = pfx && !name.empty() ? pfx->createSystemInstance(name.c_str()) : nullptr;
        if (!tile.effect) continue;
        // Placed before starting, so that the effect does not begin at its default position.
        placeEffect(tile, at, distance);
        tile.effect->start();
    }
}

void KyHUDStuntChainEntity::tickEffects(float dt, const KyVector2& at, float distance) {
    for (Tile& tile : m_tiles) {
        if (!tile.effect) continue;
        placeEffect(tile, at, distance);
        tile.effect->tick(dt, true);
    }
}

void KyHUDStuntChainEntity::drawEffects() const {
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!viewports) return;
    // Must be the same camera that placeEffect used, or the effects would not line up with the
    // tiles.
    const KyGfxDrawParams params(viewports->getScreenCamera());
    for (const Tile& tile : m_tiles)
        if (tile.effect) tile.effect->draw(params);
}

// Clearing each pointer makes repeated calls harmless, which matters because state exits, "Idle",
// pre-release and the destructor all come here.
void KyHUDStuntChainEntity::releaseEffects() {
    KyPfxServiceIF* pfx = KyPfxServiceIF::instance();
    for (Tile& tile : m_tiles) {
        if (tile.effect && pfx) pfx->releaseSystemInstance(tile.effect);
        tile.effect = nullptr;
    }
}

void KyHUDStuntChainEntity::drawBackgrounds(float alpha) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    KyTexture* texture = m_backImage.getTexture();
    const KyColor color = chainTileColor(alpha);
    if (!util || !texture || color.a == 0) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    for (const Tile& tile : m_tiles) {
        const KyRect dest = toScreen(chainMoved(chainMoved(m_tileRect, m_position), tile.position));
        // The offset gives the backgrounds a different depth from the arrows, so that their order
        // does not depend on a tie.
        util->drawTexture2d(p.depth + kBackDepthOffset, texture, color, dest, KyRect(0.0f, 0.0f, 1.0f, 1.0f),
                            uint32_t(KyGfxSortTranslucencyType::UiModulate));
    }
    util->popMatrix();
}

void KyHUDStuntChainEntity::drawArrows(float alpha) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyColor color = chainTileColor(alpha);
    if (!util || color.a == 0) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // Screen fractions have different scales across and down, so the rotation needs the authoring
    // aspect to keep arrows from skewing: 1280 by 720 gives about 1.78. A zero height falls back
    // to 1.
    const float aspect = p.authoringHeight != 0.0f ? p.authoringWidth / p.authoringHeight : 1.0f;
    for (const Tile& tile : m_tiles)
        for (const Half& half : tile.halves) {
            if (!half.texture) continue;
            const KyRect dest =
                toScreen(chainMoved(chainMoved(chainMoved(half.dest, m_position), tile.position), half.offset));
            // Pushed for each half because every arrow has its own angle and centre. The rotation
            // comes first in the product, ahead of the current matrix and the conversion to clip
            // space, and that order must be kept.
            util->pushMatrix(getUIRotationAbout(dest, aspect, half.angle) * util->getMatrix() * getUIScreenToClip());
            util->drawTexture2d(p.depth, half.texture, color, dest, half.source,
                                uint32_t(KyGfxSortTranslucencyType::UiModulate));
            util->popMatrix();
        }
}

void KyHUDStuntChainEntity::drawSuccessText(const char* text, float alpha) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    // The negated comparison also rejects a NaN alpha.
    if (!util || !fonts || !text || !*text || !(alpha > 0.0f)) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
    const KyFont* font = entry.getFont();
    if (!font) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    util->getFontDraw().drawString(p.depth, font, text, entry.params, toScreen(chainMoved(m_stuntTextRect, m_position)),
                                   m_textLayout.toFontDrawFlags(), alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyHUDStuntChainEntity::draw() { m_fsm.draw(); }

// Previews the widget with three sample tiles by borrowing the member list that the draw helpers
// read. The live tiles are swapped back at the end, so an early return added in between would lose
// them and their effects.
void KyHUDStuntChainEntity::drawLayout(bool selected) {
    std::vector<Tile> kept;
    kept.swap(m_tiles);
    m_tiles.resize(3);
    m_tiles[0].position = KyVector2(-m_spacing.x, -m_spacing.y);
    setUpTile(m_tiles[0], 'U', 'U');
    setUpTile(m_tiles[1], 'D', 'D');
    m_tiles[2].position = m_spacing;
    setUpTile(m_tiles[2], 'L', 'R');
    drawBackgrounds(1.0f);
    drawArrows(1.0f);
    drawSuccessText("Stunt Name", 1.0f);
    KyGfxUtil* util = KyGfxUtil::instance();
    if (selected && util) {
        KyUIDrawParams p;
        getUIDrawParams(this, p);
        const KyColor white(255, 255, 255, 255);
        util->pushMatrix(util->getMatrix() * getUIScreenToClip());
        util->drawRectangleOutline2d(p.depth, white, toScreen(chainMoved(m_stuntTextRect, m_position)));
        for (const Tile& tile : m_tiles)
            for (const KyVector2& at : {m_crashedPfxPos, m_successPfxPos}) {
                // Marks each effect position with a cross 20 authoring units wide and high: an x
                // of 100 gives a line from 90 to 110. Flat rectangles carry the line ends through
                // the anchoring.
                const float x = m_position.x + tile.position.x + at.x, y = m_position.y + tile.position.y + at.y;
                const KyRect h = toScreen(KyRect(x - 10.0f, y, 20.0f, 0.0f));
                const KyRect v = toScreen(KyRect(x, y - 10.0f, 0.0f, 20.0f));
                util->drawLine2d(p.depth, white, KyVector2(h.x, h.y), KyVector2(h.x + h.width, h.y));
                util->drawLine2d(p.depth, white, KyVector2(v.x, v.y), KyVector2(v.x, v.y + v.height));
            }
        util->popMatrix();
    }
    m_tiles.swap(kept);
}

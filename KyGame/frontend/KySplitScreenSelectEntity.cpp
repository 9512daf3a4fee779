/*
 * Lets pads be moved between boxes until each player has one. The shared state is one bit mask per
 * slot, with slot 0 for unassigned pads and slot n for player n, plus a team for each pad.
 * onPostLoad puts all pads into slot 0, onUIGamePad moves a pad's bit along the navigation table,
 * and onUITick sends disconnected pads back. isValid tells a script whether the assignment is
 * complete. onPreRelease turns the masks into the pad list, and in team races the team list, which
 * KySplitScreenConfigEntity reads when it loads, so this entity must be released first.
 */
#include "KySplitScreenSelectEntity.h"

#include "KyBasicProperty.h"
#include "KyColor.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyFontMacros.h"
#include "KyGameConfig.h"
#include "KyGamePad.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStorageManager.h"
#include "KyTextLayoutOptions.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdio>

const KyTypeRecord KySplitScreenSelectEntity::kTypeRecord{"KySplitScreenSelectEntity", &KyEntity::kTypeRecord};

namespace {
// Rows of the navigation table: player count, slot, then the slot reached by
// Up, Down, Left and Right (-1: no move). Seven and eight players have none.
struct SplitSelectRow {
    int8_t players, slot, to[4];
};
// No row leads back to slot 0, so a pad that has entered a player's box returns to the unassigned
// ones just by being disconnected. A new row must name slots from 1 to its player count.
constexpr SplitSelectRow kSplitSelectRows[] = {
    {2, 0, {1, 2, -1, -1}}, {2, 1, {-1, 2, -1, -1}}, {2, 2, {1, -1, -1, -1}},
    {3, 0, {1, 2, 2, 3}},   {3, 1, {-1, 2, 2, 3}},   {3, 2, {1, -1, -1, 3}},   {3, 3, {1, -1, 2, -1}},
    {4, 0, {1, 3, 1, 2}},   {4, 1, {-1, 3, -1, 2}},  {4, 2, {-1, 4, 1, -1}},   {4, 3, {1, -1, -1, 4}},
    {4, 4, {2, -1, 3, -1}},
    {5, 0, {1, 4, 1, 2}},   {5, 1, {-1, 3, -1, 2}},  {5, 2, {-1, 5, 1, -1}},   {5, 3, {1, -1, -1, 4}},
    {5, 4, {1, -1, 3, 5}},  {5, 5, {2, -1, 4, -1}},
    {6, 0, {2, 5, 1, 3}},   {6, 1, {-1, 4, -1, 2}},  {6, 2, {-1, 5, 1, 3}},    {6, 3, {-1, 6, 2, -1}},
    {6, 4, {1, -1, -1, 5}}, {6, 5, {2, -1, 4, 6}},   {6, 6, {3, -1, 5, -1}},
};

constexpr int32_t kSplitSelectUnassignedColumns = 8;
constexpr int32_t kSplitSelectUIAction1 = 6;

// Alpha is clamped and rounded to a byte: 0.5 gives 127.5 and so 128, while a negative or NaN
// value gives 0. Outside team games the tint is plain white and the team is ignored.
KyColor splitSelectTint(bool teamGame, int32_t team, float alpha) {
    const float a = alpha * 255.0f;
    const uint8_t alphaByte = a >= 255.0f ? uint8_t(255) : a > 0.0f ? uint8_t(std::lround(a)) : uint8_t(0);
    if (!teamGame) return KyColor(255, 255, 255, alphaByte);
    return team == 0 ? KyColor(255, 128, 128, alphaByte) : KyColor(128, 128, 255, alphaByte);
}
}  // namespace

KySplitScreenSelectEntity::Hooks& KySplitScreenSelectEntity::hooks() {
    // A function-local static is built on the first call, so it does not depend on the order in
    // which globals are initialised.
    static Hooks h{KyHook<void(int32_t)>("KySplitScreenSelectEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KySplitScreenSelectEntity::KySplitScreenSelectEntity() : KyEntity(0) {
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    using Int = KyBasicProperty<int32_t, KyProperty::kInt>;
    m_script = addComponent(new KyScriptComponent(this, 150, true));

    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Hidden", m_hidden));
    p.add(new Int("Player Count", m_playerCount));
    p.add(new Int("Column Count", m_columnCount));
    p.add(new Vector2("Offset", m_offset));
    for (int32_t i = 0; i < kPositionCount; ++i) {
        // The property list keeps the names it is given.
        static const char* const kNames[kPositionCount] = {"Position 0", "Position 1", "Position 2", "Position 3",
                                                           "Position 4", "Position 5", "Position 6"};
        p.add(new Vector2(kNames[i], m_positions[size_t(i)]));
    }
    static const char* const kImageNames[kImageCount] = {"Unknown Image", "GamePad Image", "Simple GamePad Image",
                                                         "Remote Control Image"};
    for (int32_t i = 0; i < kImageCount; ++i) m_images[size_t(i)].addProperty(p, kImageNames[i]);
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Image Rect", m_imageRect));
    p.add(new Vector2("Index Position", m_indexPosition));
    p.add(new KyFontEnumProperty("Index Font", m_indexFont));

    // A script can ask this before it leaves the screen; onPreRelease itself does not check the
    // assignment.
    m_script->addInputPlug("IsValid", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromBool(isValid()); },
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_hidden = false;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_hidden = true;
        return KyRetVal::none();
    });

    getEventMap().registerHandler("OnUITick", [this](const KyParams&) { onUITick(); });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        // The accessor hands out values in order, so button and pressed are taken into locals
        // before the pad is read in the call.
        KyParams::KyAccessor in(params);
        const int32_t button = in.getInt();
        const bool pressed = in.getBool();
        onUIGamePad(button, pressed, in.getInt());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { onUIDraw(); });
}

// Without a pad manager all pads count as connected, so the boxes can still be laid out and
// onUITick takes no pad away.
bool KySplitScreenSelectEntity::isPadConnected(int32_t pad) {
    KyGamePad* pads = KyGamePad::instance();
    if (!pads) return true;
    const KyGamePad::KyController* c = pads->getController(pad);
    return c && c->connected;
}

int32_t KySplitScreenSelectEntity::padDeviceType(int32_t pad) {
    KyGamePad* pads = KyGamePad::instance();
    const KyGamePad::KyController* c = pads ? pads->getController(pad) : nullptr;
    // The device type is used as an index into m_images, so it is clamped to that array; an
    // unknown pad gets image 0.
    return c ? std::clamp(c->isGamePad, 0, kImageCount - 1) : 0;
}

void KySplitScreenSelectEntity::onPostLoad() {
    m_slots.fill(0u);
    // Sets one bit for each pad: with four pads, 16 - 1 gives binary 1111.
    m_slots[0] = (1u << kPadCount) - 1u;
    int32_t connectedBelow = 0;
    for (int32_t j = 0; j < kPadCount; ++j) {
        // Teams alternate over the connected pads, not over the pad numbers: with pads 0, 2 and 3
        // connected they get teams 0, 1 and 0. An unconnected pad takes the team the next
        // connected one will get.
        m_teams[size_t(j)] = connectedBelow % 2;
        if (isPadConnected(j)) ++connectedBelow;
    }
    // The count is an editable property, and the slot loops and the navigation depend on it, so it
    // is brought into range before use.
    m_playerCount = std::clamp(m_playerCount, kMinPlayers, kMaxPlayers);
}

// Buttons 0 to 3 index the row's columns directly: with four players, Right (3) from slot 0 leads
// to slot 2, and Down (1) from there to slot 4. A combination without a row gives -1, no move.
int32_t KySplitScreenSelectEntity::navigate(int32_t players, int32_t slot, int32_t button) {
    if (button < 0 || button > 3) return -1;
    for (const SplitSelectRow& row : kSplitSelectRows)
        if (row.players == players && row.slot == slot) return row.to[button];
    return -1;
}

int32_t KySplitScreenSelectEntity::getSlotOf(int32_t pad) const {
    if (pad < 0 || pad >= kPadCount) return 0;
    // Searches the players' slots from the highest down; a pad found in none of them counts as
    // unassigned. The range stops at the player count as well as at the end of the array.
    for (int32_t slot = std::min(m_playerCount, kSlotCount - 1); slot >= 1; --slot)
        if (m_slots[size_t(slot)] & (1u << pad)) return slot;
    return 0;
}

uint32_t KySplitScreenSelectEntity::getSlotMask(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? m_slots[size_t(slot)] : 0u;
}

int32_t KySplitScreenSelectEntity::getPadTeam(int32_t pad) const {
    return pad >= 0 && pad < kPadCount ? m_teams[size_t(pad)] : 0;
}

bool KySplitScreenSelectEntity::isValid() const {
    for (int32_t slot = 1; slot <= m_playerCount && slot < kSlotCount; ++slot) {
        const uint32_t mask = m_slots[size_t(slot)];
        // mask & (mask - 1) clears the lowest set bit, so anything left means several pads: 6 & 5
        // is 4, two pads, while 4 & 3 is 0, one pad. Slot 0 is not tested, so spare pads may stay
        // unassigned.
        if (mask == 0 || (mask & (mask - 1)) != 0) return false;
    }
    return true;
}

void KySplitScreenSelectEntity::onUITick() {
    // Each player needs a pad of their own (the keyboard drives pad 0's
    // channels only, so it cannot be a player beside the pads): the help
    // line says how many are connected of those needed.
    int32_t connected = 0;
    for (int32_t j = 0; j < kPadCount; ++j) connected += isPadConnected(j) ? 1 : 0;
    if (KyFontMacros* macros = KyFontMacros::instance()) {
        // Capped at the number needed: five connected pads for three players read "3 of 3".
        const std::string text =
            std::to_string(std::min(connected, m_playerCount)) + " of " + std::to_string(m_playerCount);
        // The macro is set just when its text changes, since this runs on each tick.
        if (macros->getMacro("SPLIT_PADS") != text) macros->setMacro("SPLIT_PADS", text.c_str());
    }
    for (int32_t j = 0; j < kPadCount; ++j) {
        if (isPadConnected(j)) continue;
        const uint32_t bit = 1u << j;
        bool moved = false;
        for (int32_t slot = 1; slot <= m_playerCount && slot < kSlotCount; ++slot) {
            if (!(m_slots[size_t(slot)] & bit)) continue;
            m_slots[size_t(slot)] &= ~bit;
            moved = true;
        }
        // A removed pad must go back into slot 0, or it would be in no mask and not be drawn there
        // after it reconnects. Its team is kept.
        if (moved) m_slots[0] |= bit;
    }
}

void KySplitScreenSelectEntity::onUIGamePad(int32_t button, bool pressed, int32_t pad) {
    if (!pressed || pad < 0 || pad >= kPadCount) return;
    if (button >= 0 && button <= 3) {
        const int32_t from = getSlotOf(pad);
        const int32_t to = navigate(m_playerCount, from, button);
        // Refused moves end here, before the sound and before any mask changes.
        if (to < 0 || to == from || to >= kSlotCount) return;
        hooks().playUISound(0);
        const uint32_t bit = 1u << pad;
        // The bit is cleared from all slots in use before it is set in the target, which keeps a
        // pad in one slot at a time. The target may already hold another pad; isValid then answers
        // false until one of them leaves.
        for (int32_t slot = 0; slot <= m_playerCount && slot < kSlotCount; ++slot) m_slots[size_t(slot)] &= ~bit;
        m_slots[size_t(to)] |= bit;
        kyLog("split screen: pad %d to box %d\n", int(pad + 1), int(to));
    } else if (button == kSplitSelectUIAction1 && KyGameConfig::current().teamRace) {
        // Flips between 0 and 1, the two values onPostLoad hands out.
        m_teams[size_t(pad)] ^= 1;
    }
}

KyVector2 KySplitScreenSelectEntity::slotOrigin(int32_t slot) const {
    return slot >= 0 && slot < kPositionCount ? m_positions[size_t(slot)] : KyVector2(0.0f, 0.0f);
}

// Places the connected pads of the mask in a grid, row by row, then moves them as a group so that
// they are centred on the area a full set of pads would cover.
std::vector<KySplitScreenSelectEntity::Icon> KySplitScreenSelectEntity::layoutSlot(int32_t slot, uint32_t mask) const {
    // A column count below 1 would divide by zero: one column.
    const int32_t columns = std::max(1, slot == 0 ? kSplitSelectUnassignedColumns : m_columnCount);
    const KyVector2 origin = slotOrigin(slot);
    // Columns fill first: with three columns, place 4 is column 1 of row 1, counted from zero.
    const auto place = [&](int32_t k) {
        return KyVector2(origin.x + float(k % columns) * m_offset.x, origin.y + float(k / columns) * m_offset.y);
    };
    struct Bounds {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        bool any = false;
        void add(const KyVector2& at, const KyRect& r) {
            const float ax = at.x + r.x, ay = at.y + r.y, bx = ax + r.width, by = ay + r.height;
            // The first rectangle replaces the zero box; merging with it would stretch the bounds
            // to the origin.
            if (!any) {
                x0 = ax, y0 = ay, x1 = bx, y1 = by;
                any = true;
                return;
            }
            x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
        }
    };
    std::vector<Icon> icons;
    Bounds used;
    for (int32_t j = 0; j < kPadCount; ++j) {
        if (!(mask & (1u << j)) || !isPadConnected(j)) continue;
        Icon icon;
        icon.pad = j;
        // The place is the number of icons so far, not the pad number, so the icons close up over
        // pads that are absent.
        icon.position = place(int32_t(icons.size()));
        used.add(icon.position, m_imageRect);
        icons.push_back(icon);
    }
    if (icons.empty()) return icons;
    Bounds full;
    for (int32_t k = 0; k < kPadCount; ++k) full.add(place(k), m_imageRect);
    // The difference of the two centres is the shift. With four columns 50 apart and enough pads
    // to fill a row, a single icon moves 75 to the right, to the middle of the row.
    const float dx = (full.x0 + full.x1) * 0.5f - (used.x0 + used.x1) * 0.5f;
    const float dy = (full.y0 + full.y1) * 0.5f - (used.y0 + used.y1) * 0.5f;
    for (Icon& icon : icons) icon.position = KyVector2(icon.position.x + dx, icon.position.y + dy);
    return icons;
}

void KySplitScreenSelectEntity::drawSlot(int32_t slot, uint32_t mask, float alpha) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const bool teamGame = KyGameConfig::current().teamRace;
    const bool havePads = KyGamePad::instance() != nullptr;
    const std::vector<Icon> icons = layoutSlot(slot, mask);
    const uint32_t modulate = uint32_t(KyGfxSortTranslucencyType::UiModulate);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    for (const Icon& icon : icons) {
        // Without a pad manager there is no device to show, so a white rectangle marks the place.
        KyTexture* texture = havePads ? m_images[size_t(padDeviceType(icon.pad))].getTexture() : util->getWhiteTexture();
        const KyRect dest(icon.position.x + m_imageRect.x, icon.position.y + m_imageRect.y, m_imageRect.width,
                          m_imageRect.height);
        util->drawTexture2d(p.depth + kLayerStep, texture, splitSelectTint(teamGame, m_teams[size_t(icon.pad)], alpha),
                            p.toNormalized(dest), KyRect(0.0f, 0.0f, 1.0f, 1.0f), modulate);
    }
    util->popMatrix();

    const KyFontDB* fonts = KyFontDB::instance();
    const KyFontDB::KyEntry* entry = fonts ? &fonts->getFont(m_indexFont.c_str()) : nullptr;
    // Leaving here is possible because the matrix has already been popped; the pictures are drawn
    // even when the font is not available.
    if (!entry || !entry->getFont()) return;
    KyTextLayoutOptions centred;
    centred.horizontalAlignment = KyTextLayoutOptions::kCenter;
    centred.verticalAlignment = KyTextLayoutOptions::kMiddle;
    for (const Icon& icon : icons) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(icon.pad + 1));
        // The rectangle has no size, so centred alignment puts the middle of the number exactly on
        // this point.
        const KyRect at(icon.position.x + m_indexPosition.x, icon.position.y + m_indexPosition.y, 0.0f, 0.0f);
        util->getFontDraw().drawString(p.depth, entry->getFont(), number, entry->params, p.toNormalized(at),
                                       centred.toFontDrawFlags(), alpha, KyVector2(0.0f, 0.0f), int(modulate));
    }
}

void KySplitScreenSelectEntity::onUIDraw() {
    if (m_hidden) return;
    for (int32_t slot = 0; slot <= m_playerCount && slot < kSlotCount; ++slot) drawSlot(slot, m_slots[size_t(slot)], 1.0f);
}

// Fills all the boxes with the first eight pads, whatever is assigned, to show the full grid;
// layoutSlot still leaves out pads that are not connected.
void KySplitScreenSelectEntity::drawLayout() {
    for (int32_t slot = 0; slot <= m_playerCount && slot < kSlotCount; ++slot) drawSlot(slot, 0xffu, 1.0f);
}

void KySplitScreenSelectEntity::onPreRelease() {
    std::vector<int32_t>& pads = KyGameConfig::current().splitScreenPads;
    const int32_t players = std::clamp(m_playerCount, kMinPlayers, kMaxPlayers);
    // Sizes the list to one entry per player and makes pad 0 the result for a slot that holds no
    // pad.
    pads.assign(size_t(players), 0);
    for (int32_t i = 0; i < players; ++i) {
        const uint32_t mask = m_slots[size_t(i + 1)];
        // Searched from the top, so the highest pad wins if a slot holds several: mask 5, pads 0
        // and 2, gives pad 2. Player i belongs to slot i + 1, as slot 0 is the unassigned one.
        for (int32_t j = kPadCount - 1; j >= 0; --j)
            if (mask & (1u << j)) {
                pads[size_t(i)] = j;
                break;
            }
    }
    if (!KyGameConfig::current().teamRace) return;
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    KyJsonContainer& teams = storage->getGameData()["SplitScreenTeams"];
    teams.makeArray();
    // Teams are kept per pad here but stored per player: if slot 1 holds pad 2 and that pad is in
    // team 1, entry 0 becomes 1.
    for (int32_t i = 0; i < players; ++i) teams[i].putValue(m_teams[size_t(pads[size_t(i)])]);
}

/*
 * Moves three colour names between the game utility, which holds the working choice, and the
 * current boat, which holds the accepted one. Script inputs map directly onto the public methods.
 * Undo copies from boat to utility, accept copies the other way, and randomize overwrites just the
 * working choice, so it can still be undone. Loading must run first, as it counts the skins that
 * randomize steps through.
 */
#include "KyPaintUIAction.h"

#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"

namespace {
// Falls back to the shared null container, so callers test the value's type and need no pointer
// check.
const KyJsonContainer& paintSkinNames() {
    if (const KyGameUtil* util = KyGameUtil::instance())
        return util->getDatabase("ConstantDB")["Names"]["QuickRaceSkins"];
    return KyJsonContainer::null;
}

KyGameManager::Boat* paintCurrentBoat() {
    KyGameManager* game = KyGameManager::instance();
    return game ? game->findBoat(game->getCurrentBoatName()) : nullptr;
}
}  // namespace

const KyTypeRecord KyPaintUIAction::kTypeRecord{"KyPaintUIAction", &KyEntity::kTypeRecord};

KyPaintUIAction::KyPaintUIAction() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("HasChanged", KyParamDecl(),
                           [this](const KyParams&) { return KyRetVal::fromBool(hasChanged()); },
                           KyScriptPlug::kReturnBool);
    m_script->addInputPlug("Undo", KyParamDecl(), [this](const KyParams&) {
        undo();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Accept", KyParamDecl(), [this](const KyParams&) {
        accept();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Randomize", KyParamDecl(), [this](const KyParams&) {
        randomize();
        return KyRetVal::none();
    });
}

std::array<std::string, 3> KyPaintUIAction::boatColors() {
    const KyGameManager::Boat* boat = paintCurrentBoat();
    if (!boat) return {};
    return {boat->color1, boat->color2, boat->color3};
}

void KyPaintUIAction::onPostLoad() {
    KyEntity::onPostLoad();
    const KyJsonContainer& skins = paintSkinNames();
    m_skinCount = skins.getType() == KyJsonContainer::kArray ? skins.size() : 0;
    m_nextSkin = m_skinCount > 0 ? KyRand::global().range(0, m_skinCount) : 0;
    // Seeds the working colours from the boat, so hasChanged starts out false instead of comparing
    // against an earlier choice.
    undo();
}

bool KyPaintUIAction::hasChanged() const {
    KyGameUtil* util = KyGameUtil::instance();
    return util && util->paintColorNames() != boatColors();
}

void KyPaintUIAction::undo() {
    // With no current boat this clears all three working names, since boatColors then returns
    // empty strings.
    if (KyGameUtil* util = KyGameUtil::instance()) util->paintColorNames() = boatColors();
}

void KyPaintUIAction::accept() {
    KyGameUtil* util = KyGameUtil::instance();
    KyGameManager::Boat* boat = paintCurrentBoat();
    // Nothing is copied unless both sides exist; afterwards the two sets match and hasChanged
    // reports false.
    if (!util || !boat) return;
    const std::array<std::string, 3>& colors = util->paintColorNames();
    boat->color1 = colors[0];
    boat->color2 = colors[1];
    boat->color3 = colors[2];
}

void KyPaintUIAction::randomize() {
    // Without skins there is nothing to walk (and nothing to wrap by).
    KyGameUtil* util = KyGameUtil::instance();
    if (m_skinCount <= 0 || !util) return;
    const KyJsonContainer& name = paintSkinNames()[m_nextSkin];
    const KyJsonContainer& sheet = util->getSheet("Skins");
    const KyJsonContainer* row =
        name.getType() == KyJsonContainer::kString ? KyGameUtil::findSheetRow(sheet, "Name", name.asCString()) : nullptr;
    std::array<std::string, 3>& colors = util->paintColorNames();
    static const char* const kColumns[] = {"Color1", "Color2", "Color3"};
    for (size_t i = 0; i < 3; ++i) {
        const KyJsonContainer& cell = row ? KyGameUtil::sheetCell(sheet, *row, kColumns[i]) : KyJsonContainer::null;
        // Each colour is checked by itself: a cell that is not a string empties that name and
        // leaves the other two to their own cells.
        colors[i] = cell.getType() == KyJsonContainer::kString ? cell.asString() : std::string();
    }
    // Advances even when the skin had no row, so one bad entry cannot stall the walk. With 3 skins
    // and a start at 2 the order is 2, 0, 1.
    m_nextSkin = (m_nextSkin + 1) % m_skinCount;
}

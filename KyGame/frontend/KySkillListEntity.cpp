/*
 * Shows abilities and stunts as a vertical list split into pages by level, one page at a time.
 * onPostLoad fills the pages from the "AbilityDB" stages and the stunt manager's groups, and the
 * item callbacks then answer for the page that m_currentLevel names. Selecting an item stores it
 * in the game data as "CurrentSkill" and then fires the script outputs. For drawing, viewItem
 * decides which parts an item shows and drawItem puts them on screen.
 */
#include "KySkillListEntity.h"

#include "Ability.h"
#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyFontMacros.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyStringProperty.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"
#include "KyUIDrawParams.h"
#include "Stunt.h"

#include <cmath>

namespace {
constexpr float kSkillBackgroundDepth = 1.0728838e-6f;

KyJsonContainer* skillGameData() {
    KyStorageManager* storage = KyStorageManager::instance();
    return storage ? &storage->getGameData() : nullptr;
}

// The item colour: white at alpha x 255, rounded.
KyColor skillItemColor(float alpha) {
    // The clamp comes before the cast because converting a float outside 0 to 255 to uint8_t is
    // undefined. An alpha of 0.5 gives 127.5, which rounds to 128; 1.7 is clamped and gives 255.
    return KyColor{255, 255, 255, uint8_t(std::round(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f))};
}
}  // namespace

const KyTypeRecord KySkillListEntity::kTypeRecord{"KySkillListEntity", &KyVListEntity::kTypeRecord};

KySkillListEntity::KySkillListEntity() {
    KyProperties& p = getProperties();
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    m_painter.addBoostProperties(p);
    p.add(new Rect("Skill Point Rect", m_skillPointRect));
    p.add(new KyFontEnumProperty("Skill Point Font", m_skillPointFont));
    KyStuntChainPainter::addTextOptions(p, "Skill Point", m_skillPointOptions);
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Skill Point Warning Color", m_skillPointWarningColor));
    p.add(new KyStringProperty("Skill Point String ID", m_skillPointStringId));
    p.add(new Rect("Description Rect", m_descriptionRect));
    p.add(new KyFontEnumProperty("Description Font", m_descriptionFont));
    KyStuntChainPainter::addTextOptions(p, "Description", m_descriptionOptions);
    m_backgroundOwned.addProperty(p, "Background Owned Image");
    m_backgroundNotOwned.addProperty(p, "Background Not Owned Image");
    p.add(new Rect("Background Rect", m_backgroundRect));
    m_painter.addTileProperties(p);

    KyScriptComponent* script = getScript();
    script->addInputPlug("SetNextLevel", KyParamDecl(), [this](const KyParams&) {
        setNextLevel();
        return KyRetVal::none();
    });
    script->addInputPlug("SetPrevLevel", KyParamDecl(), [this](const KyParams&) {
        setPrevLevel();
        return KyRetVal::none();
    });
    script->addInputPlug("SetLevel", KyParamDecl(1, KyParams::kInt), [this](const KyParams& params) {
        const int32_t level = KyParams::KyAccessor(params).getInt();
        // A level without a page is ignored here, so a script cannot switch to an empty list;
        // setLevel itself does not check.
        if (m_pages.count(level)) setLevel(level);
        return KyRetVal::none();
    });
    script->addInputPlug(
        "GetLevel", KyParamDecl(), [this](const KyParams&) { return KyRetVal::fromInt(m_currentLevel); },
        KyScriptPlug::kReturnInt);
    script->addOutputPlug("OnSelectionChanged", KyParamDecl());
    script->addOutputPlug("OnItemPressed", KyParamDecl());
    script->addOutputPlug("OnLevelChanged", KyParamDecl(1, KyParams::kInt));
    for (const char* output : {"SelStunt", "SelStuntBoost", "SelBoostStart", "SelDrafting"})
        script->addOutputPlug(output, KyParamDecl());
}

KySkillListEntity::~KySkillListEntity() { m_pages.clear(); }

void KySkillListEntity::onPostLoad() {
    KyVListEntity::onPostLoad();
    // buildPages only appends, so the old pages must go first; otherwise a second load, or the
    // sample page of drawLayout, would leave extra items.
    releasePages();
    buildPages();
    // Needs the finished pages: the selection is resolved through getItem on the current page.
    setSelectedIndex(0, true);
}

void KySkillListEntity::onPreRelease() {
    releasePages();
    // Removes the entry written by onSelectionChanged, so the selection does not outlive the list.
    if (KyJsonContainer* data = skillGameData()) data->removeMember("CurrentSkill");
}

// Expects empty pages and zero levels, as releasePages leaves them. Abilities are added before
// stunts, so on a shared level they come first in the list.
void KySkillListEntity::buildPages() {
    if (const KyGameUtil* util = KyGameUtil::instance()) {
        const KyJsonContainer& abilities = util->getDatabase("AbilityDB");
        for (int i = 0; i < abilities.size(); ++i) {
            const KyJsonContainer& entry = abilities[i];
            const KyJsonContainer& stages = entry["Stages"];
            // Stage 0 gets no item, so an ability needs at least two stages to appear. With three
            // stages it yields two items, for stages 1 and 2, possibly on different pages.
            if (entry["Name"].getType() != KyJsonContainer::kString || stages.size() <= 1) continue;
            const std::string name = entry["Name"].asString();
            for (int stage = 1; stage < stages.size(); ++stage) {
                // A stage whose "Level" is missing or not a number stays on page 0.
                int32_t level = 0;
                const KyJsonContainer& cell = stages[stage]["Level"];
                if (cell.getType() == KyJsonContainer::kInt || cell.getType() == KyJsonContainer::kFloat ||
                    cell.getType() == KyJsonContainer::kInt64)
                    cell.getValue(level);
                m_pages[level].items.push_back(std::make_unique<Ability>(name, stage));
            }
        }
    }
    if (const KyStuntManager* stunts = KyStuntManager::instance())
        for (const auto& group : stunts->getTable().getGroups())
            m_pages[group->level].items.push_back(std::make_unique<Stunt>(group->name));
    // Pages are ordered by level, so the first and last keys are the bounds. With pages 2, 3 and 7
    // the list opens on 2, with 2 and 7 as its limits; without pages the three levels stay 0.
    if (!m_pages.empty()) {
        m_currentLevel = m_lowestLevel = m_pages.begin()->first;
        m_highestLevel = m_pages.rbegin()->first;
    }
    showPageLevel();
}

void KySkillListEntity::showPageLevel() const {
    if (KyFontMacros* macros = KyFontMacros::instance())
        macros->setMacroFormat(kPageLevelMacro, "%d", int(m_currentLevel));
}

// Destroys the items the pages own, so pointers obtained from getItem are invalid afterwards. The
// level returns to 0, which is also the key of the sample page in drawLayout.
void KySkillListEntity::releasePages() {
    m_pages.clear();
    m_currentLevel = m_lowestLevel = m_highestLevel = 0;
}

// Looks the page up with find rather than the index operator, which would create an empty page for
// an unknown level.
KySkillListEntity::Page* KySkillListEntity::currentPage() {
    auto it = m_pages.find(m_currentLevel);
    return it == m_pages.end() ? nullptr : &it->second;
}

const KySkillListEntity::Page* KySkillListEntity::currentPage() const {
    auto it = m_pages.find(m_currentLevel);
    return it == m_pages.end() ? nullptr : &it->second;
}

// Returns null for a missing page or an index outside it, and the item callbacks rely on this
// check. The page keeps ownership of the item.
const Skill* KySkillListEntity::getItem(int32_t index) const {
    const Page* page = currentPage();
    if (!page || index < 0 || size_t(index) >= page->items.size()) return nullptr;
    return page->items[size_t(index)].get();
}

// Callers pass the key of an existing page. Asking for the level already shown does nothing: no
// sound and no "OnLevelChanged".
void KySkillListEntity::setLevel(int32_t level) {
    if (level == m_currentLevel) return;
    // Must precede the selection change, because getItem and currentPage follow m_currentLevel and
    // would otherwise still use the old page.
    m_currentLevel = level;
    showPageLevel();
    kyLog("skills: level page %d\n", int(level));
    const Page* page = currentPage();
    // Each page remembers its own last selection, so going back to a level returns to the item
    // chosen there.
    setSelectedIndex(page ? page->rememberedIndex : 0, true);
    hooks().playUISound(0);
    KyParams out;
    out.addInt(level);
    getScript()->fire("OnLevelChanged", out);
}

void KySkillListEntity::setNextLevel() {
    // upper_bound finds the first page above the current level, so gaps are skipped: with pages 1,
    // 3 and 7, level 3 goes to 7. On the highest page nothing happens; the list does not wrap.
    auto it = m_pages.upper_bound(m_currentLevel);
    if (m_currentLevel != m_highestLevel && it != m_pages.end()) setLevel(it->first);
}

void KySkillListEntity::setPrevLevel() {
    // lower_bound lands on the current page, and the entry before it is the next lower one: with
    // pages 1, 3 and 7, level 7 goes to 3. The begin check keeps std::prev from stepping before
    // the first page.
    auto it = m_pages.lower_bound(m_currentLevel);
    if (m_currentLevel != m_lowestLevel && it != m_pages.begin()) setLevel(std::prev(it)->first);
}

int32_t KySkillListEntity::getItemCount() {
    const Page* page = currentPage();
    return page ? int32_t(page->items.size()) : 0;
}

void KySkillListEntity::getItemText(int32_t index, std::string& out) {
    // An index without an item leaves out as the caller set it.
    if (const Skill* item = getItem(index)) out = Skill::localize(item->getTitleId());
}

void KySkillListEntity::getItemImage(int32_t index, std::string& out) {
    const Skill* item = getItem(index);
    // For a locked item out stays untouched, so the ability or stunt image is not given away
    // before it is unlocked.
    if (item && !item->isLocked()) out = item->getImageName();
}

bool KySkillListEntity::isItemLocked(int32_t index) {
    const Skill* item = getItem(index);
    return item && item->isLocked();
}

void KySkillListEntity::getItemLockedText(int32_t index, std::string& out) {
    if (const Skill* item = getItem(index)) item->getLockedText(out);
}

void KySkillListEntity::onSelectionChanged(int32_t index) {
    const Skill* item = getItem(index);
    if (!item) return;
    // currentPage cannot be null here, since getItem has just found an item on it.
    currentPage()->rememberedIndex = index;
    if (KyJsonContainer* data = skillGameData()) {
        KyJsonContainer& selection = (*data)["CurrentSkill"];
        // On the first selection, or after onPreRelease removed the entry, it is not an object yet
        // and must become one before the item writes its members.
        if (selection.getType() != KyJsonContainer::kObject) selection.makeObject();
        item->writeSelection(selection);
    }
    std::string lock;
    item->getLockedText(lock);
    const KyGameManager* game = KyGameManager::instance();
    kyLog("skills: %s on level %d: cost %d of %d points, %s, %s\n", item->getTitleId().c_str(), int(m_currentLevel),
          int(item->getCost()), game ? int(game->getSkillPointBalance()) : 0, item->isOwned() ? "owned" : "not owned",
          lock.empty() ? "open" : lock.c_str());
    KyScriptComponent* script = getScript();
    // Fired after "CurrentSkill" is written, so a script reacting to it can read the new
    // selection.
    script->fire("OnSelectionChanged");
    // A stunt fires "SelStunt" and stops here. An ability is matched by name below, and one with
    // another name fires nothing beyond "OnSelectionChanged".
    if (item->isStunt()) {
        script->fire("SelStunt");
        return;
    }
    const std::string& name = item->getName();
    if (name == "StuntBoost")
        script->fire("SelStuntBoost");
    else if (name == "BoostStart")
        script->fire("SelBoostStart");
    else if (name == "Drafting")
        script->fire("SelDrafting");
}

void KySkillListEntity::onItemPressed(int32_t) { getScript()->fire("OnItemPressed"); }

// Decides what drawItem shows without drawing anything. An index without an item returns the
// default view.
KySkillListEntity::ItemView KySkillListEntity::viewItem(int32_t index) const {
    ItemView view;
    const Skill* item = getItem(index);
    if (!item) return view;
    view.owned = item->isOwned();
    view.locked = item->isLocked();
    const KyStuntGroup* group = item->isStunt() ? Stunt::findGroup(item->getName()) : nullptr;
    // Boost and cost exclude each other: the boost needs an owned stunt whose group is found, the
    // cost an item not yet owned.
    view.showBoost = view.owned && group;
    view.showCost = !view.owned;
    if (view.showCost) {
        view.costText = Skill::replaceTag(Skill::localize(m_skillPointStringId), "[VALUE]",
                                          std::to_string(item->getCost()));
        const KyFontDB* fonts = KyFontDB::instance();
        view.costColor = fonts ? fonts->getFont(m_skillPointFont.c_str()).params.color : KyColor{255, 255, 255, 255};
        // The warning colour replaces the font's own colour when the points do not cover the cost.
        if (!item->canAfford()) view.costColor = m_skillPointWarningColor;
    }
    // Description and chains depend on the lock, not on ownership, so an unlocked item can show
    // them before it is bought.
    view.showDescription = !view.locked && !item->getDescriptionId().empty();
    view.showChains = !view.locked && group;
    return view;
}

void KySkillListEntity::drawItem(int32_t index, const KyVector2& origin, float alpha) {
    const Skill* item = getItem(index);
    if (!item) return;
    const ItemView view = viewItem(index);
    const KyColor white = skillItemColor(alpha);
    const KyUIAnchor& anchor = getItemAnchor();
    drawImage(anchor, view.owned ? m_backgroundOwned : m_backgroundNotOwned, atOrigin(m_backgroundRect, origin),
              kSkillBackgroundDepth, white);
    // Looked up again because the view carries only flags. It is the same lookup as in viewItem,
    // so showBoost or showChains being set means group is not null and may be dereferenced below.
    const KyStuntGroup* group = item->isStunt() ? Stunt::findGroup(item->getName()) : nullptr;
    if (view.showBoost) m_painter.drawBoost(*this, *group, origin, alpha);
    const KyFontDB* fonts = KyFontDB::instance();
    // Without a font database both texts are left out, while background, boost and chains are
    // still drawn.
    if (view.showCost && fonts) {
        const KyFontDB::KyEntry& entry = fonts->getFont(m_skillPointFont.c_str());
        // Works on a copy, so the cost colour does not change the font's shared parameters for
        // other texts.
        KyFontDrawParams params = entry.params;
        params.color = view.costColor;
        drawText(anchor, view.costText.c_str(), entry.getFont(), params, atOrigin(m_skillPointRect, origin),
                 m_skillPointOptions.toFontDrawFlags(), 0.0f, 1.0f, alpha);
    }
    if (view.showDescription && fonts) {
        const KyFontDB::KyEntry& entry = fonts->getFont(m_descriptionFont.c_str());
        drawLocalizedText(anchor, item->getDescriptionId(), entry.getFont(), entry.params,
                          atOrigin(m_descriptionRect, origin), m_descriptionOptions.toFontDrawFlags(), 0.0f, 1.0f,
                          alpha);
    }
    if (view.showChains) m_painter.drawGroup(*this, *group, origin, alpha, kLayerStep, 0.0f);
}

void KySkillListEntity::drawLayout(bool selected) {
    // With no pages loaded, six sample stunts on page 0 give the layout something to show. The
    // page is kept for later calls, until releasePages drops it.
    if (m_pages.empty()) {
        Page& page = m_pages[0];
        for (const char* name : {"BarHop", "Superman", "FrontFlip", "BackFlip", "Sidekick", "TableTop"})
            page.items.push_back(std::make_unique<Stunt>(name));
    }
    if (selected)
        if (const KyFontDB* fonts = KyFontDB::instance())
            if (KyGfxUtil* util = KyGfxUtil::instance()) {
                KyUIDrawParams p;
                getUIDrawParams(this, p);
                // The outline is drawn under its own matrix, and the pop restores the previous one
                // before the base class draws its layout.
                util->pushMatrix(util->getMatrix() * getUIScreenToClip());
                util->drawRectangleOutline2d(p.depth, fonts->getFont(m_nameFont.c_str()).params.color,
                                             toScreen(getItemAnchor(), m_descriptionRect));
                util->popMatrix();
            }
    KyVListEntity::drawLayout(selected);
}

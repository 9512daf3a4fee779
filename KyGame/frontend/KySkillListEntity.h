#pragma once
// The skill shop's list: every purchasable stage of the AbilityDB abilities
// and every stunt group, paged by the career level each requires (one page
// per level, ascending; abilities first in AbilityDB order, then the groups
// in table order). "SetNextLevel", "SetPrevLevel" and "SetLevel" change the
// page, which comes back at the index last selected on it; "GetLevel"
// answers the shown level. An item shows its cost while not owned (in
// "Skill Point Warning Color" when the points fall short), the boost of an
// owned stunt group, its description and its gesture chains while unlocked.
// Each selection is written into the game data's "CurrentSkill" for the
// purchase node and announced ("OnSelectionChanged", then "SelStunt" or the
// ability's "Sel..."). Main thread only.
#include "KyStuntChainPainter.h"
#include "KyVListEntity.h"

#include <map>
#include <memory>
#include <vector>

class Skill;

class KySkillListEntity final : public KyVListEntity {
public:
    // The text macro holding the level of the page shown.
    static constexpr const char* kPageLevelMacro = "SKILL_PAGE_LEVEL";
    static const KyTypeRecord kTypeRecord;

    struct Page {
        int32_t rememberedIndex = 0;
        std::vector<std::unique_ptr<Skill>> items;
    };
    // What one item shows this frame.
    struct ItemView {
        bool owned = false;
        bool locked = false;
        bool showBoost = false;
        bool showCost = false;
        bool showDescription = false;
        bool showChains = false;
        KyColor costColor{255, 255, 255, 255};
        std::string costText;
    };

    KySkillListEntity();
    ~KySkillListEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    int32_t getItemCount() override;
    void getItemText(int32_t index, std::string& out) override;
    // The item's picture while it is unlocked.
    void getItemImage(int32_t index, std::string& out) override;
    bool isItemLocked(int32_t index) override;
    void getItemLockedText(int32_t index, std::string& out) override;
    void onSelectionChanged(int32_t index) override;
    void onItemPressed(int32_t index) override;
    void drawItem(int32_t index, const KyVector2& origin, float alpha) override;
    void drawLayout(bool selected) override;

    // Shows the page of `level`; nothing for the shown level. The page's
    // remembered selection is announced before "OnLevelChanged".
    void setLevel(int32_t level);
    void setNextLevel();
    void setPrevLevel();
    int32_t getLevel() const { return m_currentLevel; }
    int32_t getLowestLevel() const { return m_lowestLevel; }
    int32_t getHighestLevel() const { return m_highestLevel; }
    const std::map<int32_t, Page>& getPages() const { return m_pages; }
    // The item of the shown page; null for an index outside it.
    const Skill* getItem(int32_t index) const;
    ItemView viewItem(int32_t index) const;
    const KyStuntChainPainter& getPainter() const { return m_painter; }

private:
    void buildPages();
    void releasePages();
    Page* currentPage();
    const Page* currentPage() const;
    // Sets the text macro of the page's level for the screen's header.
    void showPageLevel() const;

    std::map<int32_t, Page> m_pages;
    int32_t m_currentLevel = 0;
    int32_t m_lowestLevel = 0;
    int32_t m_highestLevel = 0;

    KyStuntChainPainter m_painter;
    KyRect m_skillPointRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_skillPointFont;
    KyTextLayoutOptions m_skillPointOptions;
    KyColor m_skillPointWarningColor{255, 0, 0, 255};
    std::string m_skillPointStringId;
    KyRect m_descriptionRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_descriptionFont;
    KyTextLayoutOptions m_descriptionOptions;
    KyUIImageProperty m_backgroundOwned;
    KyUIImageProperty m_backgroundNotOwned;
    KyRect m_backgroundRect{0.0f, 0.0f, 0.0f, 0.0f};
};

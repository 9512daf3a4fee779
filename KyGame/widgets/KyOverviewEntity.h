#pragma once
// The item model behind a front-end carousel: the horizontal list asks it
// for its items' count and records, tells it which item is centred and
// which was picked, and reads its item size override and initial item.
// Concrete overviews build their items from the game's data when their
// screen has loaded. Main thread only.
#include <cstdint>
#include <string>

#include "KyEntity.h"
#include "KyHorizontalListItemData.h"
#include "KyVector2.h"

class KyHorizontalListEntity;
class KyProperty;
class KyScriptComponent;

class KyOverviewEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // What the overviews built from the game's data keep of an item.
    struct KyOverviewItem {
        std::string name;  // a string id
        std::string description;
        std::string image;
        std::string mask;
        std::string thumbIcon;
    };
    // The record of such an item: its names, enabled, nothing else set.
    static void fillItemData(const KyOverviewItem& item, KyHorizontalListItemData& data);

    KyOverviewEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    virtual int32_t getItemCount() const = 0;
    // Fills `data` for item `index` (0 <= index < getItemCount()).
    virtual void getItem(int32_t index, KyHorizontalListItemData& data) const = 0;
    virtual void onItemSelected(int32_t index) = 0;
    virtual void buildItems() = 0;
    virtual void onItemChosen(int32_t /*index*/) {}
    virtual void onItemLocked(int32_t /*index*/) {}

    KyHorizontalListEntity* getList() const { return m_list; }
    void setList(KyHorizontalListEntity* list) { m_list = list; }
    const KyVector2& getMaxListItemSizeOverride() const { return m_maxListItemSizeOverride; }
    int32_t getInitialItemIndex() const { return m_initialItemIndex; }
    void setInitialItemIndex(int32_t index) { m_initialItemIndex = index; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    // The script component (editor width 120, enabled); subclass
    // constructors call it first.
    void createScript();
    void addMaxListItemSizeOverrideProperty();
    // The properties of the overviews built from the game's data ("List
    // Item Mask Texture", "Thumb List Item Icon", "Max List Item Size
    // Override") and their output "ItemChosen".
    void addDataOverviewPlugs(std::string& mask, std::string& thumb);
    // One group of text settings of an item, in this order: horizontal
    // and vertical alignment, clip, word break, shrink to fit, rectangle.
    // The names are static text. Returns the first of the six properties.
    struct KyTextGroupNames {
        const char* horizontal;
        const char* vertical;
        const char* clip;
        const char* wordbreak;
        const char* shrinkToFit;
        const char* rect;
    };
    KyProperty* addTextGroupProperties(const KyTextGroupNames& names, KyTextLayoutOptions& options, KyRect& rect);

    KyScriptComponent* m_script = nullptr;
    KyHorizontalListEntity* m_list = nullptr;
    KyVector2 m_maxListItemSizeOverride{0.0f, 0.0f};
    int32_t m_initialItemIndex = -1;
};

/*
 * Shows the items of an overview entity as a row of pictures that scrolls sideways and centres the
 * selected one, with an optional strip of thumbs below. collectItems fills m_items, which own the
 * textures, and rebuildEntries lays out m_entries from them, so both have to be renewed together.
 * Input only moves the selection, the touch state or a pending choice; onUITick then springs
 * m_scroll toward m_scrollTarget and carries the choice out. onUIDraw first brings the entry rects
 * up to the transition and then draws them relative to m_scroll.
 */
#include "KyHorizontalListEntity.h"

#include <algorithm>
#include <cmath>

#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontMacros.h"
#include "KyGameGfxUtil.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyHorizontalListItemEntity.h"
#include "KyListTransitionComponent.h"
#include "KyMathUtil.h"
#include "KyNotifyProperty.h"
#include "KyOverviewEntity.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyTexture.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUICinematicIF.h"
#include "KyUIDrawParams.h"
#include "KyUILayoutProbe.h"

namespace {
const KyStaticIntEnumProperty::Entry kDataMethods[] = {
    {"Session", KyHorizontalListEntity::kSession},
    {"Profile", KyHorizontalListEntity::kProfile},
    {nullptr, 0},
};

// The edges count as inside, so a point on the border of two touching rects is in both and the
// first one tested wins.
bool listRectContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Rects that only touch count as overlapping, so the shared part may have zero width.
bool listRectsOverlap(const KyRect& a, const KyRect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

KyRect lerpRect(const KyRect& a, const KyRect& b, float t) {
    return KyRect(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
                  a.height + (b.height - a.height) * t);
}

KyTexture* textureOf(const KyTextureAsset* asset) { return asset ? asset->getTexture() : nullptr; }

// An empty name gives null rather than an asset. What this returns goes back through
// releaseListTexture.
KyTextureAsset* createListTexture(const std::string& name) {
    if (name.empty()) return nullptr;
    KyAssetFactory* factory = KyAssetFactory::instance();
    return factory ? factory->createAsset<KyTextureAsset>(name.c_str()) : nullptr;
}

// The caller's pointer is cleared even when there is no factory, so releasing the same slot twice
// does nothing the second time.
void releaseListTexture(KyTextureAsset*& asset) {
    if (asset)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(asset);
    asset = nullptr;
}
}  // namespace

const KyTypeRecord KyHorizontalListEntity::kTypeRecord{"KyHorizontalListEntity", &KyEntity::kTypeRecord};

KyHorizontalListEntity::Hooks& KyHorizontalListEntity::hooks() {
    static Hooks h{KyHook<void(int32_t)>("KyHorizontalListEntity.playUISound", &KyGameUtil::playUISfx)};
    return h;
}

KyHorizontalListEntity::KyHorizontalListEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    using Color = KyBasicProperty<KyColor, KyProperty::kColor>;
    using Texture = KyAssetProperty<KyTextureAsset>;
    // Only spares the vector early regrowth; it is no limit on the number of items.
    m_entries.reserve(64);
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    m_transition = addComponent(new KyListTransitionComponent(this));
    KyComponent* timeline = nullptr;
    // create may hand back a timeline component besides the interface. The component is added to
    // this entity, while m_cinematic is released in the destructor.
    m_cinematic = KyUICinematicIF::create(*this, timeline);
    if (timeline) addComponent(timeline);
    m_bandAnchor.init(KyUIAnchor::kLeftRight, KyUIAnchor::kNone, 1.0f, 1.0f);

    KyProperties& p = getProperties();
    // The properties that change the layout rebuild the entries.
    auto rebuild = [this](KyProperty* property) {
        property->notify = true;
        property->setWatcher(this, &KyHorizontalListEntity::modified);
        return property;
    };
    // Properties not passed through rebuild trigger no new layout when they change. Colours,
    // textures and corner thicknesses, for example, are read on each draw and show by themselves.
    p.add(new KyStringProperty("Data Name", m_dataName));
    p.add(new KyStaticIntEnumProperty("Data Method", m_dataMethod, kDataMethods));
    p.add(new Bool("Disabled", m_disabled));
    rebuild(p.add(new Rect("List Display Rect", m_displayRect)));
    rebuild(p.add(new Float("Inter-item Space", m_interItemSpace)));
    rebuild(p.add(new Vector2("Item Border Width", m_itemBorderWidth)));
    rebuild(p.add(new Vector2("Item Border Bubble Size", m_itemBorderBubbleSize)));
    rebuild(p.add(new Float("Background Line Width", m_backgroundLineWidth)));
    m_cornersInside = p.add(new Texture("List Corners Inside Texture", m_cornersInsideName));
    m_cornersOutside = p.add(new Texture("List Corners Outside Texture", m_cornersOutsideName));
    p.add(new Color("List Corners Color", m_cornersColor));
    p.add(new Float("List Corners Thickness", m_cornersThickness));
    p.add(new Color("List Fill Color", m_fillColor));
    p.add(new Float("Drag Distance for Scroll", m_dragDistance));
    p.add(new Bool("Fast Transitions", m_fastTransitions));
    p.add(new Bool("Play Nav Sfx", m_playNavSfx));
    // Has no member behind it: setting it only runs modified.
    rebuild(p.add(new KyNotifyProperty("Refresh List")));
    p.add(new Bool("Thumb List Enabled", m_thumbListEnabled));
    m_thumbCornersInside = p.add(new Texture("Thumb List Corners Inside Texture", m_thumbCornersInsideName));
    m_thumbCornersOutside = p.add(new Texture("Thumb List Corners Outside Texture", m_thumbCornersOutsideName));
    p.add(new Color("Thumb List Corners Color", m_thumbCornersColor));
    p.add(new Float("Thumb List Corners Thickness", m_thumbCornersThickness));
    p.add(new Color("Thumb List Fill Color", m_thumbFillColor));
    m_thumbSelection = p.add(new Texture("Thumb Selection Texture", m_thumbSelectionName));
    rebuild(p.add(new Rect("Thumb Selection Rect", m_thumbSelectionRect)));
    rebuild(p.add(new Rect("Thumb Size", m_thumbSize)));
    rebuild(p.add(new Float("Thumb Spacing", m_thumbSpacing)));
    rebuild(p.add(new Float("Thumb List Offset", m_thumbListOffset)));
    rebuild(p.add(new Float("Thumb List Height", m_thumbListHeight)));
    rebuild(p.add(new Color("Thumb Selected Color", m_thumbSelectedColor)));
    rebuild(p.add(new Color("Thumb Unselected Color", m_thumbUnselectedColor)));

    m_script->addInputPlug("SetFocus", KyParamDecl(), [this](const KyParams&) {
        if (KyUI* ui = KyUI::instance()) ui->setFocus(this);
        m_script->fire("OnFocus");
        return KyRetVal::none();
    });
    m_script->addInputPlug("SetFastTransitions", KyParamDecl(), [this](const KyParams&) {
        // The flag and the component's speed have to change together: the flag decides which
        // phases the drawing goes through, the speed goes to the component that supplies the
        // progress.
        m_fastTransitions = true;
        m_transition->setSpeed(1);
        return KyRetVal::none();
    });
    m_script->addInputPlug("SetSlowTransitions", KyParamDecl(), [this](const KyParams&) {
        m_fastTransitions = false;
        m_transition->setSpeed(0);
        return KyRetVal::none();
    });
    m_script->addInputPlug("ChooseCurItem", KyParamDecl(), [this](const KyParams&) {
        // Only leaves a request; onUITick carries it out, the same way as a choice by pad or
        // touch.
        m_chosenIndex = m_currentIndex;
        return KyRetVal::none();
    });
    for (const char* output : {"NavUp", "NavDown", "OnFocus"}) m_script->addOutputPlug(output, KyParamDecl());
    m_overviewRef = m_script->addRef("Overview", &KyEntity::kTypeRecord);

    getEventMap().registerHandler(
        "OnUITick", [this](const KyParams& params) { onUITick(KyParams::KyAccessor(params).getFloat()); });
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // Read in a statement of its own because the accessor hands the values out in sequence,
        // while C++ does not fix the order in which call arguments are evaluated.
        const int32_t button = in.getInt();
        onUIGamePad(button, in.getBool());
    });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        const int32_t index = in.getInt();
        const int32_t phase = in.getInt();
        onUITouch(index, phase, in.getVector2());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { onUIDraw(); });
}

KyHorizontalListEntity::~KyHorizontalListEntity() {
    // The item entities and the overview may already be gone: only the
    // list's own state is let go here.
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
    clearEntries();
    releaseItems();
    // onPreRelease only stops the cinematic; this is the one place that releases it.
    if (m_cinematic) {
        m_cinematic->stop();
        m_cinematic->release();
    }
    m_cinematic = nullptr;
}

// May give null, so callers test the result. collectItems does not, and relies on rebuildEntries
// having done so.
KyOverviewEntity* KyHorizontalListEntity::getOverview() const {
    return m_overviewRef->getRefEntity<KyOverviewEntity>();
}

// ---------------------------------------------------------------- lifecycle

void KyHorizontalListEntity::onPostLoad() {
    KyOverviewEntity* overview = getOverview();
    if (overview) overview->setList(this);
    // The flag keeps a second onPostLoad from registering the cinematic tick twice.
    if (!m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) {
            ticks->registerHandler(this, &KyHorizontalListEntity::tickCinematic, KyTickPhase::Cinematics);
            m_tickRegistered = true;
        }
    m_transition->setSpeed(m_fastTransitions ? 1 : 0);
    // Comes before the choice of the first item, as it fills the entries that are searched and
    // reads m_initialIndex from the overview.
    rebuildEntries();
    // The overview's index wins, then the item name remembered in the storage, then the default
    // item. A remembered name that is no longer in the list falls back to entry 0 through
    // findItemByName.
    if (m_initialIndex >= 0) {
        m_currentIndex = m_initialIndex;
    } else if (const KyJsonContainer* doc = m_dataName.empty() ? nullptr : rememberedDocument()) {
        const KyJsonContainer& lists = *doc;  // read without adding members
        const KyJsonContainer& held = lists["Lists"]["HorizontalList"][m_dataName]["CenteredItem"];
        if (held.getType() == KyJsonContainer::kString && !held.asString().empty())
            m_currentIndex = findItemByName(held.asString());
        else
            selectDefaultItem();
    } else {
        selectDefaultItem();
    }
    // An index from outside (the overview's, or one kept while the items
    // changed) is brought into the entries.
    m_currentIndex = clampIndex(m_currentIndex);
    // The other entries have factors from 1 to 1.5. A rect stands at its target once factor times
    // progress reaches 1, so the selected item is open at progress 0.5 and the others between
    // about 0.67 and 1.
    if (m_currentIndex < int32_t(m_entries.size())) m_entries[size_t(m_currentIndex)].speedFactor = 2.0f;
    // Centres without calling the item's onItemSelected; that waits in onUITick until the list is
    // first fully shown.
    centerOnItem(m_currentIndex, true);
}

void KyHorizontalListEntity::onPreRelease() {
    if (!m_dataName.empty()) {
        // The name is stored, not the index, so the memory survives a changed item order. It has
        // to be read before the entries are cleared below.
        const std::string name = getItemName(m_currentIndex);
        if (!name.empty())
            if (KyJsonContainer* doc = rememberedDocument())
                (*doc)["Lists"]["HorizontalList"][m_dataName]["CenteredItem"].putValue(name);
    }
    if (m_cinematic) m_cinematic->stop();
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
    // The item entities go with the screen: none of them may reach this
    // list afterwards, nor this list them.
    for (KyEntry& e : m_entries)
        if (e.itemEntity && e.itemEntity->getOwnerList() == this) e.itemEntity->setOwnerList(nullptr);
    clearEntries();
    releaseItems();
    // Another list may have registered with the overview since, and its pointer must stay.
    if (KyOverviewEntity* overview = getOverview())
        if (overview->getList() == this) overview->setList(nullptr);
}

// Session data goes to the game data, profile data to the shared data. Without storage, or with
// another method, the result is null and nothing is remembered.
KyJsonContainer* KyHorizontalListEntity::rememberedDocument() const {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return nullptr;
    if (m_dataMethod == kSession) return &storage->getGameData();
    if (m_dataMethod == kProfile) return &storage->getSharedData();
    return nullptr;
}

// An empty list gives 0, which is not a valid entry, so callers still have to compare the index
// with the size.
int32_t KyHorizontalListEntity::clampIndex(int32_t index) const {
    if (m_entries.empty()) return 0;
    return std::clamp(index, 0, int32_t(m_entries.size()) - 1);
}

// The first item marked as default wins, otherwise entry 0. Only items with an entity can be the
// default.
void KyHorizontalListEntity::selectDefaultItem() {
    m_currentIndex = 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].itemEntity && m_entries[i].itemEntity->getData().isDefault) {
            m_currentIndex = int32_t(i);
            return;
        }
}

// ---------------------------------------------------------------- entries

void KyHorizontalListEntity::releaseItems() {
    // m_items own these five textures; entries hold plain copies of the pointers. Clearing the
    // copies below means a draw before the next rebuild finds no picture instead of a released
    // one.
    for (KyHorizontalListItemData& item : m_items) {
        releaseListTexture(item.image);
        releaseListTexture(item.mask);
        releaseListTexture(item.thumbIcon);
        releaseListTexture(item.overlayImage);
        releaseListTexture(item.lockedImage);
    }
    m_items.clear();
    // The entries' copies point at the released textures.
    for (KyEntry& e : m_entries)
        e.data.image = e.data.mask = e.data.thumbIcon = e.data.overlayImage = e.data.lockedImage = nullptr;
}

void KyHorizontalListEntity::collectItems() {
    releaseItems();
    const KyOverviewEntity* overview = getOverview();
    const int32_t count = overview->getItemCount();
    // A negative count would turn into a huge size_t, so it is raised to 0 for the reserve.
    m_items.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        KyHorizontalListItemData data;
        overview->getItem(i, data);
        data.image = createListTexture(data.imageName);
        data.mask = createListTexture(data.maskName);
        data.thumbIcon = createListTexture(data.thumbIconName);
        data.overlayImage = createListTexture(data.overlayImageName);
        data.lockedImage = createListTexture(data.lockedImageName);
        // Done after the textures are created, so that the entity's copy has their pointers.
        // rebuildEntries reads the record back from the entity.
        if (data.itemEntity) data.itemEntity->getData() = data;
        m_items.push_back(data);
    }
}

void KyHorizontalListEntity::rebuildEntries() {
    KyOverviewEntity* overview = getOverview();
    // Without an overview the entries stay as they are.
    if (!overview) return;
    collectItems();
    centerOnItem(0, true);
    m_sizeOverride = overview->getMaxListItemSizeOverride();
    m_initialIndex = overview->getInitialItemIndex();
    clearEntries();
    float x = 0.0f;
    const size_t n = m_items.size();
    for (size_t i = 0; i < n; ++i) {
        const KyHorizontalListItemData& record = m_items[i];
        KyEntry e;
        // The entity's data is preferred to the collected record wherever an entry has an entity.
        e.data = record.itemEntity ? record.itemEntity->getData() : record;
        const KyTexture* texture = textureOf(e.data.image);
        const KyVector2 size = itemSize(e.data.maxSize, m_sizeOverride, texture ? texture->getWidth() : 0,
                                        texture ? texture->getHeight() : 0, m_displayRect.height);
        const float y = m_displayRect.height / 2.0f - size.y / 2.0f;
        // An item opens from a line of full width and zero height at mid-height of the display
        // rect to its whole size. These two rects are offsets with x at 0; the place in the row is
        // in layoutRect.
        e.fromRect = e.currentRect = KyRect(0.0f, m_displayRect.height / 2.0f, size.x, 0.0f);
        e.targetRect = KyRect(0.0f, y, size.x, size.y);
        e.layoutRect = KyRect(x, y, size.x, size.y);
        e.itemEntity = record.itemEntity;
        // Entries are added in item order, so this equals the entry's own position. The hit tests
        // return it and their callers use it as an entry index, so entries must not be sorted or
        // left out.
        e.overviewIndex = int32_t(i);
        // A random pace per item, so that they do not all open in step.
        e.speedFactor = KyRand::global().range(1.0f, 1.5f);
        e.progress = 0.0f;
        x += size.x;
        // Space goes only between items: widths 300 and 200 with a space of 20 put the second at
        // 320 and end the row at 520.
        if (i + 1 < n) x += m_interItemSpace;
        if (e.itemEntity) {
            e.itemEntity->getData().displayRect = e.currentRect;
            e.itemEntity->setOwnerList(this);
            // Only entries with an entity are listed, which is why the loops over this list use
            // itemEntity without a null test.
            m_itemEntityEntries.push_back(i);
        }
        if (!m_entries.empty()) {
            const KyRect& before = m_entries.back().layoutRect;
            // getDrawnSpan searches by halving, which needs left and right edges that never step
            // back. A negative space can break that: after a width of 100, a space of -150 puts
            // the next item at -50. One such pair turns the fast search off for the whole list.
            if (!(before.x <= e.layoutRect.x && before.x + before.width <= e.layoutRect.x + e.layoutRect.width))
                m_layoutRises = false;
        }
        m_entries.push_back(e);
    }
}

KyVector2 KyHorizontalListEntity::itemSize(const KyVector2& maxSize, const KyVector2& sizeOverride,
                                           int32_t pictureWidth, int32_t pictureHeight, float rectHeight) {
    KyVector2 size = maxSize;
    // One non-zero component is enough for the override to replace both sides of maxSize.
    if (sizeOverride.x != 0.0f || sizeOverride.y != 0.0f) size = sizeOverride;
    // Without a usable size the picture fills the height of the rect and keeps its proportions:
    // 400 by 200 in a rect 300 high gives 600 by 300. With no picture either, the size stays as it
    // was.
    if (size.x * size.y == 0.0f && pictureHeight > 0) {
        size.y = rectHeight;
        size.x = float(pictureWidth) * size.y / float(pictureHeight);
    }
    return size;
}

void KyHorizontalListEntity::refreshItems() {
    // The selection is carried over by name, as the new list may have another order. The name has
    // to be read before the entries go.
    const std::string name = getItemName(m_currentIndex);
    clearEntries();
    rebuildEntries();
    m_currentIndex = findItemByName(name);
    centerOnItem(m_currentIndex, true);
}

void KyHorizontalListEntity::modified() {
    rebuildEntries();
    // The kept index may lie past a list that became shorter.
    if (!m_entries.empty()) setSelectedIndex(clampIndex(m_currentIndex), true);
    // A rebuild leaves progress at 0, and drawItems shows a picture only above 0.7.
    for (KyEntry& e : m_entries) e.progress = 1.0f;
}

std::string KyHorizontalListEntity::getItemName(int32_t index) const {
    if (index < 0 || index >= int32_t(m_entries.size())) return std::string();
    const KyEntry& e = m_entries[size_t(index)];
    return e.itemEntity ? e.itemEntity->getData().name : e.data.name;
}

// The first match wins. An unknown name and an empty list both give 0, so the result does not tell
// whether anything was found.
int32_t KyHorizontalListEntity::findItemByName(const std::string& name) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (getItemName(int32_t(i)) == name) return int32_t(i);
    return 0;
}

// ---------------------------------------------------------------- selection

void KyHorizontalListEntity::setSelectedIndex(int32_t index, bool snap) {
    if (m_entries.empty()) return;
    index = clampIndex(index);
    // Moves the scroll target and tells the overview; the item entities are told below.
    centerOnItem(index, snap);
    // All entities are deselected before the new one is told, so the clearing can't undo what it
    // does in response.
    for (size_t i : m_itemEntityEntries) m_entries[i].itemEntity->setSelected(false);
    if (KyHorizontalListItemEntity* item = m_entries[size_t(index)].itemEntity) item->onItemSelected();
    // A snap puts the cinematic at its end, a normal selection starts it again from 0.
    m_cinematicProgress = snap ? 1.0f : 0.0f;
}

void KyHorizontalListEntity::centerOnItem(int32_t index, bool snap) {
    if (m_entries.empty()) return;
    index = clampIndex(index);
    m_currentIndex = index;
    const KyEntry& e = m_entries[size_t(index)];
    // Puts the middle of the item at the middle of the display width: an item at 320 with width
    // 200 in a width of 800 gives 320 - (400 - 100) = 20. Targets below 0 are normal for the first
    // items.
    m_scrollTarget.x = e.layoutRect.x - (m_displayRect.width / 2.0f - e.layoutRect.width / 2.0f);
    const KyRect thumb = getThumbRect(index);
    m_thumbMarkerTarget.width = m_thumbSelectionRect.width;
    m_thumbMarkerTarget.height = m_thumbSelectionRect.height;
    // The marker's centre sits on the thumb's centre; x and y of the selection rect serve as an
    // offset from there, width and height as its size.
    m_thumbMarkerTarget.x = thumb.x + thumb.width / 2.0f + m_thumbSelectionRect.x - m_thumbMarkerTarget.width / 2.0f;
    m_thumbMarkerTarget.y = thumb.y + thumb.height / 2.0f + m_thumbSelectionRect.y - m_thumbMarkerTarget.height / 2.0f;
    if (snap) {
        m_scroll = m_scrollTarget;
        m_thumbMarker = m_thumbMarkerTarget;
    }
    // Makes the centred item's name and description available to texts as macros, translated when
    // there is a string table. An item without an entity leaves the previous macros in place.
    if (e.itemEntity)
        if (KyFontMacros* macros = KyFontMacros::instance()) {
            KyStringDB* strings = KyStringDB::instance();
            const KyHorizontalListItemData& d = e.itemEntity->getData();
            macros->setMacro("SELECTED_LIST_ITEM",
                             strings ? strings->getString(d.name.c_str()).c_str() : d.name.c_str());
            macros->setMacro("SELECTED_LIST_ITEM_DESC",
                             strings ? strings->getString(d.description.c_str()).c_str() : d.description.c_str());
        }
    // Runs on every centring of an entry, snaps included, so the overview can hear of the same
    // item more than once.
    if (KyOverviewEntity* overview = getOverview()) overview->onItemSelected(e.overviewIndex);
}

// An item that is not in the list leaves the selection alone.
void KyHorizontalListEntity::selectItemEntity(const KyHorizontalListItemEntity* item, bool snap) {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].itemEntity == item) {
            setSelectedIndex(int32_t(i), snap);
            return;
        }
}

// The index counts in m_items. One out of range, or an item without an entity, is ignored.
void KyHorizontalListEntity::notifyItemSelected(int32_t index) {
    if (index >= 0 && index < int32_t(m_items.size()) && m_items[size_t(index)].itemEntity)
        m_items[size_t(index)].itemEntity->getScript()->fire("ItemSelected");
}

void KyHorizontalListEntity::notifyItemChosen(int32_t index) {
    if (index >= 0 && index < int32_t(m_items.size()) && m_items[size_t(index)].itemEntity)
        m_items[size_t(index)].itemEntity->getScript()->fire("ItemChosen");
}

// Every state but kShown counts, so the list is in transition before it first appears as well as
// when it leaves.
bool KyHorizontalListEntity::isTransitioning() const {
    return m_transition && m_transition->getState() != KyTransitionBaseComponent::kShown;
}

float KyHorizontalListEntity::getItemTransitionProgress() const {
    const float p = m_transition->getProgress();
    if (!isTransitioning() || m_fastTransitions) return p;
    // A slow transition has two halves, the band first and then the items, and each runs from 0 to
    // 1: 0.25 in phase 0 and 0.75 in phase 1 both give 0.5. m_phase is the value animateItems last
    // set.
    return m_phase == 0 ? 2.0f * p : (p - 0.5f) * 2.0f;
}

float KyHorizontalListEntity::getListDepth() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    return p.depth;
}

// ---------------------------------------------------------------- input and tick

void KyHorizontalListEntity::springStep(float& position, float target, float& velocity, float dt) {
    const float omega = 20.0f;
    const float x = omega * dt;
    // Approximates exp(-x) for a critically damped spring. k shrinks toward 0 as dt grows, so a
    // long frame does not make the spring blow up. At 1/60 s x is 0.333 and k about 0.717; from
    // rest, a gap of 100 becomes about 95.6. A dt of 0 changes nothing.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = position - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    position = target + (change + temp) * k;
}

// Screen fraction to authoring units, then into the list's own space by taking off position and
// scale: 0.5 of a width of 1280 at position 40 and scale 2 gives 300.
KyVector2 KyHorizontalListEntity::toLocal(const KyVector2& normalized) const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    return KyVector2((p.authoringWidth * normalized.x - p.positionX) / p.scaleX,
                     (p.authoringHeight * normalized.y - p.positionY) / p.scaleY);
}

void KyHorizontalListEntity::fireNav(const char* output) {
    m_script->fire(output);
    const KyScriptPlug* plug = m_script->getPlug(output);
    // The sound plays only when something is connected to the output, so a direction that leads
    // nowhere stays silent.
    if (m_playNavSfx && plug && plug->getConnectionCount() > 0) hooks().playUISound(0);
}

void KyHorizontalListEntity::onUIGamePad(int32_t button, bool down) {
    const KyUI* ui = KyUI::instance();
    // Only presses count, and only while this list has the focus.
    if (!down || !ui || !ui->hasFocus(this)) return;
    switch (button) {
    case 0: fireNav("NavUp"); break;
    case 1: fireNav("NavDown"); break;
    case 2:
        if (m_currentIndex > 0) {
            setSelectedIndex(m_currentIndex - 1, false);
            hooks().playUISound(0);
        }
        break;
    case 3:
        // The size is cast before 1 is taken off, so an empty list compares with -1 and nothing
        // moves. Neither end wraps around.
        if (m_currentIndex < int32_t(m_entries.size()) - 1) {
            setSelectedIndex(m_currentIndex + 1, false);
            hooks().playUISound(0);
        }
        break;
    case 4: m_chosenIndex = m_currentIndex; break;
    default: break;
    }
}

void KyHorizontalListEntity::onUITouch(int32_t index, int32_t phase, const KyVector2& position) {
    // Only the first finger steers the list.
    if (index != 0) return;
    if (phase == 0) {
        if (m_touchState == kPressed) return;
        const float ly = toLocal(position).y;
        // Only the height is tested, so a press beside the items, anywhere along the row, can
        // start a drag.
        if (ly < m_displayRect.y || ly > m_displayRect.y + m_displayRect.height) return;
        m_previousTouchState = m_touchState;
        m_touchState = kPressed;
        m_touchPosition = m_touchDownPosition = position;
        // Dragging is measured from the target, not from where the spring currently stands.
        m_scrollAtTouchDown = m_scrollTarget;
    } else if (phase == 1) {
        // The release is only noted here. The next onUITick acts on it, and the state before it
        // tells a tap from a drag.
        m_previousTouchState = m_touchState;
        m_touchState = kReleased;
        // Thumbs can lie outside the display rect's height, where no press starts, so they are
        // tested on release whatever the state was.
        if (m_thumbListEnabled) {
            const int32_t t = hitTestThumb(toLocal(position));
            if (t != -1 && t != m_currentIndex) setSelectedIndex(t, false);
        }
    } else if (phase == 2) {
        if (m_touchState == kPressed) {
            m_touchPosition = position;
            const KyVector2 a = toLocal(position), b = toLocal(m_touchDownPosition);
            // The distance is taken in local units and in both axes. Until it is exceeded the
            // touch remains a tap.
            if (std::hypot(a.x - b.x, a.y - b.y) > m_dragDistance) {
                m_touchState = kDragging;
                m_previousTouchState = kPressed;
            }
        } else if (m_touchState == kDragging) {
            m_touchPosition = position;
        }
    }
}

void KyHorizontalListEntity::onUITick(float dt) {
    m_transition->tick(dt);
    // Happens once. onPostLoad only centred the first item; here its entity is told that it is
    // selected, and the cinematic starts.
    if (!m_firstShown && m_transition->getState() == KyTransitionBaseComponent::kShown) {
        m_firstShown = true;
        centerOnItem(m_currentIndex, true);
        if (m_cinematic) m_cinematic->start();
        if (m_currentIndex < int32_t(m_entries.size()))
            if (KyHorizontalListItemEntity* item = m_entries[size_t(m_currentIndex)].itemEntity) item->onItemSelected();
    }

    // Runs before the touch handling, so a release below uses the velocity of this tick.
    springStep(m_scroll.x, m_scrollTarget.x, m_scrollVelocity, dt);
    const float d = toLocal(m_touchPosition).x - toLocal(m_touchDownPosition).x;
    if (m_touchState == kPressed) {
        if (d > m_dragDistance) m_touchState = kDragging;
    } else if (m_touchState == kDragging) {
        // A finger moving right by 100 lowers the target by 100 and the items move right with it.
        // Only the target moves; the spring makes m_scroll follow.
        m_scrollTarget.x = m_scrollAtTouchDown.x - d;
    } else if (m_touchState == kReleased) {
        if (m_previousTouchState == kDragging) {
            // A thrown list goes on for a quarter of a second's worth of its speed: 800 units per
            // second add 200. The item nearest to that point is then selected, which moves the
            // target on to its centre.
            m_scrollTarget.x += m_scrollVelocity * 0.25f;
            if (!m_entries.empty()) {
                m_currentIndex = findNearestItem(m_scrollTarget.x);
                setSelectedIndex(m_currentIndex, false);
            }
        } else if (m_previousTouchState == kPressed) {
            const int32_t i = hitTestItem(toLocal(m_touchPosition));
            // A tap on the centred item chooses it, a tap on another one only selects it, and a
            // miss does nothing.
            if (i == m_currentIndex)
                m_chosenIndex = i;
            else if (i != -1)
                setSelectedIndex(i, false);
        }
        m_touchState = kIdle;
    }
    // The spring only creeps up to its target; within one unit it is put exactly there.
    if (m_scroll != m_scrollTarget && std::fabs(m_scroll.x - m_scrollTarget.x) < 1.0f) m_scroll = m_scrollTarget;

    if (m_thumbMarker != m_thumbMarkerTarget)
        m_thumbMarker.x = criticallyDampedStep(m_thumbMarker.x, m_thumbMarkerTarget.x, m_thumbMarkerVelocity, 0.1f, dt);
    // Once the scroll has arrived to the whole unit, the marker takes over its full target. This
    // is also what brings its y and size along, as the step above moves x alone.
    if (int64_t(m_scroll.x) == int64_t(m_scrollTarget.x)) m_thumbMarker = m_thumbMarkerTarget;

    const float duration = m_cinematic ? m_cinematic->getTotalTime() : 0.0f;
    // Only the fraction advances here; tickCinematic turns it into a time in its own tick phase.
    if (duration > 0.0f) m_cinematicProgress = std::clamp(m_cinematicProgress + dt / duration, 0.0f, 1.0f);

    if (m_chosenIndex >= 0) {
        const int32_t chosen = m_chosenIndex;
        // Cleared before the callbacks, so a choice made by one of them is kept for the next tick.
        m_chosenIndex = -1;
        if (chosen < int32_t(m_entries.size())) {
            const KyEntry& e = m_entries[size_t(chosen)];
            KyOverviewEntity* overview = getOverview();
            KyHorizontalListItemEntity* item = e.itemEntity;
            // Item and index are copied out first because a callback may rebuild the entries,
            // after which e would refer to nothing.
            const int32_t overviewIndex = e.overviewIndex;
            // Locked is tested before enabled, so a locked item reports that even when it is also
            // disabled. One that is only disabled reports nothing.
            if (e.data.locked) {
                if (item) item->onItemLocked();
                if (overview) overview->onItemLocked(overviewIndex);
            } else if (e.data.enabled) {
                if (item) item->onItemChosen();
                if (overview) overview->onItemChosen(overviewIndex);
            }
        }
    }
}

void KyHorizontalListEntity::tickCinematic(float) {
    const float duration = m_cinematic ? m_cinematic->getTotalTime() : 0.0f;
    if (duration > 0.0f)
        KyHorizontalListItemEntity::moveCinematic(*m_cinematic, duration * m_cinematicProgress, m_lastCinematicTime);
}

KyRect KyHorizontalListEntity::getThumbRect(int32_t index) const {
    const float n = float(m_entries.size());
    // The row of thumbs is centred under the display rect, without a space after the last one.
    // Five thumbs 40 wide with spacing 10 take 240, so in a width of 800 from 0 the first starts
    // at 280. x and y of m_thumbSize are added as an offset.
    const float step = m_thumbSize.width + m_thumbSpacing;
    return KyRect(m_thumbSize.x + float(index) * step + m_displayRect.x + m_displayRect.width / 2.0f -
                      (n * step - m_thumbSpacing) / 2.0f,
                  m_thumbSize.y + m_displayRect.y + m_displayRect.height + m_thumbListOffset +
                      m_thumbListHeight / 2.0f - m_thumbSize.height / 2.0f,
                  m_thumbSize.width, m_thumbSize.height);
}

int32_t KyHorizontalListEntity::hitTestThumb(const KyVector2& local) const {
    for (const KyEntry& e : m_entries)
        if (listRectContains(getThumbRect(e.overviewIndex), local)) return e.overviewIndex;
    return -1;
}

int32_t KyHorizontalListEntity::hitTestItem(const KyVector2& local) const {
    for (const KyEntry& e : m_entries) {
        const KyRect& l = e.layoutRect;
        // A rough and generous skip of far entries; the test of the rect below decides.
        if (l.x > m_scroll.x + 2.0f * m_displayRect.width || l.x + 2.0f * l.width < m_scroll.x) continue;
        // Uses the full layout size, not the animated rect, so a tap finds an item even while it
        // is still opening.
        const KyRect r(l.x - m_scroll.x + m_displayRect.x, l.y - m_scroll.y + m_displayRect.y, l.width, l.height);
        if (listRectContains(r, local)) return e.overviewIndex;
    }
    return -1;
}

int32_t KyHorizontalListEntity::findNearestItem(float x) const {
    const float centre = x + m_displayRect.x + m_displayRect.width / 2.0f;
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (const KyEntry& e : m_entries) {
        const KyRect& l = e.layoutRect;
        // Only items at least touching the window that starts at x are candidates.
        if (l.x > x + m_displayRect.width || l.x + l.width < x) continue;
        const float distance = std::fabs(l.x + l.width / 2.0f - centre);
        if (best < 0 || distance < bestDistance) best = e.overviewIndex, bestDistance = distance;
    }
    // When the window holds no item, for instance after a throw far past the end, the current one
    // stays. Of two equally near items the first wins.
    return best < 0 ? m_currentIndex : best;
}

void KyHorizontalListEntity::clearEntries() {
    m_entries.clear();
    m_itemEntityEntries.clear();
    // An empty row counts as rising, and rebuildEntries turns the flag off when it finds a step
    // back. m_settled has to go too, or new entries would never be put at their targets.
    m_layoutRises = true;
    m_settled = false;
}

bool KyHorizontalListEntity::inDrawnSpan(const KyEntry& e) const {
    const KyRect& l = e.layoutRect;
    const float w = m_displayRect.width;
    // Half a display width is kept on either side of the visible part: with width 800 and scroll
    // 1000, items between 600 and 2200 are drawn.
    return !(l.x > m_scroll.x + 1.5f * w || l.x + l.width < m_scroll.x - w / 2.0f);
}

void KyHorizontalListEntity::getDrawnSpan(size_t& begin, size_t& end) const {
    begin = 0;
    end = m_entries.size();
    // For a row that steps back the whole list is returned. Callers therefore test each entry with
    // inDrawnSpan as well, and the two limits below have to stay the same as there.
    if (!m_layoutRises) return;
    const float w = m_displayRect.width;
    const auto from = std::partition_point(m_entries.begin(), m_entries.end(), [&](const KyEntry& e) {
        return e.layoutRect.x + e.layoutRect.width < m_scroll.x - w / 2.0f;
    });
    // Starts at the first hit, so begin can't come after end.
    const auto to = std::partition_point(from, m_entries.end(),
                                         [&](const KyEntry& e) { return !(e.layoutRect.x > m_scroll.x + 1.5f * w); });
    begin = size_t(from - m_entries.begin());
    end = size_t(to - m_entries.begin());
}

// ---------------------------------------------------------------- animation and drawing

uint8_t KyHorizontalListEntity::pictureAlpha(float q) {
    // Fades in over the last part of the opening: 0.7 gives 0, 0.8 about 128, and 0.9 and above
    // 255. Lower values are held at 0 by the clamp.
    const float f = q >= 0.9f ? 1.0f : (q - 0.7f) * 5.0f;
    return uint8_t(std::clamp(int(f * 255.0f + 0.5f), 0, 255));
}

void KyHorizontalListEntity::animateItems() {
    if (!isTransitioning()) {
        // Once every entry stands at its target only the item entities are told again.
        if (m_settled) {
            for (size_t i : m_itemEntityEntries) m_entries[i].itemEntity->getData().displayRect = m_entries[i].currentRect;
            return;
        }
        // Without a transition every entry is at its place and fully visible. This needs doing
        // only once, until a transition or a rebuild clears m_settled.
        for (KyEntry& e : m_entries) e.currentRect = e.targetRect, e.progress = 1.0f;
        m_settled = true;
    } else {
        m_settled = false;
        const float p = m_transition->getProgress();
        // Phase 0 grows the band and leaves the items closed, phase 1 opens the items. Fast
        // transitions skip phase 0.
        m_phase = m_fastTransitions ? 1 : (p < 0.5f ? 0 : 1);
        if (m_phase == 1)
            for (KyEntry& e : m_entries) {
                // The rect follows the progress stored in the previous frame, which is renewed
                // just below. The clamp holds a faster item at its target.
                const float t = std::clamp(e.speedFactor * e.progress, 0.0f, 1.0f);
                e.currentRect = lerpRect(e.fromRect, e.targetRect, t);
                e.progress = getItemTransitionProgress();
            }
        // While the list leaves, the cinematic follows the transition, overwriting the fraction
        // onUITick advances.
        if (m_transition->getState() == KyTransitionBaseComponent::kOutgoing) m_cinematicProgress = p;
    }
    for (KyEntry& e : m_entries) {
        if (e.itemEntity) e.itemEntity->getData().displayRect = e.currentRect;
        e.data.displayRect = e.currentRect;
    }
}

void KyHorizontalListEntity::onUIDraw() {
    // Comes first, as the drawing depends on the rects and on the m_phase it sets.
    animateItems();
    draw();
    if (m_cinematic && m_cinematic->getTotalTime() > 0.0f && m_cinematic->isRunning()) {
        m_cinematic->setPlacement(0.0f, 0.0f, 1.0f, 1.0f, getListDepth());
        m_cinematic->draw();
    }
}

void KyHorizontalListEntity::draw() {
    KyUIDrawParams params;
    getUIDrawParams(this, params);
    drawItems(params);
    if (m_thumbListEnabled) drawThumbs(params);
}

KyRect KyHorizontalListEntity::getBandRect() const {
    const KyVector2& bubble = m_itemBorderBubbleSize;
    KyRect band(m_displayRect.x - 2.0f * bubble.x, 0.0f, m_displayRect.width + 4.0f * bubble.x, m_backgroundLineWidth);
    band.y = m_displayRect.y + m_displayRect.height / 2.0f - band.height / 2.0f;
    // Anchored across the whole screen, then back into local units.
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect screen;
    m_bandAnchor.apply(p.toNormalized(band), screen);
    // Only x and width come back from the anchored rect, through the same steps as toLocal; the
    // height and y of the line stay as computed above.
    band.x = (screen.x * p.authoringWidth - p.positionX) / p.scaleX;
    band.width = screen.width * p.authoringWidth / p.scaleX;
    if (isTransitioning() && m_phase == 0 && !m_fastTransitions) {
        // The band grows from its middle and is full at half the transition: a progress of 0.25
        // gives half the width.
        const float grown = std::min(2.0f * m_transition->getProgress(), 1.0f) * band.width;
        band.x += (band.width - grown) / 2.0f;
        band.width = grown;
    }
    return band;
}

// out must have room for kMaxBoxes. The caps and the band are written without a check, the boxes
// of the items only while there is room.
int KyHorizontalListEntity::collectItemBoxes(KyRect* out) const {
    const KyVector2& bubble = m_itemBorderBubbleSize;
    const KyVector2& border = m_itemBorderWidth;
    const KyRect band = getBandRect();
    const bool growing = isTransitioning() && m_phase == 0 && !m_fastTransitions;
    int count = 0;
    // While the band is still short of its full width, a square of the bubble's height closes each
    // end.
    if (growing) {
        const float capY = band.y + band.height / 2.0f - bubble.y / 2.0f;
        out[count++] = KyRect(band.x - 1.5f * bubble.y + 1.0f, capY, bubble.y, bubble.y);
        out[count++] = KyRect(band.x + band.width + bubble.y / 2.0f - 1.0f, capY, bubble.y, bubble.y);
    }
    out[count++] = KyRect(band.x - bubble.y / 2.0f, band.y, band.width + bubble.y, band.height);
    size_t begin = 0, end = 0;
    getDrawnSpan(begin, end);
    for (size_t i = begin; i < end; ++i) {
        const KyEntry& e = m_entries[i];
        if (!inDrawnSpan(e)) continue;
        const KyRect& l = e.layoutRect;
        const KyRect item(l.x - m_scroll.x + e.currentRect.x, m_displayRect.y + e.currentRect.y, e.currentRect.width,
                          e.currentRect.height);
        KyRect boxes[3];
        boxes[0].x = item.x - border.x;
        boxes[0].width = item.width + 2.0f * border.x;
        // A box must be tall enough for both corners and a bubble. With thickness 10, bubble
        // height 30 and border 5 the limit is 50, so items from height 40 get a frame of their own
        // size; flatter ones, as at the start of opening, get one of bubble height around their
        // middle.
        if (item.height + 2.0f * border.y >= 2.0f * m_cornersThickness + bubble.y) {
            boxes[0].y = item.y - border.y;
            boxes[0].height = item.height + 2.0f * border.y;
        } else {
            boxes[0].y = item.y + item.height / 2.0f - bubble.y / 2.0f;
            boxes[0].height = bubble.y;
        }
        const float bubbleY = item.y + item.height / 2.0f - bubble.y / 2.0f;
        // The bubbles at both sides reach one unit into the item, so no gap shows where they join.
        boxes[1] = KyRect(item.x - bubble.x + 1.0f, bubbleY, bubble.x, bubble.y);
        boxes[2] = KyRect(item.x + item.width - 1.0f, bubbleY, bubble.x, bubble.y);
        for (KyRect box : boxes) {
            if (growing) {
                if (!listRectsOverlap(box, band)) continue;
                // While the band grows, a box is cut to the part within it, so items do not stick
                // out past the ends.
                const float left = std::max(box.x, band.x), right = std::min(box.x + box.width, band.x + band.width);
                box.x = left;
                box.width = right - left;
            }
            // Boxes smaller than a bubble, such as the narrow rest of a cut, are left out.
            if (box.width >= bubble.x && box.height >= bubble.y && count < kMaxBoxes) out[count++] = box;
        }
    }
    return count;
}

void KyHorizontalListEntity::drawBoxes(const KyUIDrawParams& params, float depth, KyTexture* inside, KyTexture* outside,
                                       const KyColor& border, const KyColor& fill, float thickness, const KyRect* boxes,
                                       int count) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || count <= 0) return;
    KyRect screen[kMaxBoxes];
    // The array on the stack is fixed, so any boxes beyond it are dropped.
    count = std::min(count, kMaxBoxes);
    for (int i = 0; i < count; ++i) screen[i] = params.toNormalized(boxes[i]);
    // The thickness is converted for each axis separately, so it stays even on a screen that is
    // not square.
    const KyVector2 size(thickness * params.scaleX / params.authoringWidth,
                         thickness * params.scaleY / params.authoringHeight);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawOutlinedBoxes(depth, inside, outside, border, fill, size, screen, count,
                            KyVector2(params.authoringWidth, params.authoringHeight));
    util->popMatrix();
}

void KyHorizontalListEntity::drawItemText(const KyUIDrawParams& params, const std::string& text,
                                          const std::string& font, const KyRect& itemRect, const KyRect& rect,
                                          const KyTextLayoutOptions& options) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (text.empty() || !util || !fonts) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(font.c_str());
    if (!entry.getFont()) return;
    KyFontDrawParams drawParams = entry.params;
    // The text rect is relative to the item, so the text scrolls with it.
    const KyRect local(itemRect.x + rect.x, itemRect.y + rect.y, rect.width, rect.height);
    // The layers of an item go down in depth from the boxes at one step above d: picture -1,
    // overlay -2, locked picture -3 and text -4.
    util->getFontDraw().drawString(params.depth - 4.0f * kLayerStep, entry.getFont(), text.c_str(), drawParams,
                                   params.toNormalized(local), options.toFontDrawFlags(), 1.0f, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyHorizontalListEntity::drawItems(const KyUIDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyGameGfxUtil* game = KyGameGfxUtil::instance();
    const float d = params.depth;
    const KyRect uv(0.0f, 0.0f, 1.0f, 1.0f);
    // Kept for the layout probe, which gets the matrix from before the screen-to-clip step.
    const KyMatrix base = util->getMatrix();
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    size_t begin = 0, end = 0;
    getDrawnSpan(begin, end);
    for (size_t i = begin; i < end; ++i) {
        const KyEntry& e = m_entries[i];
        if (!inDrawnSpan(e)) continue;
        const KyRect& l = e.layoutRect;
        const KyRect item(l.x - m_scroll.x + e.currentRect.x, m_displayRect.y + e.currentRect.y, e.currentRect.width,
                          e.currentRect.height);
        const KyRect screen = params.toNormalized(item);
        KyTexture* picture = textureOf(e.data.image);
        const float q = e.progress;
        const int probeId = KyUILayoutProbe::reportWidget(KyUILayoutProbe::Kind::kFocusable, getName(), screen, base);
        // Below 0.7 no picture is expected yet, so a missing one is reported only after that.
        if (!picture && q > 0.7f && KyUILayoutProbe::current())
            KyUILayoutProbe::reportMissingPicture(getName() + " item " + e.data.name + " (\"" + e.data.imageName + "\")");
        // Everything up to endOwner counts as this item's, so no path between the two may leave
        // the loop body early.
        KyUILayoutProbe::beginOwner(probeId);
        if (picture && q > 0.7f) {
            const KyColor color{255, 255, 255, pictureAlpha(q)};
            // Disabled and locked items are drawn grey. Without KyGameGfxUtil they fall through to
            // the normal colours.
            const bool grey = !e.data.enabled || e.data.locked;
            KyTexture* mask = textureOf(e.data.mask);
            auto drawPicture = [&](KyTexture* texture, float depth) {
                if (grey && game)
                    game->drawGrayScaleTexture(depth, texture, mask, color, screen, uv);
                else if (mask)
                    util->drawMaskedTexture2d(depth, texture, mask, color, screen, uv);
                else
                    util->drawTexture2d(depth, texture, color, screen, uv,
                                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
            };
            drawPicture(picture, d - kLayerStep);
            if (KyTexture* overlay = textureOf(e.data.overlayImage)) drawPicture(overlay, d - 2.0f * kLayerStep);
            // The texts are drawn with the matrix as it was on entry, so the screen-to-clip matrix
            // is taken off around them and put back. Each path has to keep push and pop in
            // balance.
            util->popMatrix();
            if (!e.data.overlayText.empty()) {
                KyStringDB* strings = KyStringDB::instance();
                // The overlay text is looked up in the string table; the status and locked texts
                // are drawn as they are.
                const std::string text = strings ? strings->getString(e.data.overlayText.c_str()) : e.data.overlayText;
                drawItemText(params, text, e.data.overlayTextFont, item, e.data.overlayTextRect,
                             e.data.overlayTextOptions);
            }
            drawItemText(params, e.data.statusText, e.data.statusTextFont, item, e.data.statusTextRect,
                         e.data.statusTextOptions);
            util->pushMatrix(util->getMatrix() * getUIScreenToClip());
            if (e.data.locked) {
                if (KyTexture* locked = textureOf(e.data.lockedImage))
                    util->drawTexture2d(d - 3.0f * kLayerStep, locked, color, screen, uv,
                                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
                util->popMatrix();
                drawItemText(params, e.data.lockedText, e.data.lockedTextFont, item, e.data.lockedTextRect,
                             e.data.lockedTextOptions);
                util->pushMatrix(util->getMatrix() * getUIScreenToClip());
            }
        } else {
            // Stands in the item's place, in solid black, while it opens or when it has no
            // picture.
            util->drawFilledRectangle2d(d - kLayerStep, KyColor{0, 0, 0, 255}, screen);
        }
        drawItemExtra(e);
        KyUILayoutProbe::endOwner();
    }
    // Has to come before drawBoxes, which pushes the screen-to-clip matrix itself; otherwise it
    // would apply twice.
    util->popMatrix();
    KyRect boxes[kMaxBoxes];
    const int count = collectItemBoxes(boxes);
    drawBoxes(params, d + kLayerStep, textureOf(m_cornersInside->getAsset()), textureOf(m_cornersOutside->getAsset()),
              m_cornersColor, m_fillColor, m_cornersThickness, boxes, count);
}

KyRect KyHorizontalListEntity::getThumbBandRect(float* growth) const {
    // An empty list is given the width of six thumbs, so the strip can be seen in the layout view.
    const float n = m_entries.empty() ? 6.0f : float(m_entries.size());
    KyRect band;
    band.width = (m_thumbSize.width + m_thumbSpacing) * n;
    band.height = m_thumbListHeight;
    band.x = m_displayRect.x + m_displayRect.width / 2.0f - band.width / 2.0f;
    band.y = m_displayRect.y + m_displayRect.height + m_thumbListOffset;
    const float p = m_transition->getProgress();
    // In a slow transition the strip belongs to the second half: 0.5 gives 0 and 1 gives 1.
    // Earlier values are negative and the clamp below takes them as 0.
    const float grow = isTransitioning() && !m_fastTransitions ? (p - 0.5f) * 2.0f : p;
    if (growth) *growth = grow;
    if (grow < 1.0f) {
        // The strip starts as a square of its own height and is full halfway through its growth:
        // with height 60 and full width 300, a growth of 0.25 gives a width of 180.
        const float t = std::clamp(2.0f * grow, 0.0f, 1.0f);
        const float fromX = m_displayRect.x + m_displayRect.width / 2.0f - band.height;
        band.x = fromX + (band.x - fromX) * t;
        band.width = band.height + (band.width - band.height) * t;
    }
    return band;
}

void KyHorizontalListEntity::drawThumbs(const KyUIDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    // No thumbs while the band is still growing; m_phase comes from animateItems.
    if (!util || m_phase != 1) return;
    float growth = 0.0f;
    const KyRect band = getThumbBandRect(&growth);
    const KyRect uv(0.0f, 0.0f, 1.0f, 1.0f);
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    for (const KyEntry& e : m_entries) {
        const KyRect t = getThumbRect(e.overviewIndex);
        const KyVector2 centre(t.x + t.width / 2.0f, t.y + t.height / 2.0f);
        KyTexture* icon = textureOf(e.data.thumbIcon);
        // A thumb waits until the widening strip covers its centre, so the icons appear from the
        // middle outward.
        if (!listRectContains(band, centre) || e.progress <= 0.7f || !icon) continue;
        const KyColor& tint = e.overviewIndex == m_currentIndex ? m_thumbSelectedColor : m_thumbUnselectedColor;
        // Whole-number scaling by 256 keeps the products within a byte; a full tint of 255 comes
        // out as 254.
        const KyColor color{uint8_t(tint.r * 255 / 256), uint8_t(tint.g * 255 / 256), uint8_t(tint.b * 255 / 256),
                            uint8_t(pictureAlpha(e.progress) * tint.a / 256)};
        util->drawTexture2d(params.depth, icon, color, params.toNormalized(t), uv,
                            uint32_t(KyGfxSortTranslucencyType::UiModulate));
    }
    // The marker waits until the strip is fully grown. It lies one step behind the icons and the
    // strip two.
    if (growth == 1.0f)
        if (KyTexture* marker = textureOf(m_thumbSelection->getAsset()))
            util->drawTexture2d(params.depth + kLayerStep, marker, KyColor{255, 255, 255, 255},
                                params.toNormalized(m_thumbMarker), uv,
                                uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
    drawBoxes(params, params.depth + 2.0f * kLayerStep, textureOf(m_thumbCornersInside->getAsset()),
              textureOf(m_thumbCornersOutside->getAsset()), m_thumbCornersColor, m_thumbFillColor,
              m_thumbCornersThickness, &band, 1);
}

void KyHorizontalListEntity::drawLayout(bool) {
    if (KyGfxUtil* util = KyGfxUtil::instance()) {
        const KyColor white{255, 255, 255, 255};
        KyRect thumbs;
        // The same strip as getThumbBandRect gives when fully grown, so the two have to be changed
        // together. Here it does not depend on the transition, and the outline shows even when
        // nothing is open.
        const float n = m_entries.empty() ? 6.0f : float(m_entries.size());
        thumbs.width = (m_thumbSize.width + m_thumbSpacing) * n;
        thumbs.height = m_thumbListHeight;
        thumbs.x = m_displayRect.x + m_displayRect.width / 2.0f - thumbs.width / 2.0f;
        thumbs.y = m_displayRect.y + m_displayRect.height + m_thumbListOffset;
        KyUIDrawParams params;
        getUIDrawParams(this, params);
        util->drawRectangleOutline2d(params.depth, white, m_displayRect);
        util->drawRectangleOutline2d(params.depth, white, thumbs);
    }
    draw();
}

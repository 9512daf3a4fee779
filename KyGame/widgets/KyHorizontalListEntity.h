#pragma once
// The carousel of the front-end menus: a strip of picture items that
// scrolls so that the current item sits in the middle of "List Display
// Rect", with an optional strip of thumbnails underneath. The items come
// from the overview entity named by the "Overview" reference; items that
// carry an authored item entity tell its plugs when they are centred and
// picked. Left and Right (while the list has the UI focus), a drag or flick
// of the first touch, or a tap move through the items; Select or a tap on
// the centred item chooses it on the next tick. The band grows from the
// middle during the first half of a slow transition in and the items grow
// out of it during the second half. The centred item's name can be kept
// for the session or with the settings under "Data Name". Positions are in
// the widget's local UI units. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KyAssetProperty.h"
#include "KyColor.h"
#include "KyEntity.h"
#include "KyHook.h"
#include "KyHorizontalListItemData.h"
#include "KyRect.h"
#include "KyTextureAsset.h"
#include "KyUIAnchor.h"
#include "KyVector2.h"

class KyHorizontalListItemEntity;
class KyListTransitionComponent;
class KyOverviewEntity;
class KyParams;
class KyScriptComponent;
class KyScriptRef;
class KyUICinematicIF;
struct KyUIDrawParams;

class KyHorizontalListEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kLayerStep = 3.5762793e-7f;
    static constexpr int kMaxBoxes = 32;
    enum TouchState : int32_t { kPressed = 0, kDragging = 1, kReleased = 2, kIdle = 3 };
    enum DataMethod : int32_t { kSession = 0, kProfile = 1 };

    struct KyEntry {
        KyRect fromRect;
        KyRect currentRect;
        KyRect targetRect;
        KyRect layoutRect;
        KyHorizontalListItemEntity* itemEntity = nullptr;
        KyHorizontalListItemData data;
        int32_t overviewIndex = 0;
        float speedFactor = 1.0f;
        float progress = 0.0f;
    };
    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KyHorizontalListEntity.playUISound"};
    };
    static Hooks& hooks();

    KyHorizontalListEntity();
    ~KyHorizontalListEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    void onGameInitialize() override { modified(); }
    void onGameRelease() override { releaseItems(); }

    virtual void drawLayout(bool selected);
    virtual void draw();
    virtual void drawItemExtra(const KyEntry& /*entry*/) {}
    virtual void notifyItemSelected(int32_t index);
    virtual void notifyItemChosen(int32_t index);

    // Selection. setSelectedIndex and centerOnItem do nothing without entries.
    void setSelectedIndex(int32_t index, bool snap);
    void centerOnItem(int32_t index, bool snap);
    void selectItemEntity(const KyHorizontalListItemEntity* item, bool snap);
    void refreshItems();
    void modified();
    void rebuildEntries();
    void releaseItems();
    std::string getItemName(int32_t index) const;
    int32_t findItemByName(const std::string& name) const;

    bool isTransitioning() const;
    bool isShown() const { return !isTransitioning(); }
    float getItemTransitionProgress() const;
    int32_t getPhase() const { return m_phase; }
    float getListDepth() const;

    // Input and frame handlers ("OnUITick", "OnUIGamePad", "OnUITouch", "OnUIDraw").
    void onUITick(float dt);
    void onUIGamePad(int32_t button, bool down);
    void onUITouch(int32_t index, int32_t phase, const KyVector2& position);
    void onUIDraw();
    void tickCinematic(float dt);

    // The scroll spring: one step of dt toward `target`.
    static void springStep(float& position, float target, float& velocity, float dt);
    // An item's size: the override when set, else its max size, else (when
    // width x height is 0) the picture's shape at the display rect's height.
    static KyVector2 itemSize(const KyVector2& maxSize, const KyVector2& sizeOverride, int32_t pictureWidth,
                              int32_t pictureHeight, float rectHeight);
    // The alpha (0..255) of an item picture at progress q (above 0.7).
    static uint8_t pictureAlpha(float q);

    // Layout helpers (local units).
    KyRect getThumbRect(int32_t index) const;
    int32_t hitTestThumb(const KyVector2& local) const;
    int32_t hitTestItem(const KyVector2& local) const;
    int32_t findNearestItem(float x) const;
    KyVector2 toLocal(const KyVector2& normalized) const;
    // The band as drawn this frame (anchored and grown), local units.
    KyRect getBandRect() const;
    // The outlined boxes of this frame (band, caps, item borders and
    // bubbles), local units; at most kMaxBoxes.
    int collectItemBoxes(KyRect* out) const;
    // The thumb band as drawn this frame and its growth p'.
    KyRect getThumbBandRect(float* growth = nullptr) const;
    // Item animation of "OnUIDraw".
    void animateItems();

    const std::vector<KyEntry>& getEntries() const { return m_entries; }
    // The entries [begin, end) that can lie within the drawn span (one and a
    // half display widths about the view); all when the layout's edges do
    // not rise from entry to entry.
    void getDrawnSpan(size_t& begin, size_t& end) const;
    int32_t getCurrentIndex() const { return m_currentIndex; }
    int32_t getChosenIndex() const { return m_chosenIndex; }
    const KyVector2& getScroll() const { return m_scroll; }
    const KyVector2& getScrollTarget() const { return m_scrollTarget; }
    float getScrollVelocity() const { return m_scrollVelocity; }
    int32_t getTouchState() const { return m_touchState; }
    const KyRect& getDisplayRect() const { return m_displayRect; }
    const KyRect& getThumbMarkerRect() const { return m_thumbMarker; }
    float getCinematicProgress() const { return m_cinematicProgress; }
    KyListTransitionComponent& getTransition() const { return *m_transition; }
    KyScriptComponent* getScript() const { return m_script; }
    KyOverviewEntity* getOverview() const;

private:
    void selectDefaultItem();
    void collectItems();
    KyJsonContainer* rememberedDocument() const;
    void fireNav(const char* output);
    void drawItems(const KyUIDrawParams& params);
    void drawThumbs(const KyUIDrawParams& params);
    void drawItemText(const KyUIDrawParams& params, const std::string& text, const std::string& font,
                      const KyRect& itemRect, const KyRect& rect, const KyTextLayoutOptions& options);
    void drawBoxes(const KyUIDrawParams& params, float depth, KyTexture* inside, KyTexture* outside,
                   const KyColor& border, const KyColor& fill, float thickness, const KyRect* boxes, int count);
    int32_t clampIndex(int32_t index) const;
    bool inDrawnSpan(const KyEntry& e) const;
    void clearEntries();

    // Properties.
    std::string m_dataName;
    int32_t m_dataMethod = kSession;
    bool m_disabled = false;
    KyRect m_displayRect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_interItemSpace = 100.0f;
    KyVector2 m_itemBorderWidth{0.0f, 0.0f};
    KyVector2 m_itemBorderBubbleSize{10.0f, 10.0f};
    float m_backgroundLineWidth = 8.0f;
    std::string m_cornersInsideName, m_cornersOutsideName;
    KyAssetProperty<KyTextureAsset>* m_cornersInside = nullptr;
    KyAssetProperty<KyTextureAsset>* m_cornersOutside = nullptr;
    KyColor m_cornersColor{255, 255, 255, 255};
    float m_cornersThickness = 8.0f;
    KyColor m_fillColor{0, 0, 0, 0};
    float m_dragDistance = 10.0f;
    bool m_fastTransitions = false;
    bool m_playNavSfx = true;
    bool m_thumbListEnabled = false;
    std::string m_thumbCornersInsideName, m_thumbCornersOutsideName;
    KyAssetProperty<KyTextureAsset>* m_thumbCornersInside = nullptr;
    KyAssetProperty<KyTextureAsset>* m_thumbCornersOutside = nullptr;
    KyColor m_thumbCornersColor{255, 255, 255, 255};
    float m_thumbCornersThickness = 8.0f;
    KyColor m_thumbFillColor{0, 0, 0, 0};
    std::string m_thumbSelectionName;
    KyAssetProperty<KyTextureAsset>* m_thumbSelection = nullptr;
    KyRect m_thumbSelectionRect{0.0f, 0.0f, 60.0f, 60.0f};
    KyRect m_thumbSize{0.0f, 0.0f, 40.0f, 40.0f};
    float m_thumbSpacing = 20.0f;
    float m_thumbListOffset = 50.0f;
    float m_thumbListHeight = 75.0f;
    KyColor m_thumbSelectedColor{255, 255, 255, 255};
    KyColor m_thumbUnselectedColor{255, 255, 255, 128};

    // State.
    std::vector<KyEntry> m_entries;
    std::vector<KyHorizontalListItemData> m_items;
    // The entries that carry an item entity, in order.
    std::vector<size_t> m_itemEntityEntries;
    // True when every entry's left and right edges lie at or past the one's
    // before: the drawn span is then found by search.
    bool m_layoutRises = true;
    // True once the shown list has set every entry to its target.
    bool m_settled = false;
    int32_t m_currentIndex = 0;
    int32_t m_chosenIndex = -1;
    KyVector2 m_scroll{0.0f, 0.0f};
    KyVector2 m_scrollTarget{0.0f, 0.0f};
    float m_scrollVelocity = 10.0f;
    KyVector2 m_scrollAtTouchDown{0.0f, 0.0f};
    KyRect m_thumbMarker{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_thumbMarkerTarget{0.0f, 0.0f, 0.0f, 0.0f};
    float m_thumbMarkerVelocity = 10.0f;
    int32_t m_touchState = kIdle;
    int32_t m_previousTouchState = kIdle;
    KyVector2 m_touchPosition{0.0f, 0.0f};
    KyVector2 m_touchDownPosition{0.0f, 0.0f};
    int32_t m_phase = 0;
    bool m_firstShown = false;
    float m_cinematicProgress = 0.0f;
    float m_lastCinematicTime = 0.0f;
    KyVector2 m_sizeOverride{0.0f, 0.0f};
    int32_t m_initialIndex = -1;
    bool m_tickRegistered = false;

    KyScriptComponent* m_script = nullptr;
    KyScriptRef* m_overviewRef = nullptr;
    KyListTransitionComponent* m_transition = nullptr;
    KyUICinematicIF* m_cinematic = nullptr;
    KyUIAnchor m_bandAnchor;
};

#pragma once
// A vertical page of texts, pictures and gaps inside a rectangle of a UI
// screen: credits, help pages. The content is the entry of "PageLayoutDB"
// named by "Page Layout", read when the project finishes loading. The page
// can roll by itself at "Scroll Speed" (authoring pixels a second, on the
// tick manager's real frame step, so pause and slow motion do not change
// it), be dragged with touch 0 (the shown position follows the target with
// a critically damped lag, a released drag flings on and decays), and fires
// "OnReachedEnd" once when its last element has left the top of the
// rectangle. It then stays until "ResetScroll".
//
// Positions run from 0 (the content's top just below the rectangle) to the
// maximum scroll (content height plus the rectangle's height). Unlike the
// other UI entities the page ignores its transform's scale. Plugs: "Show",
// "Hide", "StartScroll", "StopScroll", "ResetScroll"; output
// "OnReachedEnd". Main thread only.
#include "KyEntity.h"
#include "KyRect.h"
#include "KyUIAnchor.h"
#include "KyUIPageLayout.h"
#include "KyVector2.h"

#include <string>

class KyDBEntryProperty;
class KyJsonContainer;
class KyParams;
class KyScriptComponent;

class KyUIPageLayoutEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIPageLayoutEntity();
    ~KyUIPageLayoutEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override { rebuild(); }
    void onPostLoad() override;

    // Reads the entry again and measures the content.
    void rebuild();
    // The same from a given entry object.
    void rebuild(const KyJsonContainer& entry);
    void onUITick(const KyParams& params);
    void onUITouch(const KyParams& params);
    void onUIDraw(const KyParams& params);
    // The editor's view: the rectangle's outline when selected, then the
    // page at full alpha whether visible or not.
    void drawLayout(bool selected);
    // Queues the page at alpha `alpha`; returns the number of elements drawn.
    int32_t drawPage(float alpha);

    // In authoring pixels.
    float getMaxScroll() const;
    // The page rectangle R and the range rectangle S (no position), both
    // normalised and anchored.
    KyRect getPageRect() const;
    KyRect getRangeRect() const;
    // The vertical offset of the content's top from R's top, normalised.
    float getDrawOffset() const;

    KyScriptComponent* getScript() const { return m_script; }
    const KyUIPageLayout& getLayout() const { return m_layout; }
    float getContentHeight() const { return m_contentHeight; }
    bool isScrolling() const { return m_scrolling; }
    bool hasReachedEnd() const { return m_reachedEnd; }
    bool isDragging() const { return m_dragging; }
    float getDisplayedPosition() const { return m_displayed; }
    float getTargetPosition() const { return m_target; }
    float getFlingVelocity() const { return m_flingVelocity; }

private:
    void resetScroll();

    KyScriptComponent* m_script;
    bool m_visible = true;
    float m_x = 0.0f, m_y = 0.0f, m_width = 100.0f, m_height = 100.0f;
    KyUIAnchor m_anchor;
    std::string m_pageLayout;
    KyDBEntryProperty* m_pageLayoutProperty = nullptr;
    bool m_scrollAtStart = false;
    float m_scrollSpeed = 20.0f;
    float m_scrollLag = 0.1f;
    float m_residualDamping = 0.99f;
    bool m_touchable = true;
    bool m_scrollingEnabled = true;

    KyUIPageLayout m_layout;
    float m_contentHeight = 0.0f;
    bool m_scrolling = false;
    bool m_reachedEnd = false;
    bool m_dragging = false;
    KyVector2 m_touchStart{0.0f, 0.0f};
    float m_targetAtTouchStart = 0.0f;
    float m_displayed = 0.0f;
    float m_target = 0.0f;
    float m_smoothingVelocity = 0.0f;
    float m_flingVelocity = 0.0f;
};

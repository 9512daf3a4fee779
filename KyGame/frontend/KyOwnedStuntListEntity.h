#pragma once
// The list of the stunt groups the player owns, each with its boost and its
// gesture chains. Ahead of a race (a local human boat in play) it lists the
// owned groups, the latest in table order first, unless that boat owns all
// stunts; in the front end it lists every group in table order. No pages,
// locks or costs. Main thread only.
#include "KyStuntChainPainter.h"
#include "KyVListEntity.h"

#include <deque>

class KyOwnedStuntListEntity final : public KyVListEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyOwnedStuntListEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    int32_t getItemCount() override { return int32_t(m_names.size()); }
    void getItemText(int32_t index, std::string& out) override;
    void getItemImage(int32_t, std::string&) override {}
    bool isItemLocked(int32_t) override { return false; }
    void getItemLockedText(int32_t, std::string&) override {}
    void onSelectionChanged(int32_t index) override;
    void onItemPressed(int32_t index) override;
    void drawItem(int32_t index, const KyVector2& origin, float alpha) override;
    void drawLayout(bool selected) override;

    const std::deque<std::string>& getNames() const { return m_names; }
    const KyStuntChainPainter& getPainter() const { return m_painter; }

private:
    std::deque<std::string> m_names;
    KyStuntChainPainter m_painter;
    KyUIImageProperty m_background;
    KyRect m_backgroundRect{0.0f, 0.0f, 0.0f, 0.0f};
};

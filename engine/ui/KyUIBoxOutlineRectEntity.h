#pragma once
// One rectangle ("Rect", authoring pixels relative to this entity) of the
// box outline above it, which collects and draws it; on its own it draws
// nothing but its outline in the editor's view while selected.
#include "KyEntity.h"
#include "KyRect.h"

class KyUIBoxOutlineRectEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIBoxOutlineRectEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void drawLayout(bool selected);
    // The rectangle in normalised UI space, not anchored.
    KyRect getNormalizedRect() const;

private:
    KyRect m_rect{0.0f, 0.0f, 0.0f, 0.0f};
};

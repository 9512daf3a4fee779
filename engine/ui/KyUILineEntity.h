#pragma once
// A straight UI line from "Point 0" to "Point 1" (authoring pixels relative
// to the entity, each point anchored) in "Color". It has no visibility
// switch and draws on "OnUIDraw".
#include "KyColor.h"
#include "KyEntity.h"
#include "KyUIAnchor.h"
#include "KyVector2.h"

class KyUILineEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUILineEntity();

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void draw();
    // Both ends in normalised UI space, anchored.
    void getDrawPoints(KyVector2& a, KyVector2& b) const;

private:
    KyVector2 m_point0{0.0f, 0.0f};
    KyVector2 m_point1{0.0f, 0.0f};
    KyColor m_color{255, 255, 255, 255};
    KyUIAnchor m_anchor;
};

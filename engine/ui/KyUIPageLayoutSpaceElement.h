#pragma once
// A gap of "Amount" authoring pixels between the elements of a page.
#include "KyUIPageLayoutElement.h"

class KyUIPageLayoutSpaceElement final : public KyUIPageLayoutElement {
public:
    explicit KyUIPageLayoutSpaceElement(const KyJsonContainer& element);

    float measureHeight(float, const KyVector2& invAuthoringSize) override { return m_amount * invAuthoringSize.y; }
    void draw(float, const KyRect&, float, float, const KyVector2&) override {}

private:
    float m_amount = 0.0f;
};

#include "KyUIPageLayout.h"

#include "KyJsonContainer.h"
#include "KyUIPageLayoutElement.h"

void KyUIPageLayout::clear() {
    for (KyUIPageLayoutElement* e : m_elements) delete e;
    m_elements.clear();
}

void KyUIPageLayout::load(const KyJsonContainer& entry) {
    clear();
    const KyJsonContainer& elements = entry["Elements"];
    if (elements.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < elements.size(); ++i)
        if (KyUIPageLayoutElement* e = KyUIPageLayoutElement::create(elements[i])) m_elements.push_back(e);
}

float KyUIPageLayout::measureHeight(float width, const KyVector2& inv) {
    float height = 0.0f;
    for (KyUIPageLayoutElement* e : m_elements) height += e->measureHeight(width, inv);
    return height;
}

int32_t KyUIPageLayout::draw(float depth, const KyRect& rect, float offset, float alpha, const KyVector2& inv) {
    int32_t drawn = 0;
    float y = rect.y + offset;
    for (KyUIPageLayoutElement* e : m_elements) {
        if (!(y <= rect.y + rect.height)) break;
        const float h = e->measureHeight(rect.width, inv);
        if (rect.y <= y + h) {
            e->draw(depth, rect, y - rect.y, alpha, inv);
            ++drawn;
        }
        y += h;
    }
    return drawn;
}

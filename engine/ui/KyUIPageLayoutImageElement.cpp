/*
 * Draws one picture of a page and reports the height it takes up there. The constructor picks the
 * alignment and takes a texture asset, which the destructor hands back. measureHeight and
 * getImageDraw both turn the texture's pixels into normalised units with the inverse authoring
 * size, so the room measured and the picture drawn agree. draw queues only what getImageDraw has
 * cut to the rectangle.
 */
#include "KyUIPageLayoutImageElement.h"

#include "KyAssetFactory.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>

KyUIPageLayoutImageElement::KyUIPageLayoutImageElement(const KyJsonContainer& element) {
    std::string name, align;
    element["Texture"].getValue(name);
    element["Align"].getValue(align);
    if (align == "Right")
        m_align = kRight;
    else if (align == "Center")
        m_align = kCenter;
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (factory && !name.empty() && factory->doesAssetExist<KyTextureAsset>(name.c_str()))
        m_asset = factory->createAsset<KyTextureAsset>(name.c_str());
}

KyUIPageLayoutImageElement::~KyUIPageLayoutImageElement() {
    // Copying is deleted in the header, so one asset taken is released once. The factory may
    // already be gone at shutdown.
    if (KyAssetFactory* factory = KyAssetFactory::instance(); factory && m_asset) factory->releaseAsset(m_asset);
}

KyTexture* KyUIPageLayoutImageElement::getTexture() const { return m_asset ? m_asset->getTexture() : nullptr; }

float KyUIPageLayoutImageElement::measureHeight(float, const KyVector2& inv) {
    const KyTexture* texture = getTexture();
    return texture ? float(texture->getHeight()) * inv.y : 0.0f;
}

bool KyUIPageLayoutImageElement::getImageDraw(const KyRect& r, float topOffset, float alpha, const KyVector2& inv,
                                              KyImageDraw& out) const {
    const KyTexture* texture = getTexture();
    if (!texture) return false;
    const float w = float(texture->getWidth()) * inv.x, h = float(texture->getHeight()) * inv.y;
    // The negated tests also turn away NaN, and they keep zero out of the divisions by w and h
    // below.
    if (!(w > 0.0f) || !(h > 0.0f)) return false;
    const float y = r.y + topOffset;
    float x = r.x;
    if (m_align == kRight)
        x = r.x + r.width - w;
    else if (m_align == kCenter)
        x = r.x + r.width * 0.5f - w * 0.5f;
    const float dx = std::max(r.x, x), dy = std::max(r.y, y);
    const float dw = std::min(r.x + r.width, x + w) - dx, dh = std::min(r.y + r.height, y + h) - dy;
    if (!(dw > 0.0f) || !(dh > 0.0f)) return false;
    out.dest = KyRect(dx, dy, dw, dh);
    // With r.y 0.1, a picture at y 0.05 of height 0.2 loses its top 0.05: dh is 0.15, so the
    // source starts at 0.25 and spans 0.75.
    out.source = KyRect(x < r.x ? 1.0f - dw / w : 0.0f, y < r.y ? 1.0f - dh / h : 0.0f, dw / w, dh / h);
    // An alpha of 0.5 gives 127.5, rounded to 128. NaN passes through clamp and has no defined
    // conversion to an integer, hence the test below.
    const float a = std::round(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    out.color = KyColor(255, 255, 255, uint8_t(std::isnan(a) ? 0.0f : a));
    return true;
}

void KyUIPageLayoutImageElement::draw(float depth, const KyRect& rect, float topOffset, float alpha,
                                      const KyVector2& inv) {
    KyGfxUtil* util = KyGfxUtil::instance();
    KyImageDraw d;
    if (!util || !getImageDraw(rect, topOffset, alpha, inv, d)) return;
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawTexture2d(depth, getTexture(), d.color, d.dest, d.source,
                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
}

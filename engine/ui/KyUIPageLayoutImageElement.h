#pragma once
// A picture of a page: the texture asset "Texture" (kept only when such an
// asset exists) at its size in pixels, counted as authoring pixels, placed
// by "Align" ("Right", "Center", else left) and cut to the page's rectangle
// together with its source rectangle. Without a texture it has no height
// and draws nothing.
#include "KyColor.h"
#include "KyUIPageLayoutElement.h"

#include <string>

class KyTexture;
class KyTextureAsset;

class KyUIPageLayoutImageElement final : public KyUIPageLayoutElement {
public:
    enum Align : int32_t { kLeft = 0, kRight = 1, kCenter = 2 };

    // What draw queues: destination and source rectangles and the colour.
    struct KyImageDraw {
        KyRect dest;
        KyRect source;
        KyColor color;
    };

    explicit KyUIPageLayoutImageElement(const KyJsonContainer& element);
    ~KyUIPageLayoutImageElement() override;
    KyUIPageLayoutImageElement(const KyUIPageLayoutImageElement&) = delete;
    KyUIPageLayoutImageElement& operator=(const KyUIPageLayoutImageElement&) = delete;

    float measureHeight(float width, const KyVector2& invAuthoringSize) override;
    void draw(float depth, const KyRect& rect, float topOffset, float alpha,
              const KyVector2& invAuthoringSize) override;

    // The draw for the page rectangle; false without a texture or when
    // nothing of the picture lies inside the rectangle.
    bool getImageDraw(const KyRect& rect, float topOffset, float alpha, const KyVector2& invAuthoringSize,
                      KyImageDraw& out) const;
    KyTexture* getTexture() const;

private:
    KyTextureAsset* m_asset = nullptr;
    Align m_align = kLeft;
};

#pragma once
// The background of a settings widget: "Frame Image", and "Selected Frame
// Image" in its place while the widget holds the UI focus under pad or
// keyboard control, tinted with the game's highlight colour. An empty slot
// draws no frame (the plain one is no fallback for the selected one). Main
// thread only.
#include "KyColor.h"
#include "KyUIImageProperty.h"

class KyEntity;
class KyProperties;

class KyWidgetFrame {
public:
    struct Choice {
        const KyUIImageProperty* image = nullptr;  // null: no frame
        KyColor color{255, 255, 255, 255};
    };

    // "Frame Image" then "Selected Frame Image".
    void addProperties(KyProperties& properties);
    // The frame `widget` draws at `alpha` over the base colour `base`.
    Choice choose(const KyEntity* widget, float alpha, const KyColor& base) const;

    const KyUIImageProperty& getFrameImage() const { return m_frameImage; }
    const KyUIImageProperty& getSelectedFrameImage() const { return m_selectedFrameImage; }

private:
    KyUIImageProperty m_frameImage;
    KyUIImageProperty m_selectedFrameImage;
};

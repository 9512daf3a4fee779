#pragma once
// The game's menu button with an "Icon Texture" (grey while disabled;
// nothing without a texture).
#include "KyGameButtonBaseEntity.h"

class KyGameButtonEntity : public KyGameButtonBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyGameButtonEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void drawIcon(float depth, const KyColor& color, const KyRect& rect, const KyRect& textureRect) override;

private:
    KyUIImageProperty m_icon;
};

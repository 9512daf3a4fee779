#pragma once
// Pictures inside text and UI images by run-time choice: re-points a named
// texture asset (such as "UIMacro/SelectedTrack") to another texture, so
// every holder of that asset (a font's image glyph, a UI image) draws the new
// one. One reference per name is held until release. Main thread only.
#include "KySystemComponent.h"

#include <map>
#include <string>

class KyTexture;
class KyTextureAsset;

class KyGfxImageMacros final : public KySystemComponentT<KyGfxImageMacros> {
public:
    static constexpr const char* kComponentName = "KyGfxImageMacros";

    bool init() { return true; }
    // Gives back every held texture asset.
    void release() override;

    // The first call for a name takes the texture asset of that name (none
    // when the asset database lacks it: the name then has no effect); every
    // call shows `texture` through it.
    void setMacro(const char* name, KyTexture* texture);
    // setMacro with the texture of another texture asset, when it exists.
    void setMacroTextureAsset(const char* name, const char* textureAssetName);

    // The asset held for the name; null when none.
    KyTextureAsset* getAsset(const char* name) const;

private:
    std::map<std::string, KyTextureAsset*> m_macros;
};

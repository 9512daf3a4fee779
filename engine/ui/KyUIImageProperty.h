#pragma once
// A texture slot of a UI entity: the asset name that the property edits and
// the asset property over "KyTextureAsset" that keeps the named texture
// loaded. The property list owns the property; the slot keeps a pointer.
#include <string>

class KyProperties;
class KyTexture;
class KyTextureAsset;
template <typename T>
class KyAssetProperty;

class KyUIImageProperty {
public:
    // Creates the asset property under `name` and appends it to the list.
    void addProperty(KyProperties& properties, const char* name);

    // The loaded texture asset, or null.
    KyTextureAsset* getTextureAsset() const;
    // That asset's texture, or null.
    KyTexture* getTexture() const;
    const std::string& getAssetName() const { return m_assetName; }

private:
    std::string m_assetName;
    KyAssetProperty<KyTextureAsset>* m_property = nullptr;
};

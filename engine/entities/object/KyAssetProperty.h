#pragma once
// An asset name that keeps the named asset loaded: every change of the text
// during a load, a set or a restore releases the held asset and creates the
// newly named one. A name equal to the default at load loads nothing. T is
// an asset class of the asset system; its type name is T::kTypeRecord's
// class name.
#include "KyAssetNameProperty.h"

template <typename T>
class KyAssetProperty : public KyAssetNameProperty {
public:
    KyAssetProperty(const char* name, std::string& member)
        : KyAssetNameProperty(T::kTypeRecord.className, name, member) {}
    ~KyAssetProperty() override { releaseAsset(m_asset); }

    void onValueChanged() override {
        KyAsset* held = m_asset;
        m_asset = nullptr;
        m_asset = static_cast<T*>(replaceAsset(held));
    }

    T* getAsset() const { return m_asset; }

private:
    T* m_asset = nullptr;
};

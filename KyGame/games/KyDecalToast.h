#pragma once
// The toast of a newly earned decal: the decal's picture in
// "UIMacro/ToastImage", made by the game's drawing utilities through the
// hook below.
#include "KyHook.h"
#include "KyToast.h"

class KyTexture;

class KyDecalToast final : public KyToast {
public:
    static constexpr const char* kType = "KyDecalToast";
    // A new texture (one reference for the caller) of the decal; null when
    // the decal has no picture.
    inline static KyHook<KyTexture*(const std::string& decal)> createDecalTexture{
        "KyDecalToast.createDecalTexture"};

    explicit KyDecalToast(std::string name) : name(std::move(name)) {}
    const char* getType() const override { return kType; }
    // Nothing when the decal makes no texture.
    void onShow() override;

    std::string name;
};

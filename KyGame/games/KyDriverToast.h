#pragma once
// The toast of a newly unlocked driver: its picture "UI/ToastImages/<name>" and its
// localised name in "TOAST_DRIVER_NAME".
#include "KyToast.h"

class KyDriverToast final : public KyToast {
public:
    static constexpr const char* kType = "KyDriverToast";

    explicit KyDriverToast(std::string name) : name(std::move(name)) {}
    const char* getType() const override { return kType; }
    void onShow() override;

    std::string name;
};

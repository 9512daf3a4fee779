#pragma once
// The toast of a newly unlocked boat: its picture "UI/ToastImages/<name>" and its
// localised name in "TOAST_BOAT_NAME".
#include "KyToast.h"

class KyBoatToast final : public KyToast {
public:
    static constexpr const char* kType = "KyBoatToast";

    explicit KyBoatToast(std::string name) : name(std::move(name)) {}
    const char* getType() const override { return kType; }
    void onShow() override;

    std::string name;
};

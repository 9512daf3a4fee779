#pragma once
// The net-game manager's toast: a text given at construction on the screen
// of the toast type "KyNetGameToast".
#include "KyToast.h"

class KyNetGameToast final : public KyToast {
public:
    explicit KyNetGameToast(std::string text) : KyToast(std::move(text), std::string()) {}
    const char* getType() const override { return "KyNetGameToast"; }
};

#pragma once
// An asset-rule expression for one target: the variables "platform", "sku"
// and "language", and the functions Equals(a,b) (byte for byte) and
// Contains(a,b) (b occurs within a).
#include "KyExpression.h"

class KyAssetFilterExpression : public KyExpression {
public:
    KyAssetFilterExpression(const std::string& platform, const std::string& sku, const std::string& language);
};

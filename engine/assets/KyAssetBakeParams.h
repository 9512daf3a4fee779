#pragma once
// What a type's bake function receives: the target (platform, SKU and
// language, empty for the base data), the output bytes with a writer that
// appends to them (little-endian, never swapped) and the dependency lists the
// bake adds to. Not copyable: the writer points at this object's output.
#include "KyArray.h"
#include "KyAssetDependencies.h"
#include "KyBinaryDataWriter.h"

#include <string>

struct KyAssetBakeParams {
    KyAssetBakeParams(const std::string& platform_, const std::string& sku_, const std::string& language_)
        : platform(platform_), sku(sku_), language(language_), writer(&output) {}
    KyAssetBakeParams(const KyAssetBakeParams&) = delete;
    KyAssetBakeParams& operator=(const KyAssetBakeParams&) = delete;

    std::string platform;
    std::string sku;
    std::string language;
    KyArray<uint8_t> output;
    KyAssetDependencies dependencies;
    KyBinaryDataWriter writer;
};

#pragma once
// Project data as a fuzz input: the baked container block the package holds,
// or else JSON text. Null when the input is neither.
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline std::unique_ptr<KyFastContainerData> readFuzzProjectData(const uint8_t* data, size_t size) {
    auto block = std::make_unique<KyFastContainerData>();
    if (block->load(data, int32_t(size))) return block;
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) return nullptr;
    return std::make_unique<KyFastContainerData>(json);
}

#include "KyAssetConvertGameMode.h"

#include "KyLog.h"

#include <cstring>

const KyTypeRecord KyAssetConvertGameMode::kTypeRecord = {"KyAssetConvertGameMode", &KyAssetGameMode::kTypeRecord};

namespace {
// Bounded reads over the input.
struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool take(size_t n, std::vector<uint8_t>* out) {
        if (n > size - pos) return false;
        if (out) out->insert(out->end(), data + pos, data + pos + n);
        pos += n;
        return true;
    }
    bool string(std::vector<uint8_t>& out) {
        const void* end = pos < size ? std::memchr(data + pos, 0, size - pos) : nullptr;
        if (!end) return false;
        return take(size_t(static_cast<const uint8_t*>(end) - (data + pos)) + 1, &out);
    }
    bool u32(uint32_t& v) {
        if (size - pos < 4) return false;
        v = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
            uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return true;
    }
};

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

constexpr size_t kFrameV1 = 22;
}  // namespace

bool KyAssetConvertGameMode::convertRecording(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    if (!data || size == 0 || data[0] != 1) return false;
    Cursor in{data, size, 1};
    std::vector<uint8_t> blob;
    blob.push_back(2);
    // Header: boat, four stat levels, driver, decal, decal number.
    if (!in.string(blob) || !in.take(16, &blob) || !in.string(blob) || !in.string(blob) || !in.take(4, &blob))
        return false;
    // Six colour words, of which the last three are the colours.
    if (!in.take(12, nullptr) || !in.take(12, &blob)) return false;
    // Start position and rotation.
    if (!in.take(24, &blob)) return false;
    uint32_t frames = 0;
    if (in.size - in.pos < 1 || data[in.pos] != 1) return false;
    ++in.pos;
    if (!in.u32(frames) || frames > (in.size - in.pos) / kFrameV1) return false;
    blob.push_back(2);
    putU32(blob, frames);
    for (uint32_t f = 0; f < frames; ++f) {
        in.take(kFrameV1, &blob);
        blob.insert(blob.end(), 3, uint8_t(0));
    }
    uint32_t events = 0;
    if (!in.u32(events) || events != in.size - in.pos) return false;
    putU32(blob, events);
    in.take(events, &blob);
    out.swap(blob);
    return true;
}

bool KyAssetConvertGameMode::convertFile(const std::string& name) {
    std::vector<uint8_t> bytes, converted;
    if (!readFile(name, bytes)) {
        kyLog("AssetConvert: %s cannot be loaded\n", name.c_str());
        return false;
    }
    if (!convertRecording(bytes.data(), bytes.size(), converted)) {
        kyLog("AssetConvert: %s is not a version-1 recording\n", name.c_str());
        return false;
    }
    if (!writeFile(name, converted)) {
        kyLog("AssetConvert: %s cannot be saved\n", name.c_str());
        return false;
    }
    return true;
}

std::string KyAssetConvertGameMode::tick(float) {
    while (m_nextAsset < m_assets.size()) {
        const Entry& entry = m_assets[m_nextAsset++];
        if (entry.typeName != "KyGenericAsset") continue;
        std::string file;
        entry.info["File"].getValue(file);
        return convertFile(file) ? std::string() : std::string("Result");
    }
    return "Result";
}

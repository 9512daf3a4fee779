/*
 * Goes through the base class's asset list, upgrading in place the file behind one generic asset
 * per tick; tick() gives "Result" at the end of the list or after a failure.
 */
#include "KyAssetConvertGameMode.h"

#include "KyGhostBlob.h"
#include "KyLog.h"


const KyTypeRecord KyAssetConvertGameMode::kTypeRecord = {"KyAssetConvertGameMode", &KyAssetGameMode::kTypeRecord};

bool KyAssetConvertGameMode::convertRecording(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    return KyGhostBlob::upgrade(data, size, out);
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
    // The file is overwritten only once the whole conversion has succeeded in memory, so one that
    // fails to convert stays as it was.
    if (!writeFile(name, converted)) {
        kyLog("AssetConvert: %s cannot be saved\n", name.c_str());
        return false;
    }
    return true;
}

std::string KyAssetConvertGameMode::tick(float) {
    while (m_nextAsset < m_assets.size()) {
        // The index moves on first, so a failed entry is not tried again; other asset types are
        // skipped within the same tick.
        const Entry& entry = m_assets[m_nextAsset++];
        if (entry.typeName != "KyGenericAsset") continue;
        std::string file;
        entry.info["File"].getValue(file);
        return convertFile(file) ? std::string() : std::string("Result");
    }
    return "Result";
}

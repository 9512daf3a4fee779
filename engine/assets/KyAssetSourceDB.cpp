#include "KyAssetSourceDB.h"

#include "KyAssetDB.h"
#include "KyAssetRules.h"
#include "KyFile.h"
#include "KyJsonReader.h"

bool KyAssetSourceDB::load(const KyJsonContainer& gameInfo, const std::string& root,
                           const std::vector<std::string>& types) {
    m_data.clear();
    m_data.makeObject();
    m_assetRules = gameInfo["AssetRules"];
    KyJsonContainer list;
    KyJsonReader reader;
    if (!reader.loadFromFile(list, root + gameInfo["Package"]["Assets"].asString())) return false;
    for (const std::string& type : types) {
        if (!list.hasMember(type) || m_data.hasMember(type)) continue;
        KyJsonReader typeReader;
        if (!typeReader.loadFromFile(m_data[type], root + list[type].asString())) return false;
    }
    return true;
}

const KyJsonContainer& KyAssetSourceDB::getAssetData(const std::string& platform, const std::string& sku,
                                                     const std::string& language, const char* type,
                                                     const char* name) const {
    const KyJsonContainer& data = m_data[type][name];
    if (data.getType() != KyJsonContainer::kObject) return KyJsonContainer::null;
    return selectAssetRule(m_assetRules, platform, sku, language, data);
}

uint32_t KyAssetSourceDB::getSourceHash(const char* type, const char* name) const {
    const KyJsonContainer& data = m_data[type][name];
    return data.getType() == KyJsonContainer::kObject ? KyAssetDB::sourceHash(data) : 0;
}

bool KyAssetSourceDB::getSourcePath(const std::string& file, std::string& path) {
    if (file.empty() || file[0] == '/' || file.find('\\') != std::string::npos) return false;
    for (size_t start = 0; start <= file.size();) {
        size_t end = file.find('/', start);
        if (end == std::string::npos) end = file.size();
        if (file.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    const KyFile* files = KyFile::instance();
    path = (files ? files->getRootPath() : std::string()) + file;
    return true;
}

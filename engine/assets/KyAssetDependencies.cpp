#include "KyAssetDependencies.h"

void KyAssetDependencies::addAsset(const std::string& type, const std::string& name) {
    for (const AssetDependency& d : m_assets)
        if (d.type == type && d.name == name) return;
    m_assets.push_back({type, name, 0, 0});
}

void KyAssetDependencies::addFile(const std::string& path) {
    for (const FileDependency& d : m_files)
        if (d.path == path) return;
    m_files.push_back({path, 0});
}

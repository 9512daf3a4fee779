/*
 * Builds the work list for a content tool and reads and writes whole files below the file root.
 * enter resets the screen and hands the factory's game description to buildAssetList, which goes
 * through readJson and readFile, first for the file naming the lists and then for the list of each
 * asset type. The entries gather in m_assets in file order and are sorted last. m_assets is
 * complete only after enter has returned true.
 */
#include "KyAssetGameMode.h"

#include "KyAssetFactory.h"
#include "KyFadeManager.h"
#include "KyFile.h"
#include "KyJsonReader.h"
#include "KyLog.h"
#include "KySys.h"
#include "KyViewportManager.h"

#include <algorithm>

const KyTypeRecord KyAssetGameMode::kTypeRecord = {"KyAssetGameMode", &KyGameMode::kTypeRecord};

namespace {
// False covers both a file that cannot be read and text that the JSON reader refuses; the callers
// treat the two alike.
bool readJson(const std::string& name, KyJsonContainer& doc) {
    std::vector<uint8_t> bytes;
    if (!KyAssetGameMode::readFile(name, bytes)) return false;
    KyJsonReader reader;
    return reader.loadFromString(doc, std::string(bytes.begin(), bytes.end()));
}
}  // namespace

bool KyAssetGameMode::readFile(const std::string& name, std::vector<uint8_t>& bytes) {
    KyFile* file = KyFile::instance();
    if (!file) return false;
    KyFileHandle* handle = file->open(file->getRootPath() + name, KyFile::kModeRead);
    if (!handle) return false;
    const int32_t size = file->size(handle);
    bool ok = size >= 0;
    if (ok) {
        bytes.resize(size_t(size));
        // An empty file counts as read, without a read call. A short read fails, and bytes may
        // then hold partial data.
        ok = size == 0 || file->read(handle, bytes.data(), size) == size;
    }
    file->close(handle);
    return ok;
}

bool KyAssetGameMode::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    KyFile* file = KyFile::instance();
    if (!file) return false;
    KyFileHandle* handle = file->open(file->getRootPath() + name, KyFile::kModeWrite);
    if (!handle) return false;
    const int32_t size = int32_t(bytes.size());
    const bool ok = size == 0 || file->write(handle, bytes.data(), size) == size;
    // close stands on the left of && so that the handle is closed even after a failed write. A
    // failing close also makes the whole write fail.
    return file->close(handle) && ok;
}

bool KyAssetGameMode::enter() {
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeOut(0.0f);
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->clearLayout();
        viewports->setViewportCount(1);
    }
    if (KySys* sys = KySys::instance()) m_enterTime = sys->getTime();
    KyAssetFactory* factory = KyAssetFactory::instance();
    return factory && buildAssetList(factory->getGameDescription());
}

bool KyAssetGameMode::buildAssetList(const KyJsonContainer& gameInfo) {
    if (!gameInfo.hasMember("Package")) return false;
    const KyJsonContainer& listsName = gameInfo["Package"]["Assets"];
    KyJsonContainer lists;
    if (listsName.getType() != KyJsonContainer::kString || !readJson(listsName.asString(), lists) ||
        lists.getType() != KyJsonContainer::kObject) {
        kyLog("KyAssetGameMode: the asset lists cannot be read\n");
        return false;
    }
    for (int i = 0; i < lists.numMembers(); ++i) {
        const std::string& type = lists.getMemberKey(i);
        const KyJsonContainer& fileName = lists[type];
        KyJsonContainer list;
        if (fileName.getType() != KyJsonContainer::kString || !readJson(fileName.asString(), list)) {
            kyLog("KyAssetGameMode: the list of %s cannot be read\n", type.c_str());
            return false;
        }
        for (int j = 0; j < list.numMembers(); ++j) {
            const std::string& name = list.getMemberKey(j);
            // In a type's list the member key is the asset's name and the member's value is its
            // info.
            m_assets.push_back(Entry{type, name, list[name]});
        }
    }
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (factory)
        std::stable_sort(m_assets.begin(), m_assets.end(), [factory](const Entry& a, const Entry& b) {
            // The sort is stable, so assets of one type keep the order of their list. If type A
            // has order 2 and B has 1, A1 A2 B1 becomes B1 A1 A2.
            return factory->getTypeBakeOrder(a.typeName.c_str()) < factory->getTypeBakeOrder(b.typeName.c_str());
        });
    return true;
}

void KyAssetGameMode::exit() {
    if (KyViewportManager* viewports = KyViewportManager::instance()) viewports->clearLayout();
}

/*
 * Creates entities by type name from one list that holds both template types and class types. init
 * fills the list from template asset names and database lines, then installs the hook through
 * which a loading tree asks for its child entities. A database line carries no create function;
 * registerCreateFunction supplies it and needs the type to be listed already. A template type
 * instead loads its asset, makes the entity for the root's type through the same createEntity and
 * lets loadTemplate fill it, so creation can re-enter this code at several depths. The nesting
 * count is a plain global shared by all those depths, so templates must be created on one thread
 * at a time.
 */
#include "KyEntityFactory.h"

#include "KyTypeCounts.h"

#include "KyLog.h"

#include "KyAssetServiceIF.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyFile.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySys.h"

#include <cstdio>
#include <memory>

namespace {
// Template types may be based on template types; a chain this deep is a
// template that (through others) names itself.
constexpr int kMaxTemplateNesting = 32;
int g_templateNesting = 0;

void logLine(const char* text, const std::string& detail) {
    kyLog("%s%s\n", text, detail.c_str());
}

KyEntity* createThroughFactory(const char* typeName) {
    KyEntityFactory* factory = KyEntityFactory::instance();
    return factory ? factory->createEntity(typeName) : nullptr;
}

// The database's lines: from the asset service when it supplies the
// database, else from the JSON file under the content root. `storage` keeps
// whatever backs the returned view.
struct KyDatabaseSource {
    // Holds a reference even when the asset's content was null and the file was read instead, so
    // init releases it in both cases.
    KyAsset* asset = nullptr;
    std::unique_ptr<KyFastContainerData> fileData;
};

KyFastContainer loadDatabase(KyDatabaseSource& source) {
    if (KyAssetServiceIF* service = KyAssetServiceIF::instance()) {
        source.asset = service->createAsset(KyAssetServiceIF::kDBAssetType, KyEntityFactory::kDatabaseName, 1);
        if (source.asset) {
            const KyFastContainer content = service->getDBContent(source.asset);
            if (!content.isNull()) return content;
        }
    }
    KyFile* file = KyFile::instance();
    if (!file) return KyFastContainer::null;
    const std::string path = file->getRootPath() + KyEntityFactory::kDatabaseFile;
    if (!file->exists(path)) return KyFastContainer::null;
    KyJsonContainer json;
    KyJsonReader reader;
    if (!reader.loadFromFile(json, path)) {
        logLine("EntityFactoryDB not read: ", reader.getErrorText());
        return KyFastContainer::null;
    }
    if (json.getType() != KyJsonContainer::kArray) {
        logLine("EntityFactoryDB is not an array: ", path);
        return KyFastContainer::null;
    }
    source.fileData = std::make_unique<KyFastContainerData>(json);
    return source.fileData->getRoot();
}
}  // namespace

KyEntityFactory::KyEntityFactory() = default;

KyEntityFactory::~KyEntityFactory() {
    // The comparison leaves a hook installed by someone else in place.
    if (KyEntity::hooks().createEntity == &createThroughFactory) KyEntity::hooks().createEntity = nullptr;
}

bool KyEntityFactory::init() {
    if (m_types.capacity() < size_t(kReservedTypes)) m_types.reserve(size_t(kReservedTypes));
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    if (service) {
        std::vector<std::string> names;
        service->getAssetNames(KyAssetServiceIF::kTemplateAssetType, names);
        for (const std::string& name : names) addTemplateType(name);
    }
    KyDatabaseSource source;
    addDatabaseLines(loadDatabase(source));
    // Released only after addDatabaseLines has copied the names and categories into strings,
    // because the lines are a view of this asset's data.
    if (source.asset && service) service->releaseAsset(source.asset);
    KyEntity::hooks().createEntity = &createThroughFactory;
    return true;
}

// Detaches the hook only; the type list and its index stay filled.
void KyEntityFactory::release() {
    if (KyEntity::hooks().createEntity == &createThroughFactory) KyEntity::hooks().createEntity = nullptr;
}

void KyEntityFactory::addEntry(KyTypeEntry entry) {
    m_types.push_back(std::move(entry));
    const KyTypeEntry& e = m_types.back();
    // The index keeps positions, which stay valid when the vector grows and moves its entries. A
    // name added twice leaves both entries in the list, and lookups reach the later one; as init
    // adds templates first, a database line wins over a template of the same name.
    if (!e.name.empty()) m_index[hashFnv32(e.name.c_str())] = int32_t(m_types.size() - 1);
}

void KyEntityFactory::addTemplateType(const std::string& assetName) {
    KyTypeEntry entry;
    entry.name = "#" + assetName;
    // "props/lamps/desk" gives the name "#props/lamps/desk", the category "Templates/props/lamps"
    // and the display name "desk"; a name without a slash goes straight under "Templates".
    const size_t slash = assetName.rfind('/');
    entry.category = slash == std::string::npos ? "Templates" : "Templates/" + assetName.substr(0, slash);
    entry.displayName = slash == std::string::npos ? assetName : assetName.substr(slash + 1);
    entry.create = &KyEntityFactory::createTemplateEntity;
    addEntry(std::move(entry));
}

// Order matters, as a "Path" line sets the category for the lines after it. "Path|Lights" then
// "KyLamp|Desk lamp" lists KyLamp under Lights, shown as "Desk lamp"; a line without a bar is
// shown by its type name.
void KyEntityFactory::addDatabaseLines(const KyFastContainer& lines) {
    std::string category;
    const int count = lines.size();
    for (int i = 0; i < count; ++i) {
        const std::string line = lines[i].asCString();
        const size_t bar = line.find('|');
        const std::string head = line.substr(0, bar);
        const std::string tail = bar == std::string::npos ? std::string() : line.substr(bar + 1);
        if (head == "Path") {
            category = tail;
            continue;
        }
        KyTypeEntry entry;
        entry.name = head;
        entry.category = category;
        entry.displayName = tail.empty() ? head : tail;
        addEntry(std::move(entry));
    }
}

// The pointer goes into m_types, so it holds only until the next entry is added.
const KyEntityFactory::KyTypeEntry* KyEntityFactory::findType(const char* typeName) const {
    if (!typeName) return nullptr;
    auto it = m_index.find(hashFnv32(typeName));
    return it == m_index.end() ? nullptr : &m_types[size_t(it->second)];
}

void KyEntityFactory::registerCreateFunction(const char* typeName, CreateFunction create) {
    if (!typeName) return;
    auto it = m_index.find(hashFnv32(typeName));
    // A name not yet listed is ignored, and adding the same name again later puts a new entry in
    // front of this one for lookups.
    if (it != m_index.end()) m_types[size_t(it->second)].create = create;
}

KyEntity* KyEntityFactory::createEntity(const char* typeName) {
    const KyTypeEntry* entry = findType(typeName);
    if (!entry || !entry->create) return nullptr;
    KyEntity* entity = entry->create(typeName);
    // A template instance is counted by its root's type, which the template's
    // create function makes through this same call.
    if (entity && typeName[0] != '#' && KyTypeCounts::isEnabled()) {
        KyTypeCounts::count("entity", typeName);
        for (const KyComponent* component : entity->getComponents())
            KyTypeCounts::count("component", component->getClassName());
    }
    return entity;
}

KyEntity* KyEntityFactory::createTemplateEntity(const char* typeName) {
    KyAssetServiceIF* service = KyAssetServiceIF::instance();
    KyEntityFactory* factory = instance();
    if (!service || !factory || !typeName || typeName[0] != '#') return nullptr;
    // Calls that enter at counts 0 to 31 go on; the next one inside them is refused. Along a chain
    // of root types that null travels back out, each level releasing its asset.
    if (g_templateNesting >= kMaxTemplateNesting) {
        logLine("Template nesting too deep at ", typeName);
        return nullptr;
    }
    KyAsset* asset = service->createAsset(KyAssetServiceIF::kTemplateAssetType, typeName + 1, 0);
    if (!asset) return nullptr;
    const KyFastContainer type = service->getTemplateRoot(asset)["type"];
    // The nesting counts both the root type (a template based on another)
    // and the template's own children (instances of templates inside it).
    ++g_templateNesting;
    KyEntity* entity = factory->createEntity(type.getType() == KyJsonContainer::kString ? type.asCString() : "");
    if (!entity) {
        --g_templateNesting;
        // Nothing will own the asset: give its reference back.
        service->releaseAsset(asset);
        return nullptr;
    }
    // Hands over the asset reference, so it is not released here. The count stays raised during
    // the call because the template's children may come back through the hook.
    entity->loadTemplate(asset);
    --g_templateNesting;
    return entity;
}

#pragma once
// Creates entities by type name. The known names are data: the
// "EntityFactoryDB" database lists them, one line per type ("Path|Category"
// lines set the category of the lines after them; "Type|Display Name" or
// "Type"), and every template asset adds the type "#" + its asset name.
// Code attaches a create function to each listed name it implements, so a
// type is creatable only when it is both listed and registered. Names are
// looked up by their 32-bit FNV-1a hash; a name listed twice resolves to
// the later entry. While initialised the factory is the entity model's
// createEntity hook. Main thread only.
#include "KyEntity.h"
#include "KySystemComponent.h"
#include "KyTypeRegistry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class KyFastContainer;

class KyEntityFactory final : public KySystemComponentT<KyEntityFactory> {
public:
    static constexpr const char* kComponentName = "KyEntityFactory";
    static constexpr const char* kDatabaseName = "EntityFactoryDB";
    // Where the database is read from when no asset service supplies it,
    // relative to the file service's root.
    static constexpr const char* kDatabaseFile = "Data/DBs/EntityFactoryDB.json";
    static constexpr int32_t kReservedTypes = 1024;

    // Returns a new entity holding one reference for the caller, or null.
    using CreateFunction = KyTypeRegistry::EntityCreateFn;

    struct KyTypeEntry {
        std::string name;
        std::string category;
        std::string displayName;
        CreateFunction create = nullptr;
    };

    KyEntityFactory();
    ~KyEntityFactory() override;

    // Template types first, then the database lines; true also when the
    // database is missing.
    bool init();
    void release() override;

    // Attaches `create` to the listed type of that name (replacing an
    // earlier one); a name that is not listed is ignored.
    void registerCreateFunction(const char* typeName, CreateFunction create);
    // Registers T under its class name.
    template <typename T>
    void registerType() {
        registerCreateFunction(T::kTypeRecord.className, [](const char*) -> KyEntity* { return new T(); });
    }

    // Null for an unknown name or a type without create function.
    KyEntity* createEntity(const char* typeName);
    template <typename T>
    T* createEntity() {
        KyEntity* e = createEntity(T::kTypeRecord.className);
        if (e && !e->isA<T>()) {
            e->removeRef();
            return nullptr;
        }
        return static_cast<T*>(e);
    }
    // The create function of every template type: "#" + asset name.
    static KyEntity* createTemplateEntity(const char* typeName);

    // Appends the types of database lines (an array of strings) in order.
    void addDatabaseLines(const KyFastContainer& lines);
    // Appends "#" + asset name in "Templates[/folder]" named after the last
    // part of the asset name.
    void addTemplateType(const std::string& assetName);

    const std::vector<KyTypeEntry>& getTypes() const { return m_types; }
    // The entry a creation of this name would use; null when none.
    const KyTypeEntry* findType(const char* typeName) const;

private:
    void addEntry(KyTypeEntry entry);

    std::vector<KyTypeEntry> m_types;
    std::unordered_map<uint32_t, int32_t> m_index;
};

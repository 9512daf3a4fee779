#pragma once
// What the object model asks of the asset system, which sits above it: the
// asset factory installs itself here at its init and removes itself at its
// release. Without a service no asset is created, no choices are offered and
// template data reads as null. Assets are KyRefObj-derived objects of the
// asset system; this layer only passes their pointers back.
#include "KyFastContainer.h"
#include "KyHook.h"

#include <cstdint>
#include <string>
#include <vector>

class KyAsset;

class KyAssetServiceIF {
public:
    static constexpr const char* kDBAssetType = "KyDBAsset";
    static constexpr const char* kSpreadsheetAssetType = "KySpreadsheetAsset";
    static constexpr const char* kTemplateAssetType = "KyTemplateAsset";
    static constexpr const char* kAudioStreamAssetType = "KyAudioStreamAsset";

    virtual ~KyAssetServiceIF() = default;

    // The asset with one reference added for the caller, shared when already
    // loaded; null when the database lists no such asset.
    virtual KyAsset* createAsset(const char* typeName, const char* name, uint32_t flags) = 0;
    // Drops one reference taken by createAsset; null does nothing.
    virtual void releaseAsset(KyAsset* asset) = 0;
    // True when the database lists the asset; nothing is loaded.
    virtual bool doesAssetExist(const char* typeName, const char* name) = 0;
    // Every asset name of the type in database order (empty for none).
    virtual void getAssetNames(const char* typeName, std::vector<std::string>& names) = 0;
    // The asset's own name ("Props/Barrel").
    virtual std::string getAssetName(const KyAsset* asset) = 0;

    // A template asset's "RootEntity" object {"type", "data"}; null for none.
    virtual KyFastContainer getTemplateRoot(const KyAsset* templateAsset) = 0;
    // A database asset's member names, sorted; 0 / null out of range.
    virtual int32_t getDBEntryCount(const KyAsset* db) = 0;
    virtual const char* getDBEntryName(const KyAsset* db, int32_t index) = 0;
    // A database asset's whole content (the entity factory's list is an
    // array of strings); null when the service cannot give it.
    virtual KyFastContainer getDBContent(const KyAsset* /*db*/) { return KyFastContainer::null; }
    // A spreadsheet asset's rows (an array of rows of cells, row 0 the
    // column names); null when the sheet holds no rows array.
    virtual KyFastContainer getSpreadsheetRows(const KyAsset* sheet) = 0;

    // The bytes of an asset that holds a file as it is (the audio stream
    // asset); false for other assets. They live as long as the asset.
    virtual bool getAssetBytes(const KyAsset* /*asset*/, const uint8_t*& /*data*/, uint32_t& /*size*/) {
        return false;
    }

    // The asset factory's metadata container (the game description's
    // "MetaData", "AssetRules", ...); null when there is none. The block
    // lives as long as the asset factory.
    virtual KyFastContainer getMetaData() { return KyFastContainer::null; }
    // True when the asset rule of that name holds for the running program;
    // false for an unknown or empty name.
    virtual bool testAssetRule(const char* /*ruleName*/) { return false; }

    // The installed service (the asset factory installs itself while it runs);
    // null without one, which callers take as "no assets", so this stays silent.
    static KyAssetServiceIF* instance() { return s_instance.peek(); }
    static void setInstance(KyAssetServiceIF* service) { s_instance = service; }

private:
    inline static KyHook<KyAssetServiceIF*> s_instance{"KyAssetServiceIF.instance"};
};

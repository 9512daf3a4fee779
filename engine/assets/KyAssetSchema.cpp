/*
 * Builds the editing description of an asset type by appending one entry per call to the schema's
 * "Properties" array. The typed writers go through a common helper that writes type and name
 * first, then add their own members. Choice lists come from the caller or, for assets, from the
 * running factory. The material writer instead reads a model scene file, collects the material
 * names in it and adds an asset entry for each name not yet present.
 */
#include "KyAssetSchema.h"

#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <utility>
#include <vector>

namespace {

KyJsonContainer& addEntry(KyJsonContainer& schema, const char* type, const char* name) {
    KyJsonContainer& properties = schema["Properties"];
    // Only a member that is not yet an array is reset, so the entries of earlier writers stay and
    // new ones follow them.
    if (properties.getType() != KyJsonContainer::kArray) properties.makeArray();
    KyJsonContainer& entry = properties.append();
    entry["Type"].putValue(type);
    entry["Name"].putValue(name ? name : "");
    return entry;
}

void putText(KyJsonContainer& c, const char* text) { c.putValue(text ? text : ""); }

void putChoices(KyJsonContainer& entry, const std::vector<std::string>& choices) {
    // Returning before entry["Choices"] is touched matters, since indexing a writable container is
    // how members are created here.
    if (choices.empty()) return;
    KyJsonContainer& list = entry["Choices"];
    list.makeArray();
    for (const std::string& choice : choices) list.append().putValue(choice);
}

// Default first, then the tool tip: the member order every typed entry uses.
template <typename T>
void addValueEntry(KyJsonContainer& schema, const char* type, const char* name, const T& def, const char* toolTip) {
    // The type of def decides how "Default" is stored, so callers must pass the value in the type
    // that the entry's "Type" text names.
    KyJsonContainer& entry = addEntry(schema, type, name);
    KyDataUtil::putValue(entry["Default"], def);
    putText(entry["ToolTip"], toolTip);
}

}  // namespace

void setSchemaDefaultPath(KyJsonContainer& schema, const char* folder) { putText(schema["DefaultPath"], folder); }

void addSchemaAssetProperty(KyJsonContainer& schema, const char* name, const char* assetType, const char* def,
                            const char* toolTip) {
    KyJsonContainer& entry = addEntry(schema, "Asset", name);
    putText(entry["Default"], def);
    putText(entry["ToolTip"], toolTip);
    // Without a running factory or an asset type the entry is still written, just without choices.
    const KyAssetFactory* factory = KyAssetFactory::instance();
    if (factory && assetType) putChoices(entry, factory->getAssetNames(assetType));
}

void addSchemaBoolProperty(KyJsonContainer& schema, const char* name, bool def, const char* toolTip) {
    addValueEntry(schema, "Bool", name, def, toolTip);
}

void addSchemaColorProperty(KyJsonContainer& schema, const char* name, const KyColor& def, const char* toolTip) {
    addValueEntry(schema, "Color", name, def, toolTip);
}

void addSchemaEnumProperty(KyJsonContainer& schema, const char* name, const KyJsonContainer& choices, const char* def,
                           const char* toolTip) {
    // An object gives its keys and ignores its values: {"Low": 0, "High": 1} offers Low and High.
    std::vector<std::string> names;
    if (choices.getType() == KyJsonContainer::kArray)
        for (int i = 0; i < choices.size(); ++i) names.push_back(choices[i].asString());
    else if (choices.getType() == KyJsonContainer::kObject)
        for (int i = 0; i < choices.numMembers(); ++i) names.push_back(choices.getMemberKey(i));
    KyJsonContainer& entry = addEntry(schema, "Enum", name);
    putText(entry["Default"], def);
    putText(entry["ToolTip"], toolTip);
    putChoices(entry, names);
}

void addSchemaEnumPropertyList(KyJsonContainer& schema, const char* name, const char* const* choices, const char* def,
                               const char* toolTip) {
    KyJsonContainer list;
    list.makeArray();
    // A null list ends the loop at once, like a list holding only its terminator; the array stays
    // empty and the entry gets no choices.
    for (const char* const* c = choices; c && *c; ++c) list.append().putValue(*c);
    addSchemaEnumProperty(schema, name, list, def, toolTip);
}

void addSchemaFileProperty(KyJsonContainer& schema, const char* name, const char* extension, const char* folder,
                           const char* toolTip) {
    KyJsonContainer& entry = addEntry(schema, "File", name);
    putText(entry["Extension"], extension);
    putText(entry["DefaultPath"], folder);
    putText(entry["ToolTip"], toolTip);
}

void addSchemaFloatProperty(KyJsonContainer& schema, const char* name, float def, const char* toolTip) {
    addValueEntry(schema, "Float", name, def, toolTip);
}

void addSchemaStringProperty(KyJsonContainer& schema, const char* name, const char* def, const char* toolTip) {
    // Null becomes an empty text before the std::string is built, because constructing one from a
    // null pointer is undefined.
    addValueEntry(schema, "String", name, std::string(def ? def : ""), toolTip);
}

void addSchemaVector2Property(KyJsonContainer& schema, const char* name, const KyVector2& def, const char* toolTip) {
    addValueEntry(schema, "Vector2", name, def, toolTip);
}

void addSchemaVector3Property(KyJsonContainer& schema, const char* name, const KyVector3& def, const char* toolTip) {
    addValueEntry(schema, "Vector3", name, def, toolTip);
}

void getSceneMaterialNames(const KyJsonContainer& scene, std::set<std::string>& names) {
    const KyJsonContainer& meshes = scene["Meshes"];
    for (int m = 0; m < meshes.size(); ++m) {
        const KyJsonContainer& parts = meshes[m]["Parts"];
        for (int p = 0; p < parts.size(); ++p) {
            const KyJsonContainer& material = parts[p]["Material"];
            // Materials that are not plain text are skipped, and the set merges repeats: parts
            // using Wood, Stone and Wood give Stone, Wood.
            if (material.getType() == KyJsonContainer::kString) names.insert(material.asString());
        }
    }
}

void addSchemaMaterialAssets(KyJsonContainer& schema, const std::string& sceneFile, const char* def) {
    std::string path;
    if (sceneFile.empty() || !KyAssetSourceDB::getSourcePath(sceneFile, path)) return;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromFile(doc, path)) return;
    // "KyGfxScene" wins when the document has both members. The chosen scene is a reference into
    // doc, so doc has to live until the names are collected.
    const KyJsonContainer& scene = doc.hasMember("KyGfxScene")         ? doc["KyGfxScene"]
                                   : doc.hasMember("KyAnimatedModel") ? doc["KyAnimatedModel"]
                                                                      : KyJsonContainer::null;
    std::set<std::string> names;
    getSceneMaterialNames(scene, names);
    for (const std::string& name : names) {
        // The const view makes this a pure lookup that cannot add "Properties" to the schema. Only
        // the name is compared, so an existing entry called Wood blocks a material called Wood
        // whatever its type.
        if (KyDataUtil::findArrayMember(std::as_const(schema)["Properties"], "Name", name.c_str()).getType() !=
            KyJsonContainer::kNull)
            continue;
        addSchemaAssetProperty(schema, name.c_str(), "KyMaterialAsset", def, "");
    }
}

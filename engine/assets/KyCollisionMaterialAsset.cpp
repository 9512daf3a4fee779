/*
 * Turns the JSON source of a collision material into a small byte stream and back into members.
 * The source is read by one function, which puts a default in place of each absent or mistyped
 * value, so baking has no missing values to handle. Writing and loading must keep the same field
 * order, since the stream carries no names or offsets. The schema function describes the same five
 * values for an editor and fills the surface choices from a spreadsheet asset.
 */
#include "KyCollisionMaterialAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyBinaryDataReader.h"
#include "KyJsonContainer.h"
#include "KySpreadsheetAsset.h"

const KyTypeRecord KyCollisionMaterialAsset::kTypeRecord{"KyCollisionMaterialAsset", &KyAsset::kTypeRecord};

namespace {
// A member of another JSON kind keeps the default.
template <typename T>
T collisionMaterialValue(const KyJsonContainer& data, const char* key, T fallback) {
    T value = fallback;
    // The fallback is assigned again because a failed getValue is not relied on to leave the value
    // untouched.
    if (data.hasMember(key) && !data[key].getValue(value)) value = fallback;
    return value;
}

// The returned reference is the new entry itself, so the caller can add its choices or default to
// it.
KyJsonContainer& collisionMaterialEntry(KyJsonContainer& schema, const char* type, const char* name) {
    KyJsonContainer& p = schema["Properties"].append();
    p["Type"].putValue(type);
    p["Name"].putValue(name);
    return p;
}
}  // namespace

KyCollisionMaterialAsset::KySourceValues KyCollisionMaterialAsset::readSource(const KyJsonContainer& assetData) {
    KySourceValues v;
    v.surfaceType = collisionMaterialValue<std::string>(assetData, "Surface Type", v.surfaceType);
    v.coronaCollision = collisionMaterialValue(assetData, "Corona Collision", v.coronaCollision);
    v.hardEdgeThreshold = collisionMaterialValue(assetData, "Hard Edge Threshold", v.hardEdgeThreshold);
    v.receiveShadows = collisionMaterialValue(assetData, "Receive Shadows", v.receiveShadows);
    v.ignoreBakedShadows = collisionMaterialValue(assetData, "Ignore Baked Shadows", v.ignoreBakedShadows);
    return v;
}

bool KyCollisionMaterialAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    const KySourceValues v = readSource(assetData);
    const uint8_t corona = v.coronaCollision ? 1 : 0;
    const uint8_t receive = v.receiveShadows ? 1 : 0;
    const uint8_t ignore = v.ignoreBakedShadows ? 1 : 0;
    params.writer.writeData(v.surfaceType.c_str(), int32_t(v.surfaceType.size()) + 1);
    params.writer.writeData(&corona, 1);
    params.writer.writeValue(v.hardEdgeThreshold);
    params.writer.writeData(&receive, 1);
    params.writer.writeData(&ignore, 1);
    return true;
}

void KyCollisionMaterialAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyJsonContainer& surface = collisionMaterialEntry(schema, "Enum", "Surface Type");
    KyJsonContainer& choices = surface["Choices"];
    choices.makeArray();
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (KyAsset* asset = factory->createAsset("KySpreadsheetAsset", "Surfaces")) {
            const KySpreadsheetAsset* table = static_cast<const KySpreadsheetAsset*>(asset);
            // The cast pointer is used only once the type check has passed. Another type or a
            // missing column gives -1, hence no rows.
            const int column = asset->isA(&KySpreadsheetAsset::kTypeRecord) ? table->getColumnIndex("Name") : -1;
            const int rows = column >= 0 ? table->getRowCount() : 0;
            // Element 0 of the root is passed over: with 3 rows, elements 1 to 3 become choices.
            for (int r = 0; r < rows; ++r) choices.append().putValue(table->getRoot()[r + 1][column].asCString());
            // Released only after the loop, which reads its strings from the table.
            factory->releaseAsset(asset);
        }
    }
    surface["Default"].putValue("<none>");
    collisionMaterialEntry(schema, "Bool", "Corona Collision")["Default"].putValue(false);
    collisionMaterialEntry(schema, "Float", "Hard Edge Threshold")["Default"].putValue(60.0f);
    collisionMaterialEntry(schema, "Bool", "Receive Shadows")["Default"].putValue(false);
    collisionMaterialEntry(schema, "Bool", "Ignore Baked Shadows")["Default"].putValue(false);
}

bool KyCollisionMaterialAsset::load(KyBinaryDataReader& reader) {
    // The name must end inside the data; a stream without its zero byte
    // loads nothing.
    std::string surface;
    for (;;) {
        char c = 0;
        if (!reader.readData(&c, 1)) return false;
        if (c == 0) break;
        surface.push_back(c);
    }
    uint8_t corona = 0, receive = 0, ignore = 0;
    float threshold = 0.0f;
    if (!reader.readData(&corona, 1) || !reader.read(threshold) || !reader.readData(&receive, 1) ||
        !reader.readData(&ignore, 1))
        return false;
    // Members change only after every read has succeeded, so a truncated stream leaves the earlier
    // values whole.
    m_surfaceType = surface;
    m_coronaCollision = corona != 0;
    m_hardEdgeThreshold = threshold;
    m_receiveShadows = receive != 0;
    m_ignoreBakedShadows = ignore != 0;
    return true;
}

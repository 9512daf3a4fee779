#include "KyStringAsset.h"

const KyTypeRecord KyStringAsset::kTypeRecord{"KyStringAsset", &KyGenericDataAsset::kTypeRecord};

void KyStringAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyJsonContainer& file = schema["Properties"].append();
    file["Type"].putValue("File");
    file["Name"].putValue("File");
    file["Extension"].putValue("json");
    file["DefaultPath"].putValue("Data/Strings");
    file["ToolTip"].putValue("");
}

/*
 * Reads shader descriptions and turns an asset's data values into the macros a compile gets. build
 * hands the description's top-level "Parameters" to a recursive walk that descends into a feature
 * only while the data turns it on. All levels write into one flat map and read one flat data
 * object, so names are shared across nesting levels.
 */
#include "KyShaderMacros.h"

#include "KyAssetSourceDB.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

namespace {
void buildFrom(const KyJsonContainer& data, const KyJsonContainer& parameters, KyShaderMacroSet& macros) {
    for (int i = 0; i < parameters.size(); ++i) {
        const KyJsonContainer& p = parameters[i];
        const std::string& type = p["Type"].asString();
        const std::string& name = p["Name"].asString();
        if (name.empty()) continue;
        const bool hasValue = data.hasMember(name);
        if (type == "Feature") {
            if (!hasValue || !data[name].asBool()) continue;
            macros[name] = "";
            buildFrom(data, p["Parameters"], macros);
        } else if (type == "Constant") {
            const std::string& text = hasValue ? data[name].asString() : p["Default"].asString();
            // An empty text writes nothing, so a macro set earlier under the same name keeps its
            // text.
            if (!text.empty()) macros[name] = text;
        } else if (type == "BoolParameter") {
            if (hasValue ? data[name].asBool() : p["Default"].asBool()) macros[name] = "";
        } else if (type == "EnumParameter") {
            const std::string& choice = hasValue ? data[name].asString() : p["Default"].asString();
            const KyJsonContainer& choices = p["Choices"];
            // The data's choice has already replaced "Default" here, so an unknown choice defines
            // no macro instead of falling back to the default one.
            if (!choices.hasMember(choice)) continue;
            const std::string& text = choices[choice].asString();
            if (!text.empty()) macros[name] = text;
        }
    }
}
}  // namespace

bool KyShaderMacros::loadJsonFile(const std::string& name, KyJsonContainer& container) {
    std::string path;
    if (!KyAssetSourceDB::getSourcePath(name, path)) return false;
    KyJsonReader reader;
    return reader.loadFromFile(container, path);
}

void KyShaderMacros::build(const KyJsonContainer& data, const KyJsonContainer& description, KyShaderMacroSet& macros) {
    buildFrom(data, description["Parameters"], macros);
}

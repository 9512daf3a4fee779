/*
 * Bakes a shader description into a program, brings it back as a device object, and lists the
 * description's switches as schema entries. Baking reads the JSON description, derives macros from
 * the asset's data and compiles straight into the bake's writer; loading keeps the reference the
 * device hands back until unload. Schema and macro build walk the same "Parameters" list, so a
 * switch's name is its data key, its schema entry and its macro.
 */
#include "KyShaderAsset.h"

#include "KyAssetBakeParams.h"
#include "KyGfx.h"
#include "KyGlslCompiler.h"
#include "KyJsonContainer.h"
#include "KyShaderMacros.h"
#include "KyLog.h"
#include "KyShaderProgram.h"

const KyTypeRecord KyShaderAsset::kTypeRecord{"KyShaderAsset", &KyAsset::kTypeRecord};

namespace {
KyJsonContainer& addProperty(KyJsonContainer& schema, const char* type, const std::string& name) {
    KyJsonContainer& p = schema["Properties"].append();
    p["Type"].putValue(type);
    p["Name"].putValue(name);
    p["ToolTip"].putValue("");
    return p;
}
}  // namespace

bool KyShaderAsset::load(KyBinaryDataReader& reader) {
    unload();
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return false;
    m_program = gfx->loadShaderProgram(reader);
    // A program that does not build is still kept and load still succeeds; only a null program is
    // a failure. Users of getProgram must expect one that is not usable.
    if (m_program && !m_program->isUsable())
        kyLog("KyShaderAsset \"%s\": its shader program does not build; what uses it draws nothing\n",
              getName().c_str());
    return m_program != nullptr;
}

// Clearing the pointer makes a second call do nothing; load and the destructor both call this
// whatever the state.
void KyShaderAsset::unload() {
    if (!m_program) return;
    m_program->removeRef();
    m_program = nullptr;
}

bool KyShaderAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    const std::string& file = assetData["File"].asString();
    KyJsonContainer description;
    if (file.empty() || !KyShaderMacros::loadJsonFile(file, description)) return false;
    params.dependencies.addFile(file);
    KyShaderMacroSet macros;
    KyShaderMacros::build(assetData, description, macros);
    std::vector<std::string> sources;
    const bool compiled = KyGlslCompiler::compile(description, nullptr, macros, params.writer, &sources);
    // Done before the result is returned, so a failed compile still records the sources it
    // reported.
    for (const std::string& source : sources) params.dependencies.addFile(source);
    return compiled;
}

void KyShaderAsset::writeParameterSchema(const KyJsonContainer& assetData, const KyJsonContainer& parameters,
                                         KyJsonContainer& schema) {
    for (int i = 0; i < parameters.size(); ++i) {
        const KyJsonContainer& p = parameters[i];
        // Skips a hidden feature's nested parameters too. The macro build does not look at
        // "Hidden", so a hidden constant still defines its macro.
        if (p["Hidden"].asBool()) continue;
        const std::string& type = p["Type"].asString();
        const std::string& name = p["Name"].asString();
        if (type == "Feature") {
            addProperty(schema, "Bool", name)["Default"].putValue(p["Default"].asBool());
            // Asks the data alone, as the macro build does: "Default" true does not bring in the
            // nested entries.
            if (assetData[name].asBool()) writeParameterSchema(assetData, p["Parameters"], schema);
        } else if (type == "Constant") {
            addProperty(schema, "String", name)["Default"].putValue(p["Default"].asString());
        } else if (type == "BoolParameter") {
            addProperty(schema, "Bool", name)["Default"].putValue(p["Default"].asBool());
        } else if (type == "EnumParameter") {
            KyJsonContainer& e = addProperty(schema, "Enum", name);
            const KyJsonContainer& choices = p["Choices"];
            KyJsonContainer& list = e["Choices"];
            list.makeArray();
            // The member keys are the choice names; the member values are the macro texts, which
            // only the macro build needs.
            for (int c = 0; c < choices.numMembers(); ++c) list.append().putValue(choices.getMemberKey(c));
            e["Default"].putValue(p["Default"].asString());
        }
    }
}

void KyShaderAsset::schema(const KyJsonContainer& assetData, KyJsonContainer& schema) {
    schema["DefaultPath"].putValue("Shaders");
    KyJsonContainer& file = addProperty(schema, "File", "File");
    file["Extension"].putValue("json");
    file["DefaultPath"].putValue("Data/Shaders");
    file["Default"].putValue("");
    const std::string& name = assetData["File"].asString();
    KyJsonContainer description;
    if (!name.empty() && KyShaderMacros::loadJsonFile(name, description))
        writeParameterSchema(assetData, description["Parameters"], schema);
}

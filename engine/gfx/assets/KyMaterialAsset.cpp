/*
 * Compiles a material's shader and values into one binary record, then rebuilds programs, pipeline
 * states and sort materials from it. The bake and load are two halves of one format: each field is
 * written and read in the same order, so a change to one needs the same change in the other. Load
 * fills the program slots first, then looks up constant handles from them, and the per-draw
 * setters rely on a null handle meaning there is nothing to write. Unload gives back the materials
 * and programs and clears the handles, and runs before each load and on destruction.
 */
#include "KyMaterialAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetFactory.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyCubeTextureAsset.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyGlslCompiler.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyMeshVertexDeclaration.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyShaderMacros.h"
#include "KyShaderProgram.h"
#include "KyTextureAsset.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyVertexDeclaration.h"
#include "KyVertexDeclarationParams.h"

const KyTypeRecord KyMaterialAsset::kTypeRecord{"KyMaterialAsset", &KyAsset::kTypeRecord};

namespace {
using T = KyGfxSortTranslucencyType;

// The shader file a material bakes with: its own "File", else the "File" of
// the unbaked material named "Default" for the same target.
std::string materialShaderFile(const KyJsonContainer& assetData, const KyAssetBakeParams& params) {
    // The material's own choice wins. With no factory or source database the result is empty,
    // which bake treats as failure.
    const std::string& own = assetData["File"].asString();
    if (!own.empty()) return own;
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyAssetSourceDB* db = factory ? factory->getSourceDB() : nullptr;
    if (!db) return std::string();
    return db->getAssetData(params.platform, params.sku, params.language, "KyMaterialAsset", "Default")["File"]
        .asString();
}

// Indexed by the numeric value of the translucency type, so the order must follow that enum. Entry
// 12 is the only depth-only one. If the enum grows and this list does not, the new types read 0,
// the opaque class.
const int kClassOf[kKyGfxSortTranslucencyTypeCount] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 1, 1, 1,
                                                        3, 1, 1, 2, 0, 1, 2, 0, 1, 2, 0};

// Only the sign of `index` matters: negative reads the value itself, and `member` may then be
// null; otherwise the named member is read. The choice between value and default is made for the
// whole parameter, so a stored value holding only X does not take its Y from the default.
float number(const KyJsonContainer& values, const KyJsonContainer& p, const char* member, int index) {
    const std::string& name = p["Name"].asString();
    const KyJsonContainer& source = values.hasMember(name) ? values[name] : p["Default"];
    if (index < 0) return source.asFloat();
    return source[member].asFloat();
}

KyColor color(const KyJsonContainer& values, const KyJsonContainer& p) {
    KyColor c(0, 0, 0, 255);
    const char* channels[] = {"R", "G", "B", "A"};
    uint8_t* out[] = {&c.r, &c.g, &c.b, &c.a};
    // The default is applied first and the material's value over it, channel by channel. A default
    // of R 200, G 100 with a value of G 50 gives (200, 50, 0, 255), since blue and alpha keep
    // their starting values. The cast keeps the low eight bits, so 300 becomes 44.
    for (const KyJsonContainer* source : {&p["Default"], &values[p["Name"].asString()]})
        for (int i = 0; i < 4; ++i)
            if (source->hasMember(channels[i])) *out[i] = uint8_t(source->operator[](channels[i]).asInt());
    return c;
}

bool hasDefined(const KyShaderMacroSet& macros, const char* name) { return macros.count(name) != 0; }

// Hands out a pointer into the reader's own buffer instead of a copy, so it is good only as long
// as that buffer. A length beyond the remaining bytes is refused before anything is skipped; a
// length of zero is accepted and marks an absent program.
bool readProgram(KyBinaryDataReader& reader, const uint8_t*& data, uint32_t& size) {
    if (!reader.read(size) || size > uint32_t(reader.remaining())) return false;
    data = reader.getData() + reader.getOffset();
    return reader.skip(int32_t(size));
}
}  // namespace

KyGfxSortTranslucencyType KyMaterialAsset::getTranslucencyType(const std::string& blendMode,
                                                               const std::string& sorting, bool alphaTested) {
    // Used for every blend mode but the two blended ones, and also for a blended mode with an
    // unknown sorting group. "Additive" with "UI" gives UiAdditive whatever the alpha test says,
    // while "Additive" with an unlisted group and no alpha test gives Opaque.
    const T fallback = alphaTested ? T::OneBitAlpha : T::Opaque;
    const bool modulate = blendMode == "Modulate";
    if (!modulate && blendMode != "Additive") return fallback;
    if (sorting == "Above Water") return modulate ? T::ModulateAboveWater : T::AdditiveAboveWater;
    if (sorting == "Below Water") return modulate ? T::ModulateBelowWater : T::AdditiveBelowWater;
    if (sorting == "Clip Water") return modulate ? T::ModulateClipWater : T::AdditiveClipWater;
    if (sorting == "UI") return modulate ? T::UiModulate : T::UiAdditive;
    return fallback;
}

int KyMaterialAsset::translucencyClass(KyGfxSortTranslucencyType type) {
    const int i = int(type);
    // The table is read only for an index inside it; a negative or too large type counts as class
    // 0.
    return i >= 0 && i < kKyGfxSortTranslucencyTypeCount ? kClassOf[i] : 0;
}

void KyMaterialAsset::buildDescription(const KyJsonContainer& parameters, const KyJsonContainer& values,
                                       KyGfxSortMaterialDesc& desc, std::string& messages) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (int i = 0; i < parameters.size(); ++i) {
        const KyJsonContainer& p = parameters[i];
        const std::string& type = p["Type"].asString();
        const std::string& name = p["Name"].asString();
        if (type == "Feature") {
            // A feature's nested parameters are looked up in the same flat `values`, not in an
            // object under the feature's name. While the feature is off they are skipped whole, so
            // its textures are not reported missing either.
            if (values[name].asBool()) buildDescription(p["Parameters"], values, desc, messages);
        } else if (type == "FloatParameter") {
            desc.setConstantFloat(name.c_str(), number(values, p, nullptr, -1));
        } else if (type == "Float2Parameter") {
            desc.setConstantVector2(name.c_str(), KyVector2{number(values, p, "X", 0), number(values, p, "Y", 0)});
        } else if (type == "Float3Parameter") {
            desc.setConstantVector3(name.c_str(), KyVector3{number(values, p, "X", 0), number(values, p, "Y", 0),
                                                            number(values, p, "Z", 0)});
        } else if (type == "ColorParameter") {
            desc.setConstantColor3(name.c_str(), color(values, p));
        } else if (type == "Color4Parameter") {
            desc.setConstantColor4(name.c_str(), color(values, p));
        } else if (type == "Texture" || type == "CubeTexture") {
            const bool cube = type == "CubeTexture";
            const std::string& asset = values[name].asString();
            // The name must exist as the asset type the parameter asks for: a 2D texture named in
            // a cube parameter counts as missing. An empty name or an absent factory counts as
            // missing too. The gap is only reported and the parameter left unset; it does not stop
            // the bake.
            const bool known = factory && !asset.empty() &&
                               (cube ? factory->doesAssetExist<KyCubeTextureAsset>(asset.c_str())
                                     : factory->doesAssetExist<KyTextureAsset>(asset.c_str()));
            if (known) {
                desc.setTexture(name.c_str(), cube ? KyGfxSortTextureType::Cube : KyGfxSortTextureType::Texture2D,
                                asset.c_str());
            } else {
                messages += "Missing Texture: " + name + "\n";
            }
        }
    }
}

bool KyMaterialAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    const bool castShadows = assetData.hasMember("CastShadows") ? assetData["CastShadows"].asBool() : true;
    const std::string blendMode = assetData.hasMember("BlendMode") ? assetData["BlendMode"].asString() : "Opaque";
    const std::string sorting = assetData.hasMember("Sorting") ? assetData["Sorting"].asString() : "Above Water";
    const std::string file = materialShaderFile(assetData, params);
    KyJsonContainer shader;
    if (file.empty() || !KyShaderMacros::loadJsonFile(file, shader)) return false;
    // A material borrowing the default's file rebakes when that choice changes.
    if (assetData["File"].asString().empty()) params.dependencies.addAsset("KyMaterialAsset", "Default");
    params.dependencies.addFile(file);
    KyShaderMacroSet macros;
    KyShaderMacros::build(assetData, shader, macros);

    // The three levels are compiled into separate arrays and written only after the loop, so a
    // level that fails to compile appends nothing to the bake's output.
    KyArray<uint8_t> programs[3];
    for (int level = 0; level < 3; ++level) {
        KyBinaryDataWriter writer(&programs[level]);
        const KyJsonContainer* lod = nullptr;
        if (level > 0) {
            const KyJsonContainer& entry = shader[level == 1 ? "LOD1" : "LOD2"];
            // The array stays empty but is still written below, because load expects three arrays
            // whatever the shader offers.
            if (!entry.getObject()) continue;
            lod = &entry;
            params.dependencies.addFile("Data/Shaders/" + entry["Shader"].asString());
        }
        std::vector<std::string> sources;
        if (!KyGlslCompiler::compile(shader, lod, macros, writer, &sources)) return false;
        // The compiler reports the sources it used, so an edit to one of them also rebakes the
        // material.
        for (const std::string& source : sources) params.dependencies.addFile(source);
    }
    for (const KyArray<uint8_t>& p : programs) params.writer.writeArray(p);

    KyGfxSortMaterialDesc desc, pass;
    std::string messages;
    buildDescription(shader["Parameters"], assetData, desc, messages);
    bool alphaTested = false;
    // The macro's value names the texture parameter that carries the alpha. It is searched for in
    // the finished description, so a texture that was reported missing leaves the material not
    // alpha tested, and its sort type then falls back to Opaque rather than OneBitAlpha.
    auto alpha = macros.find("AlphaTesting");
    if (alpha != macros.end()) {
        if (const KyGfxSortMaterialDesc::Texture* t = desc.findTexture(alpha->second.c_str())) {
            alphaTested = true;
            // The pass programs know the texture under one fixed name, so the shader's own
            // parameter name is dropped here.
            pass.setTexture("OneBitAlphaTexture", t->type, t->asset);
        }
    }
    pass.setConstantBool("gAlphaTestEnabled", alphaTested);

    KyVertexDeclarationParams shaderLayout, declaration;
    if (!shaderLayout.load(shader["VertexDeclaration"])) return false;
    const bool optimize = assetData.hasMember("OptimizeVerts") ? assetData["OptimizeVerts"].asBool() : true;
    // Bit n stands for texture coordinate set n, the form the declaration builder tests. Sets 0
    // and 2 defined give 1 + 4 = 5.
    const int textureMask = (hasDefined(macros, "TexCoord0") ? 1 : 0) | (hasDefined(macros, "TexCoord1") ? 2 : 0) |
                            (hasDefined(macros, "TexCoord2") ? 4 : 0);
    KyMeshVertexDeclaration::build(params.platform, optimize, hasDefined(macros, "Skinning"),
                                   hasDefined(macros, "VertexColors"), textureMask, shaderLayout, declaration);
    declaration.write(params.writer);
    // The accessors read these by position, so the order here is part of the format.
    const uint8_t flags[8] = {uint8_t(alphaTested),
                              uint8_t(hasDefined(macros, "Skinning")),
                              uint8_t(castShadows),
                              uint8_t(hasDefined(macros, "ReceiveShadows")),
                              uint8_t(hasDefined(macros, "HBAO")),
                              uint8_t(hasDefined(macros, "SceneLighting")),
                              uint8_t(hasDefined(macros, "DynamicLighting")),
                              uint8_t(blendMode == "Modulate")};
    params.writer.writeData(flags, 8);
    params.writer.writeValue(uint32_t(getTranslucencyType(blendMode, sorting, alphaTested)));
    // The extra byte is the string's terminating zero, on which load's skip loop stops. With no
    // messages that single zero is still written.
    params.writer.writeData(messages.c_str(), int32_t(messages.size() + 1));
    desc.write(params.writer);
    pass.write(params.writer);
    return true;
}

void KyMaterialAsset::schema(const KyJsonContainer& assetData, KyJsonContainer& schema) {
    schema["DefaultPath"].putValue("Shaders");
    KyJsonContainer& file = schema["Properties"].append();
    file["Type"].putValue("File");
    file["Name"].putValue("File");
    file["Extension"].putValue("json");
    file["DefaultPath"].putValue("Data/Shaders");
    file["ToolTip"].putValue("");
    const std::string& name = assetData["File"].asString();
    KyJsonContainer shader;
    // The value properties come from the chosen shader, so they appear only once a file is named
    // and can be read; until then "File" is the only property.
    if (!name.empty() && KyShaderMacros::loadJsonFile(name, shader))
        KyShaderAsset::writeParameterSchema(assetData, shader["Parameters"], schema);
}

bool KyMaterialAsset::load(KyBinaryDataReader& reader) {
    unload();
    const uint8_t* data[3] = {};
    uint32_t sizes[3] = {};
    // All three must be read even though one is used, since the vertex declaration starts only
    // after the last.
    for (int level = 0; level < 3; ++level)
        if (!readProgram(reader, data[level], sizes[level])) return false;
    m_hasLodPrograms = sizes[1] > 0 || sizes[2] > 0;
    m_chosenLevel = 0;
    // The highest present level not above the detail setting wins. With detail 1 and only an LOD2
    // program, level 0 stays chosen.
    for (int level = 1; level <= 2; ++level)
        if (sizes[level] > 0 && level <= s_shaderDetail) m_chosenLevel = level;

    KyVertexDeclarationParams declarationParams;
    uint32_t type = 0;
    // The type is checked as a raw number before the cast, so an unknown one fails the load
    // instead of becoming an invalid enum value.
    if (!declarationParams.read(reader) || !reader.readData(m_flags, 8) || !reader.read(type) ||
        type >= uint32_t(kKyGfxSortTranslucencyTypeCount))
        return false;
    m_translucencyType = KyGfxSortTranslucencyType(type);
    // The messages are read only to be passed over; the description begins right after their zero
    // byte.
    while (reader.remaining() > 0) {  // the bake messages
        uint8_t c = 1;
        if (!reader.readData(&c, 1)) return false;
        if (c == 0) break;
    }
    // The passes draw stream 0 alone: a second stream's colours would
    // only feed an input their programs lack.
    const KyVertexDeclarationParams passDeclaration = declarationParams;
    // Flag 5 is scene lighting. The baked vertex colours arrive in stream 1 as colour 1, apart
    // from the mesh's own colour. The strides are worked out again because an element was added.
    if (m_flags[5]) {
        declarationParams.addElement(1, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 1);
        declarationParams.updateStrides();
    }
    KyGfxSortMaterialDesc desc;
    if (!desc.read(reader)) return false;

    KyGfx* gfx = KyGfx::instance();
    // May be null: the program and its constants still load, but no sort or pass materials are
    // made.
    KyGfxSort* sort = KyGfxSort::instance();
    if (!gfx) return false;
    KyBinaryDataReader programReader(data[m_chosenLevel], int32_t(sizes[m_chosenLevel]));
    m_program = gfx->loadShaderProgram(programReader);
    if (!m_program) return false;
    // The device has already said which stage failed and why (by hash); this
    // names the asset. The material still loads so its models and the race
    // go on, drawing nothing with it.
    if (!m_program->isUsable())
        kyLog("KyMaterialAsset \"%s\": its shader program does not build; what uses it draws nothing\n",
              getName().c_str());
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(declarationParams, m_program);
    // Destination factors by class. Blending is on only for classes 1 and 2, so One makes the
    // additive class add to the target while the modulate class fades it by the source alpha.
    const KyGfxBlendMode dst[kClassCount] = {KyGfxBlendMode::InvSrcAlpha, KyGfxBlendMode::InvSrcAlpha,
                                             KyGfxBlendMode::One, KyGfxBlendMode::InvSrcAlpha};
    // Every class is built, not just the material's own, so a renderer can ask for any of variants
    // 0 to 3.
    for (int cls = 0; cls < kClassCount && sort; ++cls) {
        KyPipelineStateParams p;
        p.blendOn = (cls == 1 || cls == 2) ? 1 : 0;
        p.srcBlend = KyGfxBlendMode::SrcAlpha;
        p.dstBlend = dst[cls];
        p.colorWrite = cls == 3 ? 0 : 1;
        KyPipelineState* state = gfx->createPipelineState(m_program, declaration, p);
        m_sortMaterials[cls] = sort->createMaterial(state, desc);
        // Gives back this method's own reference; the asset keeps the sort material, not the
        // state.
        if (state) state->removeRef();
    }
    if (declaration) declaration->removeRef();
    KyGfxSortMaterialDesc pass;
    // An unreadable pass description does not fail the load. It is replaced by an empty one, so
    // nothing half read reaches the pass materials.
    if (!pass.read(reader)) pass = KyGfxSortMaterialDesc();
    loadPassMaterials(passDeclaration, pass);
    // Must come after the pass materials, because it reads the pass programs they store.
    lookupConstants();
    return true;
}

void KyMaterialAsset::loadPassMaterials(const KyVertexDeclarationParams& declarationParams,
                                        const KyGfxSortMaterialDesc& pass) {
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    const KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !sort || !util) return;
    const bool skinned = isSkinned(), alphaTested = isAlphaTested();
    const KyEngineShaderSet* sets[3] = {&util->getShadowShaderSet(), &util->getDropShadowShaderSet(),
                                        &util->getDepthShaderSet()};
    // Decided once per load: switching drop shadows on later adds no material to an asset already
    // loaded. The depth pass takes class 0 only, so blended materials stay out of it.
    const bool wanted[3] = {castsShadows() && gfx->supportsShadowMaps(),
                            castsShadows() && gfx->supportsShadowMaps() && util->dropShadowsEnabled,
                            hasHbao() && gfx->supportsDepthTextures() && translucencyClass(m_translucencyType) == 0};
    for (int i = 0; i < 3; ++i) {
        if (!wanted[i]) continue;
        KyShaderProgram* program = sets[i]->getShaderProgram(skinned, alphaTested);
        // The slot stays null, and the getters and setters treat the pass as absent.
        if (!program) continue;
        KyPipelineStateParams p;
        p.srcBlend = KyGfxBlendMode::SrcAlpha;
        p.dstBlend = KyGfxBlendMode::InvSrcAlpha;
        if (i == 0) {
            // Depth only; the first spare byte keeps this state apart in the
            // device's cache from an otherwise equal one.
            p.colorWrite = 0;
            p.extra[0] = 1;
        }
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(declarationParams, program);
        KyPipelineState* state = gfx->createPipelineState(program, declaration, p);
        if (declaration) declaration->removeRef();
        m_passMaterials[i] = sort->createMaterial(state, pass);
        if (state) state->removeRef();
        // The program belongs to the utilities' set, so the asset takes a reference of its own,
        // which unload gives back.
        program->addRef();
        m_passPrograms[i] = program;
    }
}

void KyMaterialAsset::lookupConstants() {
    if (m_program) {
        m_main.modelMatrix = m_program->getConstantByName("gModelMatrix");
        m_main.matrixArray = m_program->getConstantByName("gMatrixArray");
        m_main.color = m_program->getConstantByName("gColor");
        m_main.waterZ = m_program->getConstantByName("gWaterZ");
        m_main.lightDirections = m_program->getConstantByName("gDynamicLightDirections");
        m_main.lightColors = m_program->getConstantByName("gDynamicLightDiffuseColors");
    }
    // Shadow casters take world x cascade in one matrix; the depth pass the
    // model matrix alone.
    const char* matrixNames[3] = {"gMatrix", "gMatrix", "gModelMatrix"};
    for (int i = 0; i < 3; ++i) {
        // Leaves both handles null, so the pass setters return before touching the null program.
        if (!m_passPrograms[i]) continue;
        m_pass[i].matrix = m_passPrograms[i]->getConstantByName(matrixNames[i]);
        m_pass[i].matrixArray = m_passPrograms[i]->getConstantByName("gMatrixArray");
    }
}

KyShaderProgram* KyMaterialAsset::getVariantProgram(int variant) const {
    if (variant >= 0 && variant < kClassCount) return m_program;
    // Pass variants map to slots by subtraction: 4 gives slot 0 and 6 gives slot 2. The result may
    // be null when load made no such pass.
    if (variant >= kShadowVariant && variant < kVariantCount) return m_passPrograms[variant - kShadowVariant];
    return nullptr;
}

void KyMaterialAsset::setModelMatrix(const KyMatrix& m) const {
    // Testing the handle covers the program too: handles are set only from a loaded program and
    // cleared together with it. The other setters lean on the same rule.
    if (m_main.modelMatrix) m_program->setConstantMatrix(m_main.modelMatrix, m);
}
void KyMaterialAsset::setMatrixArray(const KyMatrix* matrices, int count) const {
    if (m_main.matrixArray) m_program->setConstantMatrixArray(m_main.matrixArray, matrices, count);
}
void KyMaterialAsset::setColor(const KyColor& color) const {
    if (m_main.color) m_program->setConstantColor4(m_main.color, color);
}
void KyMaterialAsset::setWaterZ(float z) const {
    if (m_main.waterZ) m_program->setConstantFloat(m_main.waterZ, z);
}
void KyMaterialAsset::setPerDrawLights(const KyVector4* directions, const KyVector4* colors) const {
    // Both arrays or neither. Three entries are sent from each pointer, so the caller must supply
    // at least three.
    if (!wantsPerDrawLights()) return;
    m_program->setConstantVector4Array(m_main.lightDirections, directions, 3);
    m_program->setConstantVector4Array(m_main.lightColors, colors, 3);
}
void KyMaterialAsset::setShadowModelMatrix(const KyMatrix& m) const {
    // Slot 0 is the shadow pass; the matrix is expected to hold the cascade transform already.
    if (m_pass[0].matrix) m_passPrograms[0]->setConstantMatrix(m_pass[0].matrix, m);
}
void KyMaterialAsset::setShadowMatrixArray(const KyMatrix* matrices, int count) const {
    if (m_pass[0].matrixArray) m_passPrograms[0]->setConstantMatrixArray(m_pass[0].matrixArray, matrices, count);
}
void KyMaterialAsset::setDepthModelMatrix(const KyMatrix& m) const {
    if (m_pass[2].matrix) m_passPrograms[2]->setConstantMatrix(m_pass[2].matrix, m);
}
void KyMaterialAsset::setDepthMatrixArray(const KyMatrix* matrices, int count) const {
    if (m_pass[2].matrixArray) m_passPrograms[2]->setConstantMatrixArray(m_pass[2].matrixArray, matrices, count);
}

void KyMaterialAsset::unload() {
    KyGfxSort* sort = KyGfxSort::instance();
    for (KyGfxSortMaterial*& m : m_sortMaterials) {
        // Materials are released through the sort queue; when it no longer exists the pointers are
        // only cleared.
        if (m && sort) sort->releaseMaterial(m);
        m = nullptr;
    }
    for (KyGfxSortMaterial*& m : m_passMaterials) {
        if (m && sort) sort->releaseMaterial(m);
        m = nullptr;
    }
    if (m_program) m_program->removeRef();
    m_program = nullptr;
    for (KyShaderProgram*& p : m_passPrograms) {
        if (p) p->removeRef();
        p = nullptr;
    }
    // These came from the programs just released. Left set, they would pass the setters' null
    // tests with no program behind them. The flags, sort type and chosen level are not reset and
    // keep their values until the next load.
    m_main = MainHandles();
    for (PassHandles& h : m_pass) h = PassHandles();
}

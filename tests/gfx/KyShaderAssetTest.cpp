// Shader descriptions: the macro set their switches define, and the sample
// description baked by our GLSL compiler and loaded on the recording device.
#include "KyAssetBakeParams.h"
#include "KyBinaryDataReader.h"
#include "KyGlslCompiler.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyPosixFile.h"
#include "KyScopedComponent.h"
#include "KyShaderAsset.h"
#include "KyShaderMacros.h"
#include "KyShaderProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks how a JSON shader description turns into macros, into an editable property schema and
// into a baked program. The first two tests parse this one description and combine it with small
// data objects holding the chosen values. The compiler test covers how a macro set is written into
// GLSL text. The last test sends a description from disk through bake, reads the output bytes back
// with load, and looks up a constant and a sampler in the resulting program.
const char* kDescription = R"({"Parameters": [
    {"Type": "EnumParameter", "Name": "Mode", "Default": "Plain", "Choices": {"Plain": "", "Fancy": "2"}},
    {"Type": "Constant", "Name": "Alpha", "Default": "DiffuseTexture"},
    {"Type": "BoolParameter", "Name": "Secret", "Default": true, "Hidden": true},
    {"Type": "BoolParameter", "Name": "Fog", "Default": false},
    {"Type": "Feature", "Name": "Skinning", "Default": true,
     "Parameters": [{"Type": "BoolParameter", "Name": "FourBones", "Default": true}]},
    {"Type": "FloatParameter", "Name": "gScale", "Default": 1.0}]})";

TEST(KyShaderMacros, SwitchesDefineMacros) {
    const KyJsonContainer description = parse(kDescription);
    struct Case {
        const char* data;
        KyShaderMacroSet expected;
    } cases[] = {
        // Defaults: empty enum text and an off feature define nothing; the
        // hidden bool still counts; a feature's "Default" is not a value.
        {"{}", {{"Alpha", "DiffuseTexture"}, {"Secret", ""}}},
        {R"({"Mode": "Fancy", "Alpha": "", "Fog": true, "Skinning": true})",
         {{"Mode", "2"}, {"Secret", ""}, {"Fog", ""}, {"Skinning", ""}, {"FourBones", ""}}},
        {R"({"Mode": "Missing", "Secret": false, "Skinning": false, "FourBones": true})", {{"Alpha", "DiffuseTexture"}}},
    };
    // In the second case an explicit empty Alpha defines nothing instead of falling back to its
    // default, and FourBones appears through its default because Skinning is on. In the third,
    // "Missing" is not among Mode's choices and defines nothing, and FourBones is ignored although
    // true, because its feature is off. gScale, a plain float, is in no expected set.
    for (const Case& c : cases) {
        KyShaderMacroSet macros;
        KyShaderMacros::build(parse(c.data), description, macros);
        EXPECT_EQ(macros, c.expected) << c.data;
    }
}

TEST(KyShaderMacros, SchemaHidesHiddenAndOffFeatureParameters) {
    const KyJsonContainer description = parse(kDescription);
    KyJsonContainer off, on;
    KyShaderAsset::writeParameterSchema(parse("{}"), description["Parameters"], off);
    KyShaderAsset::writeParameterSchema(parse(R"({"Skinning": true})"), description["Parameters"], on);
    ASSERT_EQ(off["Properties"].size(), 4);  // Mode, Alpha, Fog, Skinning
    EXPECT_EQ(off["Properties"][0]["Type"].asString(), "Enum");
    EXPECT_EQ(off["Properties"][0]["Choices"].size(), 2);
    // Switching the feature on adds its nested parameter after the four top-level ones, hence
    // index 4. Secret and gScale stay out both times.
    ASSERT_EQ(on["Properties"].size(), 5);
    EXPECT_EQ(on["Properties"][4]["Name"].asString(), "FourBones");
}

TEST(KyGlslCompiler, MacrosFollowTheVersionLine) {
    std::string out;
    // GLSL wants #version ahead of other directives, so the defines go on the lines after it.
    ASSERT_TRUE(KyGlslCompiler::applyMacros("#version 450 core\nvoid main() {}\n", {{"A", ""}, {"B", "2"}}, out));
    EXPECT_EQ(out, "#version 450 core\n#define A\n#define B 2\nvoid main() {}\n");
    // The string still holds the previous result here, so this also shows that the output is
    // replaced, not appended to.
    ASSERT_TRUE(KyGlslCompiler::applyMacros("void main() {}\n", {}, out));
    EXPECT_EQ(out, "#version 450 core\nvoid main() {}\n");
    // A space in the name would turn its tail into the macro's value, and a newline in a value
    // would start a directive of its own. Both are refused.
    EXPECT_FALSE(KyGlslCompiler::applyMacros("x", {{"A B", ""}}, out));
    EXPECT_FALSE(KyGlslCompiler::applyMacros("x", {{"A", "1\n#include"}}, out));
}

class KyShaderAssetTest : public testing::Test {
protected:
    void SetUp() override {
        m_file.create();
        m_file->init(std::string(KY_SOURCE_DIR) + "/data/", "");
        m_gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(m_gfx->init(nullptr));
    }
    KyScopedComponent<KyPosixFile> m_file;
    std::unique_ptr<KyNullGfx> m_gfx;
};

TEST_F(KyShaderAssetTest, SampleShaderBakesAndLoads) {
    KyAssetBakeParams params("Steam", "", "");
    ASSERT_TRUE(KyShaderAsset::bake(parse(R"({"File": "Data/Shaders/Textured.json"})"), params));
    KyShaderAsset asset;
    KyBinaryDataReader reader(params.output.begin(), params.output.size());
    ASSERT_TRUE(asset.load(reader));
    KyShaderProgram* program = asset.getProgram();
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->getConstantByName("gTint"), nullptr);
    EXPECT_EQ(program->getSamplerIndexByName("DiffuseTexture"), 0);
    asset.unload();
    EXPECT_EQ(asset.getProgram(), nullptr);
    // An edited stage file rebakes the program as an edited description does.
    std::vector<std::string> files;
    for (const auto& f : params.dependencies.getFiles()) files.push_back(f.path);
    // The comparison is exact: description first, then vertex and fragment stage, with no
    // duplicates.
    EXPECT_EQ(files, (std::vector<std::string>{"Data/Shaders/Textured.json", "Data/Shaders/Glsl/Textured.vert",
                                               "Data/Shaders/Glsl/Textured.frag"}));

    KyAssetBakeParams missing("Steam", "", "");
    EXPECT_FALSE(KyShaderAsset::bake(parse(R"({"File": "Data/Shaders/None.json"})"), missing));
}

}  // namespace

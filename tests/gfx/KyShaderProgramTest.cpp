// Baked shader programs on the recording device: loading, checks that refuse
// damaged blobs, sharing of programs and stages, lookups and setters.
#include "KyGfxSharedObjects.h"
#include "KyMatrix.h"
#include "KyNullGfx.h"
#include "KyShader.h"
#include "KyTestPrograms.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Bakes small programs from KyTestProgram descriptions, loads the bytes on a recording device and
// inspects what the device's shared objects hold afterwards. Every test gets a new device, so the
// program and stage counts start at zero. A successful load hands the test one reference, which it
// gives back with removeRef; the counts then show whether stages were released too. Setters write
// through a constant's stage, buffer and offset into that stage's memory and mark the buffer
// dirty, and a draw uploads the marked buffers.
class ShaderProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.reset(KyNullGfx::create());
        ASSERT_TRUE(gfx->init(nullptr));
    }

    KyGfxSharedObjects& shared() { return gfx->getSharedObjects(); }

    // A program with a 64-byte vertex buffer and two pixel buffers of 32 and 16.
    static KyTestProgram standard() {
        KyTestProgram p;
        p.vertexBuffers = {64};
        p.pixelBuffers = {32, 16};
        // The numbers are stage (0 vertex, 1 pixel), buffer index within the stage, and byte
        // offset. gFlag at 12 fills the last four bytes of the 16-byte buffer, so the 16-byte size
        // is the smallest that holds it.
        p.constant("gTransform", 0, 0, 0).constant("gColor", 1, 0, 16).constant("gFlag", 1, 1, 12);
        p.sampler("tex0", 0).sampler("tex1", 3);
        return p;
    }

    template <typename T>
    static T read(const KyShader* shader, int buffer, uint32_t offset) {
        T value;
        // Copying the bytes avoids reading them through a pointer of another type. Nothing here
        // checks the range, so the caller must keep offset plus sizeof(T) inside the buffer.
        memcpy(&value, shader->getBufferData(buffer) + offset, sizeof(T));
        return value;
    }

    std::unique_ptr<KyNullGfx> gfx;
};

TEST_F(ShaderProgramTest, SameBlobTwiceIsOneProgramWithTwoReferences) {
    const std::vector<uint8_t> blob = standard().bake();
    KyShaderProgram* a = loadProgram(*gfx, blob);
    KyShaderProgram* b = loadProgram(*gfx, blob);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    // The second load adds a reference to the program only. The stage is held once, by that one
    // program.
    EXPECT_EQ(a->getVertexShader()->refCount, 1);
    EXPECT_EQ(shared().getProgramCount(), 1u);
    EXPECT_EQ(shared().getShaderCount(), 2u);

    // Both pointers name the same object, so this lowers the count from 2 to 1 and the program
    // must stay usable through a.
    b->removeRef();
    EXPECT_EQ(shared().getProgramCount(), 1u);
    EXPECT_NE(a->getConstantByName("gColor"), nullptr);
    a->removeRef();
    EXPECT_EQ(shared().getProgramCount(), 0u);
    EXPECT_EQ(shared().getShaderCount(), 0u);
}

TEST_F(ShaderProgramTest, ProgramsSharingAVertexHashShareTheStageAndItsConstants) {
    KyTestProgram first = standard();
    KyTestProgram second = standard();
    // Only the pixel hash differs, which leaves three distinct stages: one shared vertex stage and
    // two pixel stages.
    second.pixelHash = 0x2002;
    KyShaderProgram* a = loadProgram(*gfx, first.bake());
    KyShaderProgram* b = loadProgram(*gfx, second.bake());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getVertexShader(), b->getVertexShader());
    EXPECT_NE(a->getPixelShader(), b->getPixelShader());
    EXPECT_EQ(a->getVertexShader()->refCount, 2);
    EXPECT_EQ(shared().getShaderCount(), 3u);

    KyMatrix m;
    m.setTranslation({1.0f, 2.0f, 3.0f});
    a->setConstantMatrix(a->getConstantByName("gTransform"), m);
    const KyShader* vs = b->getVertexShader();
    // The value was set through a and is read through b, since the constants live in the shared
    // stage. Offset 52 is float 13 of the matrix, the second component of its fourth row, where
    // the translation's y of 2 is stored.
    EXPECT_EQ(read<float>(vs, 0, 52), 2.0f);
    EXPECT_EQ(vs->getDirtyMask(), 1u);

    a->removeRef();
    EXPECT_EQ(b->getVertexShader()->refCount, 1);
    b->removeRef();
    EXPECT_EQ(shared().getShaderCount(), 0u);
}

TEST_F(ShaderProgramTest, StagesAreSharedByStageAndHashNeverAcrossStages) {
    KyTestProgram first = standard();
    KyTestProgram second = standard();
    // The second program's pixel hash is the first one's vertex hash.
    second.vertexHash = 0x1002;
    second.pixelHash = first.vertexHash;
    // One 64-byte buffer matches the first program's vertex stage, so hash and buffer sizes agree
    // and the stage alone keeps the two apart.
    second.pixelBuffers = {64};
    // The standard constants must go: gFlag names pixel buffer 1, which this program no longer
    // has, and the load would be refused for it.
    second.constants.clear();
    second.constant("gTint", 1, 0, 48);
    KyShaderProgram* a = loadProgram(*gfx, first.bake());
    KyShaderProgram* b = loadProgram(*gfx, second.bake());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->getPixelShader(), a->getVertexShader());
    EXPECT_EQ(b->getPixelShader()->getStage(), uint32_t(KyShader::kPixel));
    EXPECT_EQ(shared().getShaderCount(), 4u);
    a->removeRef();
    b->removeRef();
}

TEST_F(ShaderProgramTest, LookupsAnswerNullAndMinusOneForMissingNames) {
    KyShaderProgram* program = loadProgram(*gfx, standard().bake());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getConstantByName("gMissing"), nullptr);
    EXPECT_EQ(program->getSamplerIndexByName("texMissing"), -1);
    // The answer is the slot given to the sampler, 3, not its position in the table, which is 1.
    EXPECT_EQ(program->getSamplerIndexByName("tex1"), 3);
    EXPECT_EQ(program->getSamplerIndexByHash(hashFnv32("tex0")), 0);
    const KyShaderConstant* color = program->getConstantByName("gColor");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->stage, 1u);
    EXPECT_EQ(color->offset, 16u);
    // Lookup by name and lookup by hash return the same table entry, so a caller can hash a name
    // once and keep using the hash.
    EXPECT_EQ(program->getConstantByHash(hashFnv32("gColor")), color);
    program->removeRef();

    // No constants, no samplers, no buffers: valid.
    KyTestProgram empty;
    empty.vertexHash = 0x5001;
    empty.pixelHash = 0x5002;
    KyShaderProgram* bare = loadProgram(*gfx, empty.bake());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getConstantCount(), 0);
    EXPECT_EQ(bare->getSamplerCount(), 0);
    EXPECT_EQ(bare->getConstantByName("gColor"), nullptr);
    bare->removeRef();
}

TEST_F(ShaderProgramTest, SettersCopyValuesAsStoredAndMarkTheirBufferDirty) {
    KyTestProgram p;
    p.vertexBuffers = {256};
    p.pixelBuffers = {16, 16};
    // The constant starts at byte 32 of 256, leaving 224 bytes, enough for the largest value set
    // below, a 64-byte matrix.
    p.constant("c", 0, 0, 32).constant("other", 1, 1, 0);
    KyShaderProgram* program = loadProgram(*gfx, p.bake());
    ASSERT_NE(program, nullptr);
    const KyShaderConstant* c = program->getConstantByName("c");
    KyShader* vs = program->getVertexShader();

    struct Case {
        const char* name;
        // The call is kept in a function so that it runs after the buffer has been reset. The
        // lambdas capture locals by reference and are used only within this test.
        std::function<void()> set;
        std::vector<float> expected;  // floats at offset 32
    };
    KyMatrix m(KyVector4{1, 2, 3, 4}, KyVector4{5, 6, 7, 8}, KyVector4{9, 10, 11, 12}, KyVector4{13, 14, 15, 16});
    const float floats[3] = {0.5f, 1.5f, 2.5f};
    const KyVector4 vectors[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // The vector3 and color3 rows expect a fourth float of 0: three components are written and the
    // next four bytes stay as they were, so the colour's alpha of 7 does not appear. Colour bytes
    // are divided by 255, so 51 becomes 0.2 and 102 becomes 0.4. The matrix rows are expected in
    // their original order, not transposed.
    const Case cases[] = {
        {"float", [&] { program->setConstantFloat(c, 2.5f); }, {2.5f}},
        {"vector2", [&] { program->setConstantVector2(c, KyVector2{1, 2}); }, {1, 2}},
        {"vector3", [&] { program->setConstantVector3(c, KyVector3{1, 2, 3}); }, {1, 2, 3, 0}},
        {"vector4", [&] { program->setConstantVector4(c, KyVector4{1, 2, 3, 4}); }, {1, 2, 3, 4}},
        {"float2", [&] { program->setConstantFloat2(c, 7, 8); }, {7, 8}},
        {"float3", [&] { program->setConstantFloat3(c, 7, 8, 9); }, {7, 8, 9}},
        {"float4", [&] { program->setConstantFloat4(c, 7, 8, 9, 10); }, {7, 8, 9, 10}},
        {"color3", [&] { program->setConstantColor3(c, KyColor{255, 0, 51, 7}); }, {1.0f, 0.0f, 0.2f, 0}},
        {"color4", [&] { program->setConstantColor4(c, KyColor{255, 0, 51, 102}); }, {1.0f, 0.0f, 0.2f, 0.4f}},
        {"matrix", [&] { program->setConstantMatrix(c, m); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"float array", [&] { program->setConstantFloatArray(c, floats, 3); }, {0.5f, 1.5f, 2.5f}},
        {"vector4 array", [&] { program->setConstantVector4Array(c, vectors, 2); }, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"matrix array", [&] { program->setConstantMatrixArray(c, &m, 1); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // 56 floats are 224 bytes, which clears everything from offset 32 to the end of the buffer
        // and removes the previous case's values.
        std::vector<float> zeros(56, 0.0f);
        vs->write(0, 32, zeros.data(), 224, 4);
        // The mask is cleared after the reset write, so a bit found after the setter has run comes
        // from the setter.
        vs->clearDirtyMask();
        t.set();
        EXPECT_EQ(vs->getDirtyMask(), 1u);
        EXPECT_EQ(program->getPixelShader()->getDirtyMask(), 0u);
        for (size_t i = 0; i < t.expected.size(); ++i) EXPECT_NEAR(read<float>(vs, 0, uint32_t(32 + 4 * i)), t.expected[i], 1e-6f);
    }

    program->setConstantBool(c, true);
    // A bool occupies a full 32-bit integer holding 1 or 0, which is why it is read back as
    // int32_t.
    EXPECT_EQ(read<int32_t>(vs, 0, 32), 1);
    program->setConstantBool(c, false);
    EXPECT_EQ(read<int32_t>(vs, 0, 32), 0);
    program->setConstantInt(c, -7);
    EXPECT_EQ(read<int32_t>(vs, 0, 32), -7);
    const int32_t ints[2] = {11, 12};
    program->setConstantIntArray(c, ints, 2);
    EXPECT_EQ(read<int32_t>(vs, 0, 36), 12);

    program->setConstantFloat(program->getConstantByName("other"), 1.0f);
    // The mask has one bit per buffer index: buffer 1 gives 1 << 1, which is 2.
    EXPECT_EQ(program->getPixelShader()->getDirtyMask(), 2u);
    program->removeRef();
}

TEST_F(ShaderProgramTest, ValuesThatDoNotFitTheirBufferAreCutOrRefused) {
    KyTestProgram p;
    p.vertexBuffers = {80};
    // In the 80-byte buffer "tail" has 16 bytes left, room for one vector, and "last" has 4, room
    // for one float.
    p.constant("tail", 0, 0, 64).constant("last", 0, 0, 76);
    KyShaderProgram* program = loadProgram(*gfx, p.bake());
    ASSERT_NE(program, nullptr);
    KyShader* vs = program->getVertexShader();
    // A matrix needs 64 bytes; 16 remain at offset 64: nothing is written.
    program->setConstantMatrix(program->getConstantByName("tail"), KyMatrix{});
    EXPECT_EQ(vs->getDirtyMask(), 0u);
    EXPECT_EQ(read<float>(vs, 0, 64), 0.0f);
    // Arrays are cut to the whole elements that fit.
    const KyVector4 many[3] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    program->setConstantVector4Array(program->getConstantByName("tail"), many, 3);
    // Byte 76 is the fourth float of the first vector (64 + 12). It holds 1, so that vector was
    // written whole while the other two were dropped.
    EXPECT_EQ(read<float>(vs, 0, 76), 1.0f);
    const float floats[4] = {5, 6, 7, 8};
    program->setConstantFloatArray(program->getConstantByName("last"), floats, 4);
    EXPECT_EQ(read<float>(vs, 0, 76), 5.0f);
    // getConstantByName answers null for an unknown name, so its result can go straight into a
    // setter.
    program->setConstantFloat(nullptr, 1.0f);  // ignored
    program->removeRef();
}

TEST_F(ShaderProgramTest, DamagedBlobsAreRefusedAndCreateNothing) {
    struct Case {
        const char* name;
        std::function<void(KyTestProgram&)> damage;
    };
    // Sizes are picked to sit just past a limit. A four-byte value at offset 13 ends at 17 in a
    // 16-byte buffer, and offset 64 is the first byte after a 64-byte one. For 0xfffffffc, adding
    // 4 in 32 bits wraps to 0, so a check that compares such a sum with the buffer size would let
    // it through.
    const Case cases[] = {
        {"too many constants", [](KyTestProgram& p) { for (int i = 0; i < 65; ++i) p.constant("x", 0, 0, 0); }},
        {"too many samplers", [](KyTestProgram& p) { for (int i = 0; i < 17; ++i) p.sampler("s", 0); }},
        {"stage 2", [](KyTestProgram& p) { p.constant("x", 2, 0, 0); }},
        {"buffer index past the stage's buffers", [](KyTestProgram& p) { p.constant("x", 1, 2, 0); }},
        {"offset past the buffer", [](KyTestProgram& p) { p.constant("x", 0, 0, 64); }},
        {"last value overhangs the buffer", [](KyTestProgram& p) { p.constant("x", 1, 1, 13); }},
        {"huge offset", [](KyTestProgram& p) { p.constant("x", 0, 0, 0xfffffffcu); }},
        {"sampler slot 16", [](KyTestProgram& p) { p.sampler("s", 16); }},
        {"15 buffers in a stage", [](KyTestProgram& p) { p.vertexBuffers.assign(15, 16); }},
        {"oversized buffer", [](KyTestProgram& p) { p.pixelBuffers[0] = 65540; }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case damages its own copy, so one fault cannot hide behind another.
        KyTestProgram p = standard();
        t.damage(p);
        EXPECT_EQ(loadProgram(*gfx, p.bake()), nullptr);
        // The counts catch a load that returns null but leaves a stage or program registered.
        EXPECT_EQ(shared().getShaderCount(), 0u);
        EXPECT_EQ(shared().getProgramCount(), 0u);
    }

    // Every truncation of a good blob, and lengths that reach past the data.
    const std::vector<uint8_t> good = standard().bake();
    // The loop starts with an empty blob and stops one byte short of the whole, so every prefix
    // must be refused.
    for (size_t size = 0; size < good.size(); ++size) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(size));
        ASSERT_EQ(loadProgram(*gfx, cut), nullptr) << size;
    }
    struct Patch {
        const char* name;
        size_t at;  // byte offset of a u32 in the standard blob
        uint32_t value;
    };
    // Vertex block: hash 0, n 4, size 8, L 12, code 16..17; pixel block 18..39;
    // table length at 40.
    const Patch patches[] = {
        {"vertex code length", 12, 0x7fffffff},
        {"vertex buffer count", 4, 0xffffffff},
        {"pixel code length past the data", 34, 80},
        {"table length short", 40, 71},
        {"table length long", 40, 73},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.name);
        std::vector<uint8_t> bad = good;
        // Offset 34 is not a multiple of four, so the value is copied bytewise instead of being
        // stored through a uint32_t pointer.
        memcpy(&bad[patch.at], &patch.value, 4);
        EXPECT_EQ(loadProgram(*gfx, bad), nullptr);
    }
    EXPECT_EQ(shared().getShaderCount(), 0u);

    // A live stage's hash with other buffers: refused, the live one untouched.
    KyShaderProgram* live = loadProgram(*gfx, standard().bake());
    KyTestProgram other = standard();
    // A new pixel hash makes this a different program, so the load has to deal with the live
    // vertex stage itself, whose buffer is 64 bytes and not 128.
    other.pixelHash = 0x2003;
    other.vertexBuffers = {128};
    EXPECT_EQ(loadProgram(*gfx, other.bake()), nullptr);
    // A count still at 1 shows that the refused load kept no reference to the live stage, and the
    // stage count of 2 below shows that its own pixel stage did not stay behind.
    EXPECT_EQ(live->getVertexShader()->refCount, 1);
    EXPECT_EQ(shared().getShaderCount(), 2u);
    live->removeRef();
}

TEST_F(ShaderProgramTest, ProgramDataRoundTripsThroughTheBakedLayout) {
    const KyTestProgram p = standard();
    const std::vector<uint8_t> blob = p.bake();
    // Two stage blocks with their code, the table length and the table.
    const size_t expected = (4 + 4 + 4 + 4 + 2) + (4 + 4 + 8 + 4 + 2) + 4 + (4 + 3 * 16 + 4 + 2 * 8);
    EXPECT_EQ(blob.size(), expected);
    KyBinaryDataReader reader(blob.data(), int32_t(blob.size()));
    KyShaderProgramData data;
    const char* error = nullptr;
    ASSERT_TRUE(data.read(reader, &error)) << error;
    EXPECT_EQ(reader.remaining(), 0);
    EXPECT_EQ(data.stages[1].hash, p.pixelHash);
    ASSERT_EQ(data.stages[1].bufferSizes.size(), 2);
    EXPECT_EQ(data.stages[1].bufferSizes[1], 16u);
    // The code is a byte range with a separate length, so the string is built from both and does
    // not rely on a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.stages[0].code), data.stages[0].codeLength), "vs");
    ASSERT_EQ(data.constants.size(), 3);
    EXPECT_EQ(data.constants[2].nameHash, hashFnv32("gFlag"));
    EXPECT_EQ(data.constants[2].offset, 12u);
    ASSERT_EQ(data.samplers.size(), 2);
    EXPECT_EQ(data.samplers[1].slot, 3u);
}

TEST_F(ShaderProgramTest, DrawsUploadOnlyTheBuffersChangedSinceTheLastDraw) {
    KyShaderProgram* program = loadProgram(*gfx, standard().bake());
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program);
    KyPipelineState* state = gfx->createPipelineState(program, declaration, KyPipelineStateParams{});
    gfx->beginScene(nullptr);
    gfx->setPipelineState(state);
    // Nine floats are three Float3 positions, one triangle.
    const float vertices[9] = {};

    program->setConstantColor4(program->getConstantByName("gColor"), KyColor{255, 0, 0, 255});
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, vertices);
    // Nothing is set between these two draws, so the second must upload nothing, which shows that
    // the first one cleared the marks.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, vertices);
    program->setConstantFloat(program->getConstantByName("gFlag"), 1.0f);
    program->setConstantFloat(program->getConstantByName("gTransform"), 1.0f);
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, 1, vertices);

    const auto& draws = gfx->getDraws();
    ASSERT_EQ(draws.size(), 3u);
    // A newly loaded buffer is not dirty, so the vertex buffer is left out of the first draw's
    // mask until gTransform is set.
    EXPECT_EQ(draws[0].uploadedBuffers[0], 0u);
    EXPECT_EQ(draws[0].uploadedBuffers[1], 1u);
    EXPECT_EQ(draws[1].uploadedBuffers[1], 0u);
    EXPECT_EQ(draws[2].uploadedBuffers[0], 1u);
    // gFlag lies in pixel buffer 1, giving mask 2. Buffer 0 with the colour was uploaded by the
    // first draw and is not sent again.
    EXPECT_EQ(draws[2].uploadedBuffers[1], 2u);
    // The record holds the contents of both pixel buffers, although this draw uploaded just one of
    // them.
    ASSERT_EQ(draws[0].constants[1].size(), 2u);
    float red = 0;
    // 16 is gColor's offset in pixel buffer 0, so this reads its red component, 255 / 255.
    memcpy(&red, draws[0].constants[1][0].data() + 16, 4);
    EXPECT_EQ(red, 1.0f);

    state->removeRef();
    declaration->removeRef();
    program->removeRef();
    // The stages are gone only when the last reference to the program is, so zero here also shows
    // that the released state and declaration left none behind.
    EXPECT_EQ(shared().getShaderCount(), 0u);
}

}  // namespace

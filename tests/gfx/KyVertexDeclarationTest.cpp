// Vertex parameters, and the shared vertex declarations, pipeline states and
// depth-stencil states of the recording device.
#include "KyDepthStencilState.h"
#include "KyGfxSharedObjects.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyHash.h"
#include "KyNullGfx.h"
#include "KyTextureFormatSupport.h"
#include "KyTestPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

TEST(VertexDeclarationParams, ElementSizesAndStridesByType) {
    // Byte sizes in enum order for types 0 to 11. The values just outside that range have to give
    // 0 and not read past a table.
    const int sizes[] = {4, 8, 12, 16, 4, 4, 4, 4, 4, 8, 4, 8};
    for (int type = 0; type < 12; ++type) {
        EXPECT_EQ(KyVertexDeclarationParams::elementSize(KyGfxVertexElementType(type)), sizes[type]) << type;
    }
    EXPECT_EQ(KyVertexDeclarationParams::elementSize(KyGfxVertexElementType(12)), 0);
    EXPECT_EQ(KyVertexDeclarationParams::elementSize(KyGfxVertexElementType(-1)), 0);
    EXPECT_STREQ(KyVertexDeclarationParams::semanticName(KyGfxVertexUsage::BlendIndices), "BLENDINDICES");
    EXPECT_STREQ(KyVertexDeclarationParams::semanticName(KyGfxVertexUsage::TexCoord), "TEXCOORD");

    KyVertexDeclarationParams params;
    params.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    params.addElement(1, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    params.addElement(0, KyGfxVertexElementType::Half4, KyGfxVertexUsage::TexCoord, 1);
    // Count is not a real type, so the call reports failure and adds nothing; the element count
    // below stays 3.
    EXPECT_FALSE(params.addElement(0, KyGfxVertexElementType::Count, KyGfxVertexUsage::Normal, 0));
    ASSERT_EQ(params.elements.size(), 3);
    // Offsets run per stream. The third element follows the 12-byte position in stream 0, and the
    // colour added in between counts for stream 1 alone. Stream 0 therefore ends at 12 + 8 = 20.
    EXPECT_EQ(params.elements[2].offset, 12);
    ASSERT_EQ(params.strides.size(), 2);
    EXPECT_EQ(params.strides[0], 20);
    EXPECT_EQ(params.strides[1], 4);
    EXPECT_EQ(params.calcVertexSize(0), 20);
    // A stream that no element uses has size 0.
    EXPECT_EQ(params.calcVertexSize(5), 0);
}

// Loads lists of usage names and checks the packed stride and the place of the first colour. Each
// name adds its element at the current end of stream 0.
TEST(VertexDeclarationParams, LoadsUsageNamesWithRunningOffsets) {
    struct Case {
        const char* json;
        int stride;
        int colorOffset;  // -1: no colour
    };
    const Case cases[] = {
        {R"(["Position"])", 12, -1},
        {R"(["Position", "TexCoord0"])", 20, -1},
        {R"(["Position", "Color0"])", 16, 12},
        {R"(["Position", "Normal"])", 24, -1},
        {R"(["Position", "TexCoord0", "Color0"])", 24, 20},
        {R"(["Position", "Normal", "Tangent", "TexCoord0", "TexCoord1", "TexCoord2", "Color1", "Color2", "Weights"])",
         12 * 3 + 8 * 3 + 4 * 2 + 16, 60},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.json);
        KyJsonContainer json;
        ASSERT_TRUE(KyJsonReader().loadFromString(json, t.json));
        KyVertexDeclarationParams params;
        ASSERT_TRUE(params.load(json));
        EXPECT_EQ(params.calcVertexSize(0), t.stride);
        EXPECT_EQ(params.strides[0], t.stride);
        int colorOffset = -1;
        for (const KyVertexElement& e : params.elements) {
            // Only the first colour is compared. In the longest case three 12-byte vectors and
            // three 8-byte coordinates put it at 36 + 24 = 60; the second colour and 16 bytes of
            // weights follow, for a stride of 84.
            if (e.usage == KyGfxVertexUsage::Color && colorOffset < 0) {
                colorOffset = e.offset;
                EXPECT_EQ(e.type, KyGfxVertexElementType::UByte4N);
            }
        }
        EXPECT_EQ(colorOffset, t.colorOffset);
    }
}

// Checks the exact elements behind a list of names. "Weights" is one name but yields two elements,
// three float weights and then four byte indices, so three names can give four elements. An
// unknown name does not make the load fail, and an empty list is valid.
TEST(VertexDeclarationParams, LoadPlacesWeightsAndSkipsUnknownNames) {
    struct Expected {
        KyGfxVertexElementType type;
        KyGfxVertexUsage usage;
        int offset;
    };
    using T = KyGfxVertexElementType;
    using U = KyGfxVertexUsage;
    const struct {
        const char* json;
        std::vector<Expected> elements;
        int size;
    } cases[] = {
        {R"(["Position", "TexCoord0"])", {{T::Float3, U::Position, 0}, {T::Float2, U::TexCoord, 12}}, 20},
        {R"(["Position", "Weights", "TexCoord0"])",
         {{T::Float3, U::Position, 0}, {T::Float3, U::BlendWeight, 12}, {T::UByte4, U::BlendIndices, 24},
          {T::Float2, U::TexCoord, 28}},
         36},
        // An unknown name (wrong spelling or case) between two known ones leaves no gap.
        {R"(["Position", "Colour0", "texcoord0", "TexCoord0"])",
         {{T::Float3, U::Position, 0}, {T::Float2, U::TexCoord, 12}},
         20},
        {R"([])", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        KyJsonContainer json;
        ASSERT_TRUE(KyJsonReader().loadFromString(json, c.json));
        KyVertexDeclarationParams params;
        ASSERT_TRUE(params.load(json));
        ASSERT_EQ(params.elements.size(), int(c.elements.size()));
        for (size_t i = 0; i < c.elements.size(); ++i) {
            EXPECT_EQ(params.elements[int(i)].type, c.elements[i].type) << i;
            EXPECT_EQ(params.elements[int(i)].usage, c.elements[i].usage) << i;
            EXPECT_EQ(params.elements[int(i)].offset, c.elements[i].offset) << i;
            // Names loaded from JSON go to stream 0; there is no way in these lists to ask for
            // another stream.
            EXPECT_EQ(params.elements[int(i)].stream, 0) << i;
        }
        EXPECT_EQ(params.calcVertexSize(0), c.size);
    }
}

TEST(VertexDeclarationParams, DefaultElementHasNoTypeAndHashCoversElementsAndStrides) {
    const KyVertexElement none;
    // A default element has -1 as type and usage, which no real value uses, and its size is 0.
    EXPECT_EQ(int(none.type), -1);
    EXPECT_EQ(int(none.usage), -1);
    EXPECT_EQ(none.getSize(), 0);
    KyVertexElement half;
    half.type = KyGfxVertexElementType::Half4;
    EXPECT_EQ(half.getSize(), 8);

    KyVertexDeclarationParams empty;
    // With nothing to hash the result is the FNV start value itself.
    EXPECT_EQ(empty.calcHash(), 0x811c9dc5u);
    KyVertexDeclarationParams params;
    params.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    // The hash runs over the 16 bytes of the element and then continues over the 4 bytes of the
    // stride, with the first result as the start value of the second call. Changing the order or
    // the size of either part changes the hash, and with it the keys built on it.
    uint32_t expected = hashFnv32(params.elements.data(), 16, kFnv32Basis);
    expected = hashFnv32(params.strides.data(), 4, expected);
    EXPECT_EQ(params.calcHash(), expected);
    KyVertexDeclarationParams wider = params;
    wider.strides[0] = 16;  // same element, another stride
    EXPECT_NE(wider.calcHash(), params.calcHash());
}

// Each row lists the type and format numbers a platform refuses; the loops check that the
// remaining ones are accepted. Names that are not in the tables, including one in the wrong case,
// refuse nothing within the valid range.
TEST(PlatformCapabilities, RowsByPlatformName) {
    const struct {
        const char* platform;
        std::vector<int> refusedTypes;
        std::vector<int> refusedFormats;
    } cases[] = {
        {"Win32", {4, 5, 10, 11}, {0, 1}},
        {"Steam", {4, 5, 10, 11}, {0, 1}},
        {"Android", {10, 11}, {0, 1, 2, 3, 4, 8, 9, 12, 13, 14}},
        {"Ios", {10, 11}, {0, 1, 2, 3, 4, 8, 9, 12, 13, 14}},
        {"Tvos", {}, {0, 1}},
        {"Uwp", {4, 5, 10, 11}, {0, 1, 10, 11, 12, 13, 14}},
        {"Ps4", {}, {0, 1}},
        {"Xb1", {}, {0, 1}},
        {"Linux", {}, {}},  // not in the tables: everything
        {"steam", {}, {}},  // names compare exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        for (int type = 0; type < 12; ++type) {
            const bool refused = std::find(c.refusedTypes.begin(), c.refusedTypes.end(), type) != c.refusedTypes.end();
            EXPECT_EQ(isVertexTypeSupported(c.platform, type), !refused) << "type " << type;
        }
        for (int format = 0; format < 15; ++format) {
            const bool refused =
                std::find(c.refusedFormats.begin(), c.refusedFormats.end(), format) != c.refusedFormats.end();
            EXPECT_EQ(isTextureFormatSupported(c.platform, format), !refused) << "format " << format;
        }
        // Numbers outside the range are refused on every row, even on a platform the tables do not
        // know.
        EXPECT_FALSE(isVertexTypeSupported(c.platform, 12));
        EXPECT_FALSE(isVertexTypeSupported(c.platform, -1));
        EXPECT_FALSE(isTextureFormatSupported(c.platform, 15));
    }
}

TEST(VertexDeclarationParams, WritesAndReadsSixteenBytesPerElement) {
    KyVertexDeclarationParams params;
    params.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    params.addElement(0, KyGfxVertexElementType::Short2N, KyGfxVertexUsage::TexCoord, 2);
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    params.write(writer);
    // The record is a 4-byte element count and then 16 bytes per element, 36 here. Nothing is left
    // over for strides, so they are not part of it.
    ASSERT_EQ(bytes.size(), 4 + 2 * 16);
    // Fields are found as 4 for the count, 16 for the first element, then the place within the
    // second: 2 for the offset, 4 for the type, 12 for the usage index. The values are small
    // enough to show in the low byte.
    EXPECT_EQ(bytes[4 + 16 + 2], 12);       // offset of the second element
    EXPECT_EQ(bytes[4 + 16 + 4], 8);        // its type
    EXPECT_EQ(bytes[4 + 16 + 12], 2);       // its usage index

    KyBinaryDataReader reader(bytes.data(), bytes.size());
    KyVertexDeclarationParams back;
    ASSERT_TRUE(back.read(reader));
    EXPECT_TRUE(back == params);

    // Place 8 within the first element is its usage.
    bytes[4 + 8] = 9;  // usage 9 does not exist
    KyBinaryDataReader badUsage(bytes.data(), bytes.size());
    EXPECT_FALSE(back.read(badUsage));
    // back still held two elements from the good read, so a refused read has to clear them and not
    // leave a mix of old and new.
    EXPECT_TRUE(back.elements.empty());
    KyBinaryDataReader truncated(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(back.read(truncated));
}

// Reading works out each stream's stride as the sum of its element sizes and refuses an element
// that ends beyond it. Order in the list does not matter: a 12-byte element at 8 and an 8-byte one
// at 0 still fill 20 bytes. At offset 13 the 8-byte element would end at 21. The last case ends at
// 65539, which would wrap to 3 in 16 bits and seem to fit.
TEST(VertexDeclarationParams, ReadRefusesElementsEndingPastTheirStride) {
    struct Element {
        uint16_t stream, offset;
        KyGfxVertexElementType type;
    };
    using T = KyGfxVertexElementType;
    const struct {
        std::vector<Element> elements;
        bool accepted;
    } cases[] = {
        {{{0, 0, T::Float3}, {0, 12, T::Float2}}, true},   // stride 20, packed
        {{{0, 8, T::Float3}, {0, 0, T::Float2}}, true},    // listed out of order
        {{{0, 0, T::Float3}, {0, 13, T::Float2}}, false},  // ends at 21
        {{{0, 0, T::Float3}, {1, 4, T::UByte4N}}, false},  // stream 1's stride is 4
        {{{0, 65535, T::Float1}}, false},
    };
    for (const auto& c : cases) {
        KyVertexDeclarationParams params;
        for (const Element& e : c.elements) {
            KyVertexElement element;
            element.stream = e.stream;
            element.offset = e.offset;
            element.type = e.type;
            element.usage = KyGfxVertexUsage::Position;
            // Elements are pushed directly because addElement picks the offset itself and could
            // not produce the bad layouts.
            params.elements.push_back(element);
        }
        KyArray<uint8_t> bytes;
        KyBinaryDataWriter writer(&bytes);
        params.write(writer);
        KyBinaryDataReader reader(bytes.data(), bytes.size());
        KyVertexDeclarationParams back;
        // c refers into the array, so the pointer difference is the index of the case.
        EXPECT_EQ(back.read(reader), c.accepted) << "case " << (&c - cases);
        EXPECT_EQ(back.elements.empty(), !c.accepted);
    }
}

// Gives the sharing tests a recording device, two programs and two layouts: position alone, and
// position with a colour. The fixture holds one reference to each program, which is the base of
// the reference counts the tests expect.
class SharedStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.reset(KyNullGfx::create());
        KyTestProgram a, b;
        // Both programs have the same source text and differ in their hashes alone.
        b.vertexHash = 0x1002;
        b.pixelHash = 0x2002;
        programA = loadProgram(*gfx, a.bake());
        programB = loadProgram(*gfx, b.bake());
        xyz.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
        xyzCol = xyz;
        xyzCol.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    }
    // Drops the fixture's program references before the device member is destroyed. One test
    // resets the device itself, so these calls also have to work without it.
    void TearDown() override {
        programA->removeRef();
        programB->removeRef();
    }
    // The caches belong to the device, so this can't be used once gfx has been reset.
    KyGfxSharedObjects& shared() { return gfx->getSharedObjects(); }

    std::unique_ptr<KyNullGfx> gfx;
    KyShaderProgram* programA = nullptr;
    KyShaderProgram* programB = nullptr;
    KyVertexDeclarationParams xyz, xyzCol;
};

// Four requests give three objects: the same layout with the same program is shared, while another
// program or another layout makes a new one.
TEST_F(SharedStateTest, DeclarationsAreSharedPerParametersAndProgram) {
    KyVertexDeclaration* a1 = gfx->createVertexDeclaration(xyzCol, programA);
    KyVertexDeclaration* a2 = gfx->createVertexDeclaration(xyzCol, programA);
    KyVertexDeclaration* b = gfx->createVertexDeclaration(xyzCol, programB);
    KyVertexDeclaration* other = gfx->createVertexDeclaration(xyz, programA);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(a1->refCount, 2);
    EXPECT_NE(a1, b);
    EXPECT_NE(a1, other);
    EXPECT_EQ(a1->getStride(0), 16u);
    EXPECT_EQ(a1->getVertexShader(), programA->getVertexShader());
    EXPECT_EQ(a1->getKey(), KyVertexDeclaration::makeKey(xyzCol, programA));
    EXPECT_EQ(shared().getVertexDeclarationCount(), 3u);
    // A declaration needs a program; without one the result is null.
    EXPECT_EQ(gfx->createVertexDeclaration(xyz, nullptr), nullptr);
    // a1 and a2 are one object with two references, so it is released twice. The count then falls
    // to 0, which shows that the cache itself keeps no declaration alive.
    for (KyVertexDeclaration* d : {a1, a2, b, other}) d->removeRef();
    EXPECT_EQ(shared().getVertexDeclarationCount(), 0u);
}

TEST_F(SharedStateTest, DeclarationsWithCollidingKeysStayApart) {
    // Find two single-element layouts whose 32-bit keys collide for one
    // program: among 2^20 random ones about a hundred pairs do.
    std::unordered_map<uint32_t, KyVertexDeclarationParams> seen;
    seen.reserve(1u << 20);
    KyVertexDeclarationParams first, second;
    bool found = false;
    // The fixed seed makes the search take the same path on each run, so the test finds the same
    // pair or none.
    std::mt19937 random(13);
    for (uint32_t i = 0; i < (1u << 20) && !found; ++i) {
        const uint32_t bits = random();
        KyVertexDeclarationParams p;
        KyVertexElement e;
        // One random number gives 16 bits of offset and 8 of usage index, and a second gives 24
        // bits of stride. With 48 varying bits, two equal layouts are far less likely to turn up
        // than two different ones with the same 32-bit key.
        e.offset = uint16_t(bits);
        e.usageIndex = uint8_t(bits >> 16);
        p.elements.push_back(e);
        p.strides.push_back(int32_t(random() & 0xffffff));
        const uint32_t key = KyVertexDeclaration::makeKey(p, programA);
        auto it = seen.find(key);
        if (it != seen.end()) {
            // The map keeps the first layout seen for a key, so a hit gives both halves of the
            // pair.
            first = it->second;
            second = p;
            found = true;
        } else {
            seen.emplace(key, p);
        }
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(KyVertexDeclaration::makeKey(first, programA), KyVertexDeclaration::makeKey(second, programA));
    KyVertexDeclaration* a = gfx->createVertexDeclaration(first, programA);
    KyVertexDeclaration* b = gfx->createVertexDeclaration(second, programA);
    EXPECT_NE(a, b);
    // b must carry its own layout and not that of a, whose key it shares.
    EXPECT_TRUE(b->getParams() == second);
    // A repeated request has to get past a, which has the same key, and find b. That works only if
    // the lookup compares parameters as well as keys.
    KyVertexDeclaration* again = gfx->createVertexDeclaration(second, programA);
    EXPECT_EQ(again, b);
    for (KyVertexDeclaration* d : {a, b, again}) d->removeRef();
    EXPECT_EQ(shared().getVertexDeclarationCount(), 0u);
}

// Follows pipeline states from sharing through release to creation anew. The reference counts show
// who owns what: a state holds its program and its declaration.
TEST_F(SharedStateTest, PipelineStatesAreSharedPerParametersProgramAndDeclaration) {
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(xyzCol, programA);
    KyPipelineStateParams params;
    KyPipelineState* p1 = gfx->createPipelineState(programA, declaration, params);
    KyPipelineState* p2 = gfx->createPipelineState(programA, declaration, params);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(p1->refCount, 2);
    KyPipelineStateParams shadow = params;
    shadow.extra[0] = 1;  // read by no device, yet a state of its own
    KyPipelineState* p3 = gfx->createPipelineState(programA, declaration, shadow);
    EXPECT_NE(p1, p3);
    EXPECT_EQ(p1->getVertexStride(), 16u);
    EXPECT_EQ(p1->getKey(), KyPipelineState::makeKey(params, programA, declaration));
    // A state needs both a program and a declaration; if either is missing the result is null.
    EXPECT_EQ(gfx->createPipelineState(programA, nullptr, params), nullptr);
    EXPECT_EQ(gfx->createPipelineState(nullptr, declaration, params), nullptr);

    // The state keeps its program and declaration alive.
    declaration->removeRef();
    // p1 and p2 are one state and p3 is another, so two states hold the declaration once the test
    // has dropped its own reference. The program has 3: the fixture's and one from each state,
    // with none from the declaration.
    EXPECT_EQ(declaration->refCount, 2);
    EXPECT_EQ(programA->refCount, 3);
    p1->removeRef();
    p2->removeRef();
    p3->removeRef();
    // The last release of a state also drops its declaration, so both caches end up empty and the
    // program is back to the fixture's reference.
    EXPECT_EQ(shared().getPipelineStateCount(), 0u);
    EXPECT_EQ(shared().getVertexDeclarationCount(), 0u);
    EXPECT_EQ(programA->refCount, 1);

    // Asked again after the last reference went: a new object.
    declaration = gfx->createVertexDeclaration(xyzCol, programA);
    KyPipelineState* fresh = gfx->createPipelineState(programA, declaration, params);
    // A count of 1 shows that the state was built anew and is held by this test alone.
    EXPECT_EQ(fresh->refCount, 1);
    EXPECT_EQ(shared().getPipelineStateCount(), 1u);
    fresh->removeRef();
    declaration->removeRef();
}

TEST_F(SharedStateTest, DepthStencilStatesAreKeyedByCompareAndWrite) {
    for (int compare = 0; compare < 8; ++compare) {
        for (uint8_t write = 0; write < 2; ++write) {
            KyDepthStencilStateParams params;
            params.compare = KyGfxCompareFunc(compare);
            params.depthWrite = write;
            // The key has the compare function in the low bits and the write flag at bit 4, so
            // compare 3 with writing gives 3 | 16 = 19.
            EXPECT_EQ(KyDepthStencilState::makeKey(params), uint32_t(compare | write << 4));
        }
    }
    KyDepthStencilStateParams lessEqualWrite{KyGfxCompareFunc::LessEqual, 1};
    KyDepthStencilStateParams lessEqualNoWrite{KyGfxCompareFunc::LessEqual, 0};
    KyDepthStencilState* a = gfx->createDepthStencilState(lessEqualWrite);
    KyDepthStencilState* b = gfx->createDepthStencilState(lessEqualWrite);
    KyDepthStencilState* c = gfx->createDepthStencilState(lessEqualNoWrite);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_NE(a, c);
    EXPECT_TRUE(a->testsDepth());
    EXPECT_TRUE(a->writesDepth());
    EXPECT_FALSE(c->writesDepth());

    // Always passes whatever the stored depth is, and the state then reports neither testing nor
    // writing, although depthWrite is 1.
    KyDepthStencilState* always = gfx->createDepthStencilState({KyGfxCompareFunc::Always, 1});
    EXPECT_FALSE(always->testsDepth());
    EXPECT_FALSE(always->writesDepth());

    // Keys of out-of-range compare values collide with real ones; the
    // parameters keep them apart.
    KyDepthStencilState* odd = gfx->createDepthStencilState({KyGfxCompareFunc(19), 0});
    // Compare 19 without writing has the key 19, which is also what LessEqual (3) with writing
    // gives. The states still have to be two objects.
    EXPECT_EQ(KyDepthStencilState::makeKey(odd->getParams()), KyDepthStencilState::makeKey(lessEqualWrite));
    EXPECT_NE(odd, a);
    // a and b are the same state, so it is released twice, once for each create call.
    for (KyDepthStencilState* s : {a, b, c, always, odd}) s->removeRef();
    EXPECT_EQ(shared().getDepthStencilStateCount(), 0u);
}

// Objects may be released after their device. Their last removeRef normally takes them out of the
// device's caches, which no longer exist here, so the device has to cut that link when it goes.
TEST_F(SharedStateTest, ObjectsOutlivingTheirDeviceDetachFromItsCaches) {
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(xyz, programA);
    KyPipelineState* state = gfx->createPipelineState(programA, declaration, KyPipelineStateParams{});
    KyDepthStencilState* depth = gfx->createDepthStencilState({KyGfxCompareFunc::Less, 1});
    gfx.reset();
    depth->removeRef();
    // The state goes before the declaration, so the declaration's last reference is the one the
    // test holds.
    state->removeRef();
    declaration->removeRef();
    // The state gave its program reference back even without a device, which leaves the fixture's
    // own for TearDown.
    EXPECT_EQ(programA->refCount, 1);
}

}  // namespace

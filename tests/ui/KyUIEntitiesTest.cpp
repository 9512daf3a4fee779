// The text and image bases and the simple UI entities on the recording
// device: what they queue, where and in which colour, the box outline's
// rectangles, and news images built from JPEG and TGA bytes.
#include "KyDataUtil.h"
#include "KyFontMacroHandler.h"
#include "KyNullGfx.h"
#include "KyNullTexture.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScriptComponent.h"
#include "KyTransitionComponent.h"
#include "KyUIBoxOutlineEntity.h"
#include "KyUIBoxOutlineRectEntity.h"
#include "KyUIDebugTextEntity.h"
#include "KyUIDrawParams.h"
#include "KyUIImageEntity.h"
#include "KyUINewsImageDecoder.h"
#include "KyUINewsImageEntity.h"
#include "KyUIScreenTestContent.h"
#include "KyUITextEntity.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// Sets one property by name from JSON text, so a string value needs its own quotes inside the C++
// literal. A missing property fails the test, but the assertion returns only from this helper and
// the caller runs on. The value goes in without notify, so whatever depends on it must be brought
// up to date by a later call such as postLoad or buildTexture, or by the entity itself.
void uiEntitiesSet(KyEntity& e, const char* name, const char* json) {
    KyProperty* p = e.findProperty(name);
    ASSERT_NE(p, nullptr) << name;
    p->setValue(parse(json), false);
}

// Compresses a generated RGB pattern to a JPEG in memory. The pattern steps by 7 per byte and
// wraps at 256, so the picture is not one flat colour and the same size gives the same input
// pixels on each run.
std::vector<uint8_t> uiEntitiesJpeg(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, because that call may
    // already report through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    // A null buffer and a size of 0 make libjpeg allocate the output itself. Both variables hold
    // the final result only after jpeg_finish_compress.
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    // The component count and colour space come before jpeg_set_defaults, which chooses its
    // settings from the input colour space.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + size_t(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the memory destination's buffer. It came from
    // malloc and belongs to the caller, hence free after the copy into the vector.
    free(buffer);
    return out;
}

// An uncompressed TGA of `depth` bits, rows stored bottom first; pixel
// (x, y) of the picture (y from the top) holds (x, y, 7[, 200]).
std::vector<uint8_t> uiEntitiesTga(int width, int height, int depth, uint8_t imageType = 2) {
    // An 18-byte header with everything not set below left at 0: no id field, no colour map, and
    // an origin at the bottom left, which is why the rows follow bottom first.
    std::vector<uint8_t> out(18, 0);
    out[2] = imageType;
    // Width and height are little-endian, low byte first: 640 is stored as 0x80, 0x02.
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = uint8_t(depth);
    // Counts down from the bottom row. With a height of 2, row 1 is written first and row 0, the
    // picture's top, last.
    for (int row = height - 1; row >= 0; --row)
        for (int x = 0; x < width; ++x) {
            // TGA stores blue first, so 7 is blue, the row green and the column red. Taking depth
            // / 8 bytes keeps three of them at 24 bits, adds the alpha of 200 at 32, and keeps a
            // single byte at 8.
            const uint8_t bgra[4] = {7, uint8_t(row), uint8_t(x), 200};
            out.insert(out.end(), bgra, bgra + depth / 8);
        }
    return out;
}
}  // namespace

// Gives each test a fresh recording device and the UI test content. The device is created and
// initialised before the content opens, and reset only after the content has closed.
class UIEntitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        ASSERT_TRUE(content.open());
    }
    void TearDown() override {
        content.close();
        gfx.reset();
    }
    // Submits and flushes what has been queued and returns the draws it produced. The recording is
    // cleared first, so the result covers this frame alone. The result refers to the device's own
    // recording and the next call overwrites it: a test that compares two frames must copy the
    // first.
    const std::vector<KyNullGfx::Draw>& drawFrame() {
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        content.sort->submitFrame();
        content.sort->flush();
        return gfx->getDraws();
    }
    // The tests compare this count before and after a call instead of relying on an absolute
    // value.
    int queued() const { return content.sort->getSubmitEntryCount(); }
    // Puts raw bytes into the entity through the same JSON value route as its other properties. It
    // builds no texture: the caller follows with finishLoad or buildTexture.
    void setImageFile(KyUINewsImageEntity& e, const std::vector<uint8_t>& bytes) {
        KyArray<uint8_t> blob;
        blob.resize(int32_t(bytes.size()));
        // An empty vector may have a null data pointer, which memcpy must not be given even for a
        // length of 0.
        if (!bytes.empty()) std::memcpy(blob.data(), bytes.data(), bytes.size());
        KyJsonContainer value;
        KyDataUtil::putValue(value, blob);
        e.findProperty("Image File")->setValue(value, false);
    }

    KyScopedComponent<KyNullGfx> gfx;
    KyUIScreenTestContent content;
};

TEST_F(UIEntitiesTest, FlipXSamplesFromUOneToUZero) {
    KyUIImageEntity image;
    uiEntitiesSet(image, "Texture Asset", "\"UI/Panel\"");
    uiEntitiesSet(image, "FlipX", "true");
    image.postLoad();
    ASSERT_NE(image.getTexture(), nullptr);
    KyUIImageBaseEntity::KyImageDraw d;
    image.getImageDraw(1.0f, d);
    EXPECT_FLOAT_EQ(d.source.x, 1.0f);
    // The flip is a negative width: sampling starts at u = 1 and ends at 1 + (-1) = 0, while the
    // destination rectangle stays as it was.
    EXPECT_FLOAT_EQ(d.source.width, -1.0f);
    EXPECT_FLOAT_EQ(d.source.y, 0.0f);
    EXPECT_FLOAT_EQ(d.source.height, 1.0f);
    image.drawImage(1.0f);
    const auto& draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    // Vertices of x, y, z, u, v: u is 1 at the left edge and 0 at the right.
    const auto& bytes = draws[0].vertexData;
    // Five floats of four bytes make the stride of 20 used in the loop.
    ASSERT_EQ(bytes.size() % 20, 0u);
    // The start values lie outside the expected results, so a draw without vertices leaves both u
    // values at -1 and fails below.
    float leftU = -1, rightU = -1, minX = 1e9f, maxX = -1e9f;
    for (size_t at = 0; at < bytes.size(); at += 20) {
        float v[5];
        std::memcpy(v, bytes.data() + at, sizeof(v));
        // The comma joins both assignments under the one condition, so u is taken from the same
        // vertex that set the new extreme.
        if (v[0] < minX) minX = v[0], leftU = v[3];
        if (v[0] > maxX) maxX = v[0], rightU = v[3];
    }
    EXPECT_FLOAT_EQ(leftU, 1.0f);
    EXPECT_FLOAT_EQ(rightU, 0.0f);
}

TEST_F(UIEntitiesTest, ARightAngleKeepsTheImagesSizeOnScreenTurnedAboutItsCentre) {
    KyUIImageEntity image;
    uiEntitiesSet(image, "X", "300");
    uiEntitiesSet(image, "Y", "200");
    uiEntitiesSet(image, "Width", "100");
    uiEntitiesSet(image, "Height", "50");
    uiEntitiesSet(image, "Rotation", "90");
    KyUIImageBaseEntity::KyImageDraw d;
    image.getImageDraw(1.0f, d);
    // Corners through the matrix, in authoring pixels (the screen's shape).
    auto pixel = [&](float x, float y) {
        // The matrix gives fractions of the screen. Scaling by 1620 and 1080 matters because the
        // screen is not square: a rotation carried out on the fractions would stretch the picture,
        // and the lengths below would show it.
        const KyVector3 p = d.matrix.transformPoint(KyVector3(x, y, 0.0f));
        return KyVector2(p.x * 1620.0f, p.y * 1080.0f);
    };
    const KyRect& r = d.rect;
    const KyVector2 a = pixel(r.x, r.y), b = pixel(r.x + r.width, r.y), c = pixel(r.x, r.y + r.height);
    EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 100.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(c.x - a.x, c.y - a.y), 50.0f, 1e-3f);
    // Only the x difference is checked, so the test leaves open which way the picture turns.
    EXPECT_NEAR(b.x - a.x, 0.0f, 1e-3f) << "the long side now runs up or down";
    const KyVector2 centre = pixel(r.x + r.width / 2, r.y + r.height / 2);
    // The centre is 300 + 100 / 2 = 350 across and 200 + 50 / 2 = 225 down, the same as without
    // rotation.
    EXPECT_NEAR(centre.x, 350.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 225.0f, 1e-3f);
}

TEST_F(UIEntitiesTest, TheDrawnAlphaIsTheColoursTimesTheTransitionsTimesSetAlpha) {
    // One product to check: setAlpha times the colour's own alpha. For example 0.5 * 101 = 50.5
    // becomes 51, and 4 * 255 = 1020 is held at 255.
    struct Case {
        float setAlpha;
        const char* color;
        uint8_t alpha;
    };
    const Case cases[] = {
        {0.5f, R"({"R": 10, "G": 20, "B": 30, "A": 255})", 128},  // 127.5 rounds up
        {1.0f, R"({"R": 10, "G": 20, "B": 30, "A": 255})", 255},
        {0.5f, R"({"R": 10, "G": 20, "B": 30, "A": 101})", 51},
        {0.0f, R"({"R": 10, "G": 20, "B": 30, "A": 255})", 0},
        {4.0f, R"({"R": 10, "G": 20, "B": 30, "A": 255})", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        KyUIImageEntity image;
        uiEntitiesSet(image, "Color", c.color);
        image.postLoad();
        KyParams p;
        p.addFloat(c.setAlpha);
        image.getScript()->fire("SetAlpha", p);
        KyUIImageBaseEntity::KyImageDraw d;
        // The transition's alpha is passed in by the caller, while SetAlpha's factor is already
        // kept in the entity and multiplied in by getImageDraw.
        image.getImageDraw(image.getTransition()->getAlpha(), d);
        EXPECT_EQ(d.color.a, c.alpha);
        // Red and blue come through unchanged at every alpha, so the colour is not premultiplied
        // here.
        EXPECT_EQ(d.color.r, 10);
        EXPECT_EQ(d.color.b, 30);
    }
    // A fade that has not started draws at alpha 0; hidden draws nothing.
    KyUIImageEntity faded;
    uiEntitiesSet(faded, "Transition/Transition", "\"Fade\"");
    faded.postLoad();
    KyUIImageBaseEntity::KyImageDraw d;
    faded.getImageDraw(faded.getTransition()->getAlpha(), d);
    EXPECT_EQ(d.color.a, 0);
    faded.getScript()->fire("Hide");
    // Taken after Hide, so the first comparison shows that a hidden entity queues nothing and the
    // second that Show brings back exactly one entry.
    const int before = queued();
    faded.handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(queued(), before);
    faded.getScript()->fire("Show");
    faded.handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(queued(), before + 1) << "a plain filled rectangle without texture";
}

// The alpha byte is round(a) clamped to 0..255 with NaN 0, for every alpha
// near a rounding edge and for the ones out of range.
TEST_F(UIEntitiesTest, TheDrawnAlphaRoundsHalvesUpAndClampsAtEveryEdge) {
    KyUIImageEntity image;
    image.postLoad();
    auto drawn = [&](float alpha) {
        KyUIImageBaseEntity::KyImageDraw d;
        image.getImageDraw(alpha, d);
        return int(d.color.a);
    };
    // The factors are multiplied in this order on purpose: float products round at each step, and
    // near an edge another grouping could land on the other side of a half.
    auto expected = [](float alpha) {
        const float a = 255.0f * alpha * 1.0f;  // the colour's alpha, the given one, SetAlpha's
        // NaN is sorted out first and the clamp comes before the cast, since converting NaN or a
        // value such as 1e30 to int is undefined. std::round takes halves away from zero, so 127.5
        // gives 128, and -0.5 gives -1, which the clamp turns into 0.
        return std::isnan(a) ? 0 : int(std::clamp(std::round(a), 0.0f, 255.0f));
    };
    std::vector<float> alphas = {0.0f, -0.0f, -1.0f, 1.0f, 2.0f, 1e30f, -1e30f, INFINITY, -INFINITY, NAN};
    // The edges run from -1.5 / 255 to 256.5 / 255, so the clamps at both ends are crossed as well
    // as every rounding step between them.
    for (int k = -2; k <= 256; ++k) {
        float a = (float(k) + 0.5f) / 255.0f;
        // Steps back four floats from the edge. The nine values pushed next are then the edge
        // itself and its four nearest neighbours on either side.
        for (int i = 0; i < 4; ++i) a = std::nextafter(a, -INFINITY);
        for (int i = 0; i < 9; ++i, a = std::nextafter(a, INFINITY)) alphas.push_back(a);
    }
    for (float a : alphas) EXPECT_EQ(drawn(a), expected(a)) << a;
}

TEST_F(UIEntitiesTest, RightEastAsianLeftIsRightInEnglishAndLeftInJapanese) {
    KyUIDebugTextEntity text;
    uiEntitiesSet(text, "Horizontal Alignment", "\"right-ea-left\"");
    ASSERT_TRUE(content.strings->setLanguage("en"));
    EXPECT_NE(text.getFontDrawFlags() & KyFontText::kAlignRight, 0u);
    // Only the language changes between the two checks. The alignment therefore has to be resolved
    // when the flags are asked for, not once when the property is set.
    ASSERT_TRUE(content.strings->setLanguage("ja"));
    EXPECT_EQ(text.getFontDrawFlags() & KyFontText::kAlignRight, 0u);
    uiEntitiesSet(text, "Horizontal Alignment", "\"right\"");
    EXPECT_NE(text.getFontDrawFlags() & KyFontText::kAlignRight, 0u) << "plain right stays right";
}

TEST_F(UIEntitiesTest, AnUnknownFontOrAnEmptyTextQueuesNothingAndMeasuresZero) {
    struct Case {
        const char* font;
        const char* text;
        bool draws;
    };
    // Only the first case has both a known font and a text. The others each take away one of the
    // two, with an unknown and an empty font name as separate cases.
    const Case cases[] = {{"\"LoadingTip\"", "\"Hello\"", true},
                          {"\"NoSuchFont\"", "\"Hello\"", false},
                          {"\"\"", "\"Hello\"", false},
                          {"\"LoadingTip\"", "\"\"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.text);
        KyUIDebugTextEntity text;
        uiEntitiesSet(text, "Font", c.font);
        uiEntitiesSet(text, "Text", c.text);
        const int before = queued();
        text.handleEvent(hashFnv32("OnUIDraw"), KyParams());
        EXPECT_EQ(queued(), before + (c.draws ? 1 : 0));
        // Measuring has to agree with drawing: a text that queues nothing also takes up no room.
        const KyVector2 size = text.measureText();
        if (c.draws) {
            EXPECT_GT(size.x, 0.0f);
            EXPECT_GT(size.y, 0.0f);
        } else {
            EXPECT_EQ(size.x, 0.0f);
            EXPECT_EQ(size.y, 0.0f);
        }
    }
}

TEST_F(UIEntitiesTest, SetStringIDChangesTheNextFramesText) {
    ASSERT_TRUE(content.strings->setLanguage("en"));
    KyUITextEntity text;
    uiEntitiesSet(text, "Font", "\"LoadingTip\"");
    uiEntitiesSet(text, "String ID", "\"Loading\"");
    uiEntitiesSet(text, "Width", "1620");
    EXPECT_STREQ(text.getText(), "Loading...");
    const float before = text.measureText().x;
    KyParams p;
    p.addString("Loading_Title");
    text.getScript()->fire("SetStringID", p);
    EXPECT_STREQ(text.getText(), "Get ready to race");
    EXPECT_GT(text.measureText().x, before);
    // Starts a new parameter list, so the unknown id is the first parameter and does not follow
    // the earlier one.
    p = KyParams();
    p.addString("No_Such_Id");
    text.getScript()->fire("SetStringID", p);
    // An id without a string shows as the id behind an @ sign. That is ordinary text, so the draw
    // below still queues one entry.
    EXPECT_STREQ(text.getText(), "@No_Such_Id");
    const int queuedBefore = queued();
    text.handleEvent(hashFnv32("OnUIDraw"), KyParams());
    EXPECT_EQ(queued(), queuedBefore + 1);
}

namespace {
// A macro whose expansion changes from one call to the next.
class UIEntitiesCountingMacro : public KyFontMacroHandler {
public:
    // Appends to the text built so far and returns false for any other name. Every expansion
    // counts, so expanding twice for one frame would shift the numbers that the steps below
    // expect.
    bool expand(const char* name, std::string& out) override {
        if (std::strcmp(name, "Count") != 0) return false;
        out += std::to_string(++calls);
        return true;
    }
    int calls = 0;
};

// Two frames draw the same when their draws read the same vertices and
// constants.
bool uiEntitiesSameDraws(const std::vector<KyNullGfx::Draw>& a, const std::vector<KyNullGfx::Draw>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].vertexData != b[i].vertexData || a[i].constants[0] != b[i].constants[0] ||
            a[i].constants[1] != b[i].constants[1] || a[i].textures[0] != b[i].textures[0])
            return false;
    return true;
}
}  // namespace

// A text entity keeps its font entry and its prepared text between frames:
// each frame must still draw what drawString draws for the text, font,
// rectangle and case of that frame.
TEST_F(UIEntitiesTest, AKeptTextAndFontEntryFollowEveryChangeOfTextFontRectangleCaseAndDatabase) {
    UIEntitiesCountingMacro macro;
    KyFontDraw& fontDraw = content.util->getFontDraw();
    fontDraw.addMacroHandler(&macro);
    KyUIDebugTextEntity text;
    uiEntitiesSet(text, "Font", "\"LoadingTip\"");
    uiEntitiesSet(text, "Width", "800");
    // Without a declared return type the lambda returns by value, so each call hands back a copy
    // that survives the next drawFrame.
    auto entityFrame = [&] {
        text.handleEvent(hashFnv32("OnUIDraw"), KyParams());
        return drawFrame();
    };
    // What drawString queues for `shown` in the entity's current font and
    // rectangle (macros already expanded by the caller).
    auto directFrame = [&](const char* shown) {
        // The entry is looked up again for every frame, so this side always uses what the database
        // holds now. No step touches depth, alpha or offset, which is why drawString can take
        // fixed values for them.
        const KyFontDB::KyEntry& entry = content.fonts->getFont(text.getFontName().c_str());
        fontDraw.drawString(0.5f, entry.getFont(), shown, entry.params, text.getDrawRect(), text.getFontDrawFlags(),
                            1.0f, KyVector2(0.0f, 0.0f), int(KyGfxSortTranslucencyType::UiModulate));
        return drawFrame();
    };
    // One change and the frame expected after it. The property is set first, then the database
    // members are loaded, then the frame is drawn.
    struct Step {
        const char* what;
        const char* property;  // null: no change
        const char* value;
        const char* fontDB;    // members loaded into the font database first, or null
        const char* shown;     // what the frame shows; null: nothing
    };
    // The steps build on each other. The later loads for LaterFont name only a size or only
    // ForceUC, so they must add to the existing entry: the text still draws although FontAsset is
    // not repeated. The text itself is never changed by upper case, which is why abc returns in
    // lower case with the first font.
    const Step steps[] = {
        {"first frame", "Text", "\"Hello\"", nullptr, "Hello"},
        {"same again", nullptr, nullptr, nullptr, "Hello"},
        {"new text", "Text", "\"Goodbye\"", nullptr, "Goodbye"},
        {"moved", "X", "300", nullptr, "Goodbye"},
        {"a font not in the database", "Font", "\"LaterFont\"", nullptr, nullptr},
        {"the database gains it", nullptr, nullptr, R"({"LaterFont": {"FontAsset": "DejaVuSans", "Size": 50}})",
         "Goodbye"},
        {"its style changes", nullptr, nullptr, R"({"LaterFont": {"Size": 20}})", "Goodbye"},
        {"forced upper case", nullptr, nullptr, R"({"LaterFont": {"ForceUC": true}})", "GOODBYE"},
        {"same again in upper case", nullptr, nullptr, nullptr, "GOODBYE"},
        {"new text in upper case", "Text", "\"abc\"", nullptr, "ABC"},
        {"back to the first font", "Font", "\"LoadingTip\"", nullptr, "abc"},
        {"a macro, first frame", "Text", "\"n=[[Count]]\"", nullptr, "n=1"},
        {"a macro, next frame", nullptr, nullptr, nullptr, "n=2"},
        {"no macro again", "Text", "\"abc\"", nullptr, "abc"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.property) uiEntitiesSet(text, step.property, step.value);
        if (step.fontDB) content.fonts->loadEntries(parse(step.fontDB));
        // The entity draws first and expands the macro itself. The direct frame gets the text
        // already expanded, so it does not use up a count.
        const std::vector<KyNullGfx::Draw> drawn = entityFrame();
        if (!step.shown) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(uiEntitiesSameDraws(drawn, directFrame(step.shown)));
    }
    // The text is abc at this point. A comparison that called everything equal would pass every
    // step above, and this check would catch it.
    EXPECT_FALSE(uiEntitiesSameDraws(entityFrame(), directFrame("abd"))) << "the comparison tells texts apart";
    // The font draw was given the address of a local object, so it is taken out before that object
    // goes out of scope.
    fontDraw.removeMacroHandler(&macro);
}

TEST_F(UIEntitiesTest, TheFontDatabasesRevisionChangesWithItsEntriesAndBetweenDatabases) {
    const uint32_t first = content.fonts->getRevision();
    content.fonts->loadEntries(parse(R"({"Extra": {"Size": 12}})"));
    const uint32_t loaded = content.fonts->getRevision();
    EXPECT_NE(loaded, first);
    KyFontDB other;
    // Whoever remembers only a revision number must not mistake another database for the one it
    // read from, so a new database may not repeat a number already seen here, and neither may it
    // after release.
    EXPECT_NE(other.getRevision(), loaded);
    EXPECT_NE(other.getRevision(), first);
    other.release();
    EXPECT_NE(other.getRevision(), loaded);
}

// Pictures under one matrix share its clip-space product; under another
// they must draw where drawTexture2d under that matrix draws.
TEST_F(UIEntitiesTest, AnImageFollowsTheMatrixItIsDrawnUnder) {
    KyUIImageEntity image;
    uiEntitiesSet(image, "Texture Asset", "\"UI/Panel\"");
    uiEntitiesSet(image, "X", "300");
    uiEntitiesSet(image, "Width", "200");
    image.postLoad();
    ASSERT_NE(image.getTexture(), nullptr);
    KyMatrix half = KyMatrix::kIdentity;
    // Halves x and, through row 3 which holds the translation, moves y by a quarter.
    half.m[0][0] = 0.5f;
    half.m[3][1] = 0.25f;
    KyMatrix shifted = KyMatrix::kIdentity;
    shifted.m[3][0] = 0.1f;
    // The same matrix twice in a row covers reuse, each change covers replacement, and the return
    // to the identity shows that nothing of the other matrices stays behind.
    const KyMatrix* under[] = {&KyMatrix::kIdentity, &half, &half, &shifted, &KyMatrix::kIdentity};
    std::vector<std::vector<uint8_t>> vertices;
    for (const KyMatrix* m : under) {
        content.util->pushMatrix(*m);
        image.handleEvent(hashFnv32("OnUIDraw"), KyParams());
        const std::vector<KyNullGfx::Draw> drawn = drawFrame();
        KyUIImageBaseEntity::KyImageDraw d;
        image.getImageDraw(1.0f, d);
        // Pushed on top of the matrix under test, which is still on the stack, so both ways of
        // drawing go through the same outer matrix. The two pops come before the assertion, which
        // leaves the stack balanced even if it returns early.
        content.util->pushMatrix(d.matrix * getUIScreenToClip());
        content.util->drawTexture2d(d.depth, image.getTexture(), d.color, d.rect, d.source,
                                    uint32_t(KyGfxSortTranslucencyType::UiModulate));
        content.util->popMatrix();
        content.util->popMatrix();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_TRUE(uiEntitiesSameDraws(drawn, drawFrame()));
        std::vector<uint8_t> seen = drawn[0].vertexData;  // with the constants: the matrix goes to either
        for (const std::vector<uint8_t>& c : drawn[0].constants[0]) seen.insert(seen.end(), c.begin(), c.end());
        vertices.push_back(seen);
    }
    EXPECT_NE(vertices[1], vertices[0]);
    // Entries 1 and 2 were drawn under the same matrix and must match byte for byte; entry 4 must
    // match entry 0 for the same reason.
    EXPECT_EQ(vertices[2], vertices[1]);
    EXPECT_NE(vertices[3], vertices[1]);
    EXPECT_EQ(vertices[4], vertices[0]);
}

// Texts and pictures keep their rectangle, text offset, flags, font entry
// and colour from frame to frame: each frame must still queue what working
// them out afresh queues, while each input changes in turn, by properties
// set without notify, plugs, fields, the transform's setters without notify,
// a parent's move and the UI component's size and transform.
TEST_F(UIEntitiesTest, KeptRectanglesFlagsAndColoursFollowEveryInputFrameByFrame) {
    // The parent is there so that its transform can move both children. Only the parent is
    // released at the end.
    auto* parent = new KyContainerEntity();
    auto* text = new KyUIDebugTextEntity();
    auto* image = new KyUIImageEntity();
    parent->addChild(text);
    parent->addChild(image);
    uiEntitiesSet(*text, "Font", "\"LoadingTip\"");
    uiEntitiesSet(*text, "Text", "\"Kept and fresh\"");
    uiEntitiesSet(*text, "Width", "700");
    uiEntitiesSet(*image, "Texture Asset", "\"UI/Panel\"");
    uiEntitiesSet(*image, "Width", "200");
    parent->finishLoad(nullptr, 0x811c9dc5u);
    parent->postLoad();
    ASSERT_NE(image->getTexture(), nullptr);
    KyFontDraw& fontDraw = content.util->getFontDraw();
    // Text before picture, as in freshFrame, because the frames are compared draw by draw.
    auto keptFrame = [&] {
        text->handleEvent(hashFnv32("OnUIDraw"), KyParams());
        image->handleEvent(hashFnv32("OnUIDraw"), KyParams());
        return drawFrame();
    };
    auto freshFrame = [&] {
        KyUIDrawParams p;
        getUIDrawParams(text, p);
        const KyFontDB::KyEntry& entry = content.fonts->getFont(text->getFontName().c_str());
        // The offset is in authoring pixels while drawString takes fractions of the screen. At
        // scale 1 and 1620 by 1080, an offset of (12, -7) becomes about (0.0074, -0.0065).
        const KyVector2& o = text->getTextOffset();
        if (text->isVisible())
            fontDraw.drawString(p.depth, entry.getFont(), text->getText(), entry.params, text->getDrawRect(),
                                text->getFontDrawFlags(), text->getAlpha(),
                                KyVector2(o.x * p.scaleX / p.authoringWidth, o.y * p.scaleY / p.authoringHeight),
                                int(KyGfxSortTranslucencyType::UiModulate));
        if (image->isVisible()) {
            // The picture's side repeats the draw by hand: rectangle, colour and matrix are asked
            // for now, with the visibility checked here because drawTexture2d knows nothing of the
            // entity.
            KyUIImageBaseEntity::KyImageDraw d;
            image->getImageDraw(image->getTransition()->getAlpha(), d);
            content.util->pushMatrix(d.matrix * getUIScreenToClip());
            content.util->drawTexture2d(d.depth, image->getTexture(), d.color, d.rect, d.source,
                                        uint32_t(KyGfxSortTranslucencyType::UiModulate));
            content.util->popMatrix();
        }
        return drawFrame();
    };
    KyMatrix crop = KyMatrix::kIdentity;
    // Together with the translation below this maps x from 0..1 to 0.125..0.875.
    crop.m[0][0] = 0.75f;
    crop.m[3][0] = 0.125f;
    KyParams half;
    half.addFloat(0.5f);
    // The changes pile up, so each step runs on the state the earlier ones left. The moves flag
    // matters as much as the comparison: setting Position without notify must not move the text
    // until onRefresh rebuilds the transform in the following step.
    const struct {
        const char* what;
        std::function<void()> change;
        bool moves;  // the kept frame differs from the one before
    } steps[] = {
        {"first frame", [] {}, true},
        {"same again", [] {}, false},
        {"text X", [&] { uiEntitiesSet(*text, "X", "300"); }, true},
        {"picture height", [&] { uiEntitiesSet(*image, "Height", "90"); }, true},
        {"text offset", [&] { text->setTextOffset(KyVector2(12.0f, -7.0f)); }, true},
        {"text offset back", [&] { text->setTextOffset(KyVector2(0.0f, 0.0f)); }, true},
        {"parent moved without notify", [&] { parent->getTransform()->setLocalPosition({50, 20, 3}, false); }, true},
        {"parent scaled without notify", [&] { parent->getTransform()->setLocalScale({2, 0.5f, 1}, false); },
         true},
        {"own position property without notify, world unchanged",
         [&] { text->getTransform()->getProperties().find("Position")->setValue(parse(R"({"X": 40, "Y": 0, "Z": 0})"), false); },
         false},
        {"the rebuild that moves it", [&] { text->getTransform()->onRefresh(); }, true},
        {"anchored, under the identity", [&] {
             // Under the identity transform there is no margin to anchor to, so nothing moves yet.
             // The crop in the next step is what gives the anchors an effect.
             uiEntitiesSet(*text, "Horizontal Anchor", "\"left\"");
             uiEntitiesSet(*image, "Vertical Anchor", "\"bottom\"");
         }, false},
        {"the UI transform crops", [&] { content.ui->setTransform(crop); }, true},
        {"an anchor ratio", [&] { uiEntitiesSet(*text, "Horizontal Ratio", "0.5"); }, true},
        {"the authoring size", [&] { content.ui->setAuthoringSize(1280.0f, 720.0f); }, true},
        {"centred text", [&] { uiEntitiesSet(*text, "Horizontal Alignment", "\"center\""); }, true},
        {"clipped text at the bottom", [&] {
             uiEntitiesSet(*text, "Clip", "true");
             uiEntitiesSet(*text, "Vertical Alignment", "\"bottom\"");
         }, true},
        {"another font", [&] { uiEntitiesSet(*text, "Font", "\"LoadingTitle\""); }, true},
        {"picture colour", [&] { uiEntitiesSet(*image, "Color", R"({"R": 10, "G": 20, "B": 30, "A": 200})"); },
         true},
        {"SetAlpha on both", [&] {
             // The two take the value differently in freshFrame: the text through getAlpha, the
             // picture through the colour from getImageDraw.
             text->getScript()->fire("SetAlpha", half);
             image->getScript()->fire("SetAlpha", half);
         }, true},
        {"picture flipped and turned", [&] {
             uiEntitiesSet(*image, "FlipX", "true");
             uiEntitiesSet(*image, "Rotation", "30");
         }, true},
        {"back to the first authoring size", [&] { content.ui->setAuthoringSize(1620.0f, 1080.0f); }, true},
    };
    // Starts empty, so the first frame of two draws differs from it, as its step expects.
    std::vector<KyNullGfx::Draw> last;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The kept frame must come first. The getters called by freshFrame run on the same
        // entities and could otherwise refresh their kept values before the draw that is being
        // tested.
        const std::vector<KyNullGfx::Draw> kept = keptFrame();
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_TRUE(uiEntitiesSameDraws(kept, freshFrame()));
        // Shows that each step really changed the picture, or really did not. Without it, a change
        // that had no effect on either side would pass unnoticed.
        EXPECT_EQ(!uiEntitiesSameDraws(kept, last), step.moves);
        last = kept;
    }
    parent->preRelease();
    parent->removeRef();
}

// A settled transition is not ticked, but one started again moves.
TEST_F(UIEntitiesTest, ASettledFadeMovesAgainWhenTransitionedOut) {
    KyUIImageEntity image;
    uiEntitiesSet(image, "Transition/Transition", "\"Fade\"");
    uiEntitiesSet(image, "Transition/Duration In", "0.1");
    uiEntitiesSet(image, "Transition/Duration Out", "0.1");
    image.postLoad();
    image.getTransition()->transitionIn(false);
    KyParams dt;
    dt.addFloat(0.06f);
    // Four ticks of 0.06 make 0.24, well past the fade's length of 0.1, so the fade has ended and
    // settled.
    for (int i = 0; i < 4; ++i) image.handleEvent(hashFnv32("OnUITick"), dt);
    EXPECT_EQ(image.getTransition()->getState(), KyTransitionBaseComponent::kShown);
    EXPECT_TRUE(image.getTransition()->isSettled());
    image.getTransition()->transitionOut(false);
    EXPECT_FALSE(image.getTransition()->isSettled());
    image.handleEvent(hashFnv32("OnUITick"), dt);
    // One tick covers 0.06 / 0.1 = 0.6 of the way out, which leaves 1 - 0.6 = 0.4. The next tick
    // reaches 0.12 and ends the fade.
    EXPECT_NEAR(image.getTransition()->getAlpha(), 0.4f, 1e-5f);
    image.handleEvent(hashFnv32("OnUITick"), dt);
    EXPECT_EQ(image.getTransition()->getState(), KyTransitionBaseComponent::kOut);
}

namespace {
// Not a rectangle of the outline: only the exact class counts.
class UIEntitiesDerivedRect : public KyUIBoxOutlineRectEntity {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
// The record names the rectangle's record as its base, so a test for the kind of entity would
// accept this class. Only a comparison with the exact record leaves it out.
const KyTypeRecord UIEntitiesDerivedRect::kTypeRecord{"UIEntitiesDerivedRect", &KyUIBoxOutlineRectEntity::kTypeRecord};

// Builds a rectangle, hangs it under the parent and finishes its loading. The rectangle is in
// authoring pixels relative to the parent's transform, and the tests do not release it separately.
KyUIBoxOutlineRectEntity* uiEntitiesRect(KyEntity* parent, const char* rect) {
    auto* r = new KyUIBoxOutlineRectEntity();
    uiEntitiesSet(*r, "Rect", rect);
    parent->addChild(r);
    r->finishLoad(nullptr, 0x811c9dc5u);
    return r;
}
}  // namespace

TEST_F(UIEntitiesTest, TheOutlineCollectsItsRectanglesDepthFirstSkippingEmptyAndDerivedOnes) {
    auto* outline = new KyUIBoxOutlineEntity();
    // Collected rectangles are fractions of 1620 by 1080: 162 / 1620 = 0.1 and 108 / 1080 = 0.1,
    // both for the position and for the size.
    uiEntitiesRect(outline, R"({"X": 162, "Y": 108, "W": 162, "H": 108})");
    // No width here and no height in the next one: either alone is enough to be skipped.
    uiEntitiesRect(outline, R"({"X": 0, "Y": 0, "W": 0, "H": 108})");
    uiEntitiesRect(outline, R"({"X": 0, "Y": 0, "W": 162, "H": 0})");
    auto* group = new KyContainerEntity();
    // Moves the group's rectangle to 810 / 1620 = 0.5, so the result shows that parent transforms
    // are included.
    group->getTransform()->setLocalPosition(KyVector3(810.0f, 0.0f, 0.0f), false);
    outline->addChild(group);
    uiEntitiesRect(group, R"({"X": 0, "Y": 540, "W": 81, "H": 54})");
    auto* derived = new UIEntitiesDerivedRect();
    uiEntitiesSet(*derived, "Rect", R"({"X": 0, "Y": 0, "W": 100, "H": 100})");
    outline->addChild(derived);
    uiEntitiesRect(derived, R"({"X": 1620, "Y": 0, "W": 162, "H": 108})");  // below a derived one: counted
    KyUIBoxOutlineRects rects;
    outline->collectRects(outline, rects);
    // Asserted rather than expected, because the loop below reads three entries.
    ASSERT_EQ(rects.count, 3);
    // In child order, where containers sort first: the group's rectangle,
    // the outline's own, the one below the derived rectangle.
    const float want[3][4] = {{0.5f, 0.5f, 0.05f, 0.05f}, {0.1f, 0.1f, 0.1f, 0.1f}, {1.0f, 0.0f, 0.1f, 0.1f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rects.rects[i].x, want[i][0], 1e-6f);
        EXPECT_NEAR(rects.rects[i].y, want[i][1], 1e-6f);
        EXPECT_NEAR(rects.rects[i].width, want[i][2], 1e-6f);
        EXPECT_NEAR(rects.rects[i].height, want[i][3], 1e-6f);
    }
    outline->removeRef();
}

TEST_F(UIEntitiesTest, AnOutlineOfMoreRectanglesThanItsRecordHoldsStopsAtTheRecord) {
    auto* outline = new KyUIBoxOutlineEntity();
    uiEntitiesSet(*outline, "Inside Image", "\"UI/BorderInside\"");
    uiEntitiesSet(*outline, "Outside Image", "\"UI/BorderOutside\"");
    outline->postLoad();
    // One rectangle in each of 40 groups, more than the record can hold, so collecting has to stop
    // partway through the tree.
    for (int i = 0; i < 40; ++i) {
        auto* group = new KyContainerEntity();
        outline->addChild(group);
        uiEntitiesRect(group, R"({"X": 10, "Y": 10, "W": 20, "H": 20})");
    }
    KyUIBoxOutlineRects rects;
    // Marks the last slot with a width of 0. Finding 20 / 1620 there afterwards proves that the
    // record was filled to its last place and not cut off one short.
    rects.rects[KyUIBoxOutlineRects::kMaxRects - 1] = KyRect(-5, -5, 0, 0);
    outline->collectRects(outline, rects);
    EXPECT_EQ(rects.count, KyUIBoxOutlineRects::kMaxRects);
    EXPECT_FLOAT_EQ(rects.rects[KyUIBoxOutlineRects::kMaxRects - 1].width, 20.0f / 1620.0f);
    const int before = queued();
    outline->draw();
    // The number of entries per rectangle is left open; only that something was queued is checked.
    EXPECT_GT(queued(), before) << "both border textures are loaded";
    // Without its outside texture the outline draws nothing.
    auto* bare = new KyUIBoxOutlineEntity();
    uiEntitiesSet(*bare, "Inside Image", "\"UI/BorderInside\"");
    bare->postLoad();
    // The bare outline gets a rectangle that would otherwise be drawn, so the missing texture is
    // the only reason for the unchanged count.
    uiEntitiesRect(bare, R"({"X": 10, "Y": 10, "W": 20, "H": 20})");
    const int beforeBare = queued();
    bare->draw();
    EXPECT_EQ(queued(), beforeBare);
    bare->removeRef();
    outline->removeRef();
}

TEST_F(UIEntitiesTest, TheOutlinesAnchorMovesEveryRectangleItCollects) {
    KyMatrix pillarbox;  // UI space in the middle half of the display's width
    // With the translation below, x from 0..1 lands on 0.25..0.75 of the display, leaving a margin
    // of a quarter on each side.
    pillarbox.m[0][0] = 0.5f;
    pillarbox.setTranslation(KyVector3(0.25f, 0.0f, 0.0f));
    content.ui->setTransform(pillarbox);
    auto* outline = new KyUIBoxOutlineEntity();
    uiEntitiesSet(*outline, "Horizontal Anchor", "\"left\"");
    uiEntitiesRect(outline, R"({"X": 162, "Y": 108, "W": 162, "H": 108})");
    auto* moved = new KyContainerEntity();
    // The anchor is set on the outline alone, so this nested rectangle shows that it reaches
    // everything collected below. Its x is (162 + 162) / 1620 = 0.2 before the anchor and -0.3
    // after it.
    moved->getTransform()->setLocalPosition(KyVector3(162.0f, 0.0f, 0.0f), false);
    outline->addChild(moved);
    uiEntitiesRect(moved, R"({"X": 162, "Y": 108, "W": 162, "H": 108})");
    KyUIBoxOutlineRects rects;
    outline->collectRects(outline, rects);
    ASSERT_EQ(rects.count, 2);
    // "left" moves by the margin's width in UI units: 0.25 / 0.5 (the moved
    // container sorts first).
    EXPECT_NEAR(rects.rects[0].x, 0.2f - 0.5f, 1e-6f);
    EXPECT_NEAR(rects.rects[1].x, 0.1f - 0.5f, 1e-6f);
    outline->removeRef();
}

TEST_F(UIEntitiesTest, ANewsJpegOf640By360GivesAOneLevelRgbaTextureOfThatSize) {
    KyUINewsImageEntity news;
    setImageFile(news, uiEntitiesJpeg(640, 360));
    news.finishLoad(nullptr, 0x811c9dc5u);
    // The null device's own texture type gives access to the uploaded bytes and parameters.
    auto* texture = dynamic_cast<KyNullTexture*>(news.getTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getWidth(), 640);
    EXPECT_EQ(texture->getHeight(), 360);
    EXPECT_EQ(texture->getLevelCount(), 1);
    ASSERT_EQ(texture->getLevel(0).size(), size_t(640) * 360 * 4);
    // Byte 3 is the first pixel's alpha. A JPEG carries none, so it has to be filled in.
    EXPECT_EQ(texture->getLevel(0)[3], 255) << "opaque";
    EXPECT_EQ(texture->getParams().mipFilter, int32_t(KyGfxMipFilter::None));
    // A new build drops the old texture; an empty blob leaves none.
    setImageFile(news, {});
    // The texture pointer from above is not used after this call, since the old texture has been
    // dropped.
    news.buildTexture();
    EXPECT_EQ(news.getTexture(), nullptr);
}

TEST_F(UIEntitiesTest, NewsBytesThatDoNotDecodeOrAreTooLargeLeaveNoTexture) {
    std::vector<uint8_t> wide = uiEntitiesJpeg(16, 8);
    // The frame header's width: 5000, above the cap.
    int32_t w = 0, h = 0;
    // Reads the size before the bytes are altered, which shows that this file was a readable JPEG
    // of width 16 and that the patched width is what spoils it.
    ASSERT_TRUE(KyUINewsImageDecoder::peekJpegSize(wide.data(), wide.size(), w, h));
    ASSERT_EQ(w, 16);
    // Looks for the baseline frame header, FF C0. After the marker come two bytes of length, one
    // of precision and two of height, so the width sits at i + 7 and i + 8, high byte first: 5000
    // is 0x13, 0x88. The search starts behind the two-byte start marker.
    for (size_t i = 2; i + 9 < wide.size(); ++i)
        if (wide[i] == 0xFF && wide[i + 1] == 0xC0) {
            wide[i + 7] = uint8_t(5000 >> 8);
            wide[i + 8] = uint8_t(5000 & 0xFF);
            break;
        }
    std::vector<uint8_t> cut = uiEntitiesJpeg(64, 64);
    cut.resize(cut.size() / 2);
    // Image type 1 is a colour-mapped picture, a kind the decoder is expected to turn down.
    std::vector<uint8_t> mapped = uiEntitiesTga(4, 4, 8, 1);
    std::vector<uint8_t> huge = uiEntitiesTga(2, 2, 24);
    // The header claims over four billion pixels while only 12 bytes of them follow, so the size
    // must be refused before anything is allocated for it.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;  // 65535 x 65535
    // One byte above the limit, so the length alone is already too much.
    std::vector<uint8_t> large(KyUINewsImageDecoder::kMaxBytes + 1, 0);
    std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    for (const auto* bytes : {&wide, &cut, &mapped, &huge, &large, &garbage}) {
        KyUINewsImageEntity news;
        setImageFile(news, *bytes);
        news.buildTexture();
        EXPECT_EQ(news.getTexture(), nullptr) << bytes->size() << " bytes";
        // Counted before postLoad as well, so the single new entry covers loading and drawing
        // together.
        const int before = queued();
        news.postLoad();
        news.handleEvent(hashFnv32("OnUIDraw"), KyParams());
        EXPECT_EQ(queued(), before + 1) << "a plain rectangle in its place";
    }
}

TEST_F(UIEntitiesTest, ANewsTgaIsUploadedTopRowFirst) {
    // 24 bits have no alpha and must come out opaque, while 32 bits must keep the stored 200.
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        KyUINewsImageEntity news;
        // Three by two, so that swapped axes or a wrong row length would show in the bytes checked
        // below.
        setImageFile(news, uiEntitiesTga(3, 2, depth));
        news.buildTexture();
        auto* texture = dynamic_cast<KyNullTexture*>(news.getTexture());
        ASSERT_NE(texture, nullptr);
        const std::vector<uint8_t>& px = texture->getLevel(0);
        ASSERT_EQ(px.size(), 3u * 2 * 4);
        // Pixel (x, y) = (x, y, 7): the first row uploaded is the picture's top.
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(px[1], 0);
        EXPECT_EQ(px[2], 7);
        EXPECT_EQ(px[3], depth == 32 ? 200 : 255);
        // A row is 3 * 4 = 12 bytes, so this is the green byte of pixel (0, 1), which holds y = 1.
        // The check below reads the red byte of pixel (2, 0), which holds x = 2 and shows that
        // blue and red were swapped into RGBA order.
        EXPECT_EQ(px[3 * 4 + 1], 1) << "second row";
        EXPECT_EQ(px[2 * 4 + 0], 2) << "third column";
    }
}

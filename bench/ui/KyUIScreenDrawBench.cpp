// A UI screen of 200 entities (100 texts, 100 news images with their own
// small textures, fading in) ticked and drawn through its tree, against
// queueing the same 200 texts and images straight through the drawing
// utilities, on the recording device with the font shaders loaded. Only
// the main thread's part is timed; the queue is drawn and emptied between
// frames. One run times both in turns and reports the ratio of the median
// frames as the counter "screen_over_direct".
#include "KyAssetFactory.h"
#include "KyBenchFrameTimes.h"
#include "KyDataUtil.h"
#include "KyFontAsset.h"
#include "KyFontDB.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyParams.h"
#include "KyPosixFile.h"
#include "KyShaderAsset.h"
#include "KyTransitionComponent.h"
#include "KyUI.h"
#include "KyUIDebugTextEntity.h"
#include "KyUIDrawParams.h"
#include "KyUINewsImageEntity.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// Sets up a small engine in a temporary directory, builds a screen of text and image pairs, and
// times that screen against a hand-written queueing of the same content. buildScreen makes the
// entities and then reads their texts, rectangles, depths, flags and matrices back into two flat
// lists, which queueDirect replays without touching the tree. Each iteration times one frame of
// either kind and drains the queue after each, outside the clock. The lists describe the screen as
// it was built, so a change to its entities has to come before they are read out.
constexpr int kUIScreenBenchPairs = 100;

void registerUIScreenBenchTypes() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyShaderAsset", &KyShaderAsset::create, &KyShaderAsset::schema, &KyShaderAsset::bake,
                    KyShaderAsset::kVersion, true);
    f->registerType("KyFontAsset", &KyFontAsset::create, &KyFontAsset::schema, &KyFontAsset::bake,
                    KyFontAsset::kVersion, true);
}

KyJsonContainer uiScreenBenchJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    reader.loadFromString(doc, text);
    return doc;
}

// The value is parsed as JSON, so a string needs its own quotes inside the C++ literal, as in
// "\"Bench\"". A name the entity does not have is passed over silently and leaves the property as
// it was.
void uiScreenBenchSet(KyEntity& e, const char* name, const std::string& json) {
    if (KyProperty* p = e.findProperty(name)) p->setValue(uiScreenBenchJson(json.c_str()), false);
}

// A 4 x 4 opaque TGA whose colour follows `i`.
KyArray<uint8_t> uiScreenBenchTga(int i) {
    KyArray<uint8_t> out;
    // An 18-byte header and 16 pixels of 3 bytes each, 66 bytes in all.
    out.resize(18 + 16 * 3);
    uint8_t* p = out.data();
    for (int k = 0; k < out.size(); ++k) p[k] = 0;
    // Type 2 is uncompressed true colour; bytes 12 and 14 are the low bytes of width and height,
    // and 16 is the bits per pixel. The other header fields stay at the zero written above.
    p[2] = 2;
    p[12] = 4;
    p[14] = 4;
    p[16] = 24;
    // The sum wraps at 256: i = 20 and k = 30 give 290, stored as 34. As 13 is odd, no two of the
    // 100 pictures start with the same byte, so each has its own content.
    for (int k = 18; k < out.size(); ++k) p[k] = uint8_t(i * 13 + k);
    return out;
}

struct UIScreenBenchScene {
    bool open() {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/kyuibenchXXXXXX";
        // Fills in the X's of the array in place. root is set only on success, so close has no
        // directory to remove after a failure here.
        if (!mkdtemp(pattern)) return false;
        root = std::string(pattern) + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        for (const char* dir : {"Data/Shaders", "Data/Fonts"}) {
            fs::create_directories(root + dir);
            fs::copy(data / dir, root + dir, fs::copy_options::recursive);
        }
        // copy_file does not create directories, so this one has to exist first.
        fs::create_directories(root + "Data/AssetLists");
        fs::copy_file(data / "Data/AssetLists/Shaders.json", root + "Data/AssetLists/Shaders.json");
        fs::copy_file(data / "Data/AssetLists/Fonts.json", root + "Data/AssetLists/Fonts.json");
        std::ofstream(root + "GameInfo.json") << R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})";
        std::ofstream(root + "Data/AssetLists/Assets.json")
            << R"({"KyShaderAsset": "Data/AssetLists/Shaders.json", "KyFontAsset": "Data/AssetLists/Fonts.json"})";
        file = KyPosixFile::create();
        file->init(root, "");
        gfx = KyNullGfx::create();
        if (!gfx->init(nullptr)) return false;
        factory = KyAssetFactory::create();
        if (!factory->init(&registerUIScreenBenchTypes, "Full")) return false;
        sort = KyGfxSort::create();
        if (!sort->init(false)) return false;
        sort->postInit();
        util = KyGfxUtil::create();
        // The font drawing has to report itself loaded; without it the texts could not be compared
        // on either side.
        if (!util->init() || !util->getFontDraw().isLoaded()) return false;
        fonts = KyFontDB::create();
        // The text entities name this entry in their Font property and queueDirect looks it up
        // under the same name, so both draw with one font and one set of parameters.
        fonts->loadEntries(uiScreenBenchJson(R"({"Bench": {"FontAsset": "DejaVuSans", "Size": 24}})"));
        ui = KyUI::create();
        // Room for the grid of buildScreen: ten columns of 160 make 1600 and ten rows of 108 make
        // 1080.
        ui->setAuthoringSize(1620.0f, 1080.0f);
        buildScreen();
        return fonts->getFont("Bench").getFont() != nullptr;
    }

    void buildScreen() {
        screen = new KyUIScreenEntity();
        for (int i = 0; i < kUIScreenBenchPairs; ++i) {
            // Pair 37 is in column 7 and row 3, so its picture is at x = 1120, y = 324 and its
            // text 60 lower at y = 384. The picture's height of 60 and the text's 40 fill 100 of
            // the row's 108, so the rows do not overlap.
            const float x = float(i % 10) * 160.0f, y = float(i / 10) * 108.0f;
            auto* text = new KyUIDebugTextEntity();
            const std::string label = "Boat " + std::to_string(i) + " leads";
            uiScreenBenchSet(*text, "Font", "\"Bench\"");
            uiScreenBenchSet(*text, "Text", "\"" + label + "\"");
            uiScreenBenchSet(*text, "X", std::to_string(x));
            uiScreenBenchSet(*text, "Y", std::to_string(y + 60.0f));
            uiScreenBenchSet(*text, "Width", "150");
            uiScreenBenchSet(*text, "Height", "40");
            screen->addChild(text);
            auto* image = new KyUINewsImageEntity();
            KyJsonContainer blob;
            KyDataUtil::putValue(blob, uiScreenBenchTga(i));
            image->findProperty("Image File")->setValue(blob, false);
            uiScreenBenchSet(*image, "X", std::to_string(x));
            uiScreenBenchSet(*image, "Y", std::to_string(y));
            uiScreenBenchSet(*image, "Width", "150");
            uiScreenBenchSet(*image, "Height", "60");
            uiScreenBenchSet(*image, "Transition/Transition", "\"Fade\"");
            uiScreenBenchSet(*image, "Transition/Duration In", "1000");
            screen->addChild(image);
        }
        // Runs once the children are in place with their properties set; the transition is started
        // after that, and only then are the draw values read out below.
        screen->finishLoad(nullptr, 0x811c9dc5u);
        screen->postLoad();
        KyUITransitions::transitionIn(screen);
        // What the direct path queues: the same texts in the same font entry
        // with the same flags, the same textures, rectangles, sources and
        // colours (at an alpha half-way through the fade, which on the
        // screen lasts the whole run), each picture under the matrix the
        // screen pushes for it, worked out here once.
        KyUIDrawParams p;
        // The UI's transform is on the stack while the matrices are worked out, just as it is in
        // queueDirect while they are used. The pop after the loop leaves the stack as it was
        // found.
        util->pushMatrix(ui->getTransform());
        for (KyEntity* child : screen->getChildren()) {
            getUIDrawParams(child, p);
            if (child->isA<KyUIDebugTextEntity>()) {
                auto* text = static_cast<KyUIDebugTextEntity*>(child);
                texts.push_back({text->getText(), text->getDrawRect(), p.depth, text->getFontDrawFlags()});
            } else if (child->isA<KyUINewsImageEntity>()) {
                auto* image = static_cast<KyUINewsImageEntity*>(child);
                KyUIImageBaseEntity::KyImageDraw d;
                image->getImageDraw(0.5f, d);
                images.push_back({image->getTexture(), d, d.matrix * getUIScreenToClip()});
            }
        }
        util->popMatrix();
    }

    void close() {
        // The screen goes before the components, as its entities hold textures and use the font
        // entry.
        if (screen) {
            screen->preRelease();
            screen->removeRef();
        }
        // The reverse of the order of creation in open. After an early return the later pointers
        // are still null and are skipped.
        for (KySystemComponent* c : std::initializer_list<KySystemComponent*>{ui, fonts, util, sort, factory, gfx, file})
            if (c) {
                c->preRelease();
                c->release();
                c->resetInstance();
                delete c;
            }
        if (!root.empty()) std::filesystem::remove_all(root);
    }

    // Seconds for the main thread's part of one frame.
    double frameThroughScreen() {
        const auto start = std::chrono::steady_clock::now();
        // The tick is inside the clock because the direct way has no counterpart to it: keeping
        // the tree up to date is part of what the screen costs.
        screen->tick(1.0f / 60.0f, 0);
        screen->draw();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drainQueue();
        return s;
    }
    double frameDirect() {
        const auto start = std::chrono::steady_clock::now();
        queueDirect();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drainQueue();
        return s;
    }
    // Out of line, so a profile tells it apart from the draining.
    [[gnu::noinline]] void queueDirect() {
        // Set anew each frame, before anything is queued, so the direct draws do not lean on the
        // state that the screen's frame left behind.
        sort->setFullScreenLayer(KyGfxSortFullScreenLayer::UI);
        sort->setViewport(0);
        sort->setReflectionLayer(1);
        sort->setViewportLayer(KyGfxSortViewportLayer::UI);
        util->pushMatrix(ui->getTransform());
        util->pushTextScale(ui->getTextScale());
        // Looked up once per frame, not once per text.
        const KyFontDB::KyEntry& entry = fonts->getFont("Bench");
        // Texts are queued first and pictures after them, while the screen's children alternate;
        // each draw brings the depth it was given on the screen.
        for (const Text& t : texts)
            util->getFontDraw().drawString(t.depth, entry.getFont(), t.text.c_str(), entry.params, t.rect, t.flags,
                                           1.0f, KyVector2(0.0f, 0.0f), int(KyGfxSortTranslucencyType::UiModulate));
        for (const Image& i : images) {
            util->pushMatrix(i.toClip);
            util->drawTexture2d(i.draw.depth, i.texture, i.draw.color, i.draw.rect, i.draw.source,
                                uint32_t(KyGfxSortTranslucencyType::UiModulate));
            util->popMatrix();
        }
        // The pops mirror the pushes above in reverse, so the next frame finds both stacks
        // unchanged.
        util->popTextScale();
        util->popMatrix();
    }
    // Called after the clock has been read. Clearing the recording each time keeps it from growing
    // with the number of iterations.
    void drainQueue() {
        gfx->clearRecording();
        gfx->beginScene(nullptr);
        sort->submitFrame();
        sort->flush();
    }

    // Owns a copy of the string, so the pointer passed to drawString stays valid from frame to
    // frame.
    struct Text {
        std::string text;
        KyRect rect;
        float depth;
        uint32_t flags;
    };
    // The texture is a plain pointer taken from the image entity, and no reference is added for it
    // here; the screen is kept until close, after the last direct frame.
    struct Image {
        KyTexture* texture;
        KyUIImageBaseEntity::KyImageDraw draw;
        KyMatrix toClip;
    };
    std::string root;
    KyPosixFile* file = nullptr;
    KyNullGfx* gfx = nullptr;
    KyAssetFactory* factory = nullptr;
    KyGfxSort* sort = nullptr;
    KyGfxUtil* util = nullptr;
    KyFontDB* fonts = nullptr;
    KyUI* ui = nullptr;
    KyUIScreenEntity* screen = nullptr;
    std::vector<Text> texts;
    std::vector<Image> images;
};

void BM_UIScreenAgainstDirectQueueing(benchmark::State& state) {
    UIScreenBenchScene scene;
    if (!scene.open()) {
        // open can stop at any step, and close then releases what was created up to there and
        // removes the directory.
        scene.close();
        state.SkipWithError("the content root, the font shaders or the font do not come up");
        return;
    }
    KyBenchFrameTimes times;
    for (auto _ : state) {
        // Kept in a variable so that the screen's frame runs first: as two arguments of one call,
        // the order of the two frames would be up to the compiler.
        const double viaScreen = scene.frameThroughScreen();
        times.add(viaScreen, scene.frameDirect());
    }
    times.report(state, "screen_over_direct", "screen", "direct");
    scene.close();
}
BENCHMARK(BM_UIScreenAgainstDirectQueueing)->Unit(benchmark::kMicrosecond);
}  // namespace

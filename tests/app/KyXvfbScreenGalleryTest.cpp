// Every front-end screen of the screen map (docs/front-end.md) in the real
// program, in a window on the virtual display, in one run: the program's
// screen tour (--ScreenTour) shows each over the front end's cinematics, and
// the test copies the display once the screen says it is shown. Each copy
// shows its caption: the pixels of the caption's font colour where its
// heading (the title screen: its Start text) lies. KY_SCREENS_DIR=<folder>
// also writes the screens there at half size as <Screen>.png (docs/screens/).
#include "KyReadRest.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyProgramRun.h"
#include "KyTestPng.h"
#include "PhotonLoopbackProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The UI's 1620 x 1080 authoring space in the 1280 x 720 window: the full
// height, centred across.
constexpr float kGalleryScale = 720.0f / 1080.0f;
constexpr float kGalleryLeft = (1280.0f - 1620.0f * kGalleryScale) * 0.5f;

std::string galleryReadFile(const std::string& path) {
    std::ifstream in(path);
    return kyReadRest(in);
}

bool galleryParse(const std::string& path, KyJsonContainer& doc) {
    KyJsonReader reader;
    return reader.loadFromString(doc, galleryReadFile(path).c_str());
}

struct GalleryCaption {
    std::string entity, font;
    bool centred = true;
    float x = 0, y = 0, w = 0, h = 0;
    int color[3] = {0, 0, 0};
};

const KyJsonContainer* galleryFind(const KyJsonContainer& entity, const char* name) {
    if (entity["name"].getType() == KyJsonContainer::kString && entity["name"].asString() == name) return &entity;
    const KyJsonContainer& children = entity["data"]["ChildEntities"];
    for (int i = 0; i < children.size(); ++i)
        if (const KyJsonContainer* found = galleryFind(children[i], name)) return found;
    return nullptr;
}

// The screen's heading (or title, or Start text): its rectangle and its
// font's colour.
bool galleryCaption(const std::string& screen, const KyJsonContainer& fonts, GalleryCaption& out) {
    KyJsonContainer doc;
    if (!galleryParse(std::string(KY_SOURCE_DIR) + "/data/Projects/" + screen + ".kyprj", doc)) return false;
    for (const char* name : {"Heading", "Title", "Start"}) {
        const KyJsonContainer* entity = galleryFind(doc["RootEntity"], name);
        if (!entity) continue;
        const KyJsonContainer& p = (*entity)["data"]["Properties"];
        if (p["Font"].getType() != KyJsonContainer::kString) continue;
        out.entity = name;
        out.font = p["Font"].asString();
        out.centred = p["Horizontal Alignment"].getType() == KyJsonContainer::kString &&
                      p["Horizontal Alignment"].asString() == "center";
        const KyJsonContainer& rect = p["Rect"].getType() == KyJsonContainer::kObject ? p["Rect"] : p["Text Rect"];
        if (rect.getType() == KyJsonContainer::kObject) {
            out.x = rect["X"].asFloat(), out.y = rect["Y"].asFloat(), out.w = rect["W"].asFloat(),
            out.h = rect["H"].asFloat();
        } else {
            out.x = p["X"].asFloat(), out.y = p["Y"].asFloat(), out.w = p["Width"].asFloat(),
            out.h = p["Height"].asFloat();
        }
        const KyJsonContainer& color = fonts[out.font]["Color"];
        out.color[0] = color["R"].asInt(), out.color[1] = color["G"].asInt(), out.color[2] = color["B"].asInt();
        return out.w > 0 && out.h > 0;
    }
    return false;
}

// Pixels of the caption's colour inside its rectangle, and the mean of
// their window x.
int galleryCaptionPixels(const XvfbScreenFile& shot, const GalleryCaption& c, float& meanX) {
    int n = 0;
    double sumX = 0;
    for (int py = int(c.y * kGalleryScale); py < int((c.y + c.h) * kGalleryScale) && py < shot.height; ++py)
        for (int px = int(kGalleryLeft + c.x * kGalleryScale);
             px < int(kGalleryLeft + (c.x + c.w) * kGalleryScale) && px < shot.width; ++px) {
            int rgb[3];
            shot.rgb(px, py, rgb);
            // The font's colour at 0.6 to 1.2 of its brightness (a caption
            // under a translucent panel is dimmed), give or take a little.
            const float dot = float(rgb[0] * c.color[0] + rgb[1] * c.color[1] + rgb[2] * c.color[2]);
            const float norm = float(c.color[0] * c.color[0] + c.color[1] * c.color[1] + c.color[2] * c.color[2]);
            const float k = norm > 0 ? dot / norm : 0.0f;
            const float off = std::abs(rgb[0] - k * c.color[0]) + std::abs(rgb[1] - k * c.color[1]) +
                              std::abs(rgb[2] - k * c.color[2]);
            if (k >= 0.6f && k <= 1.2f && off < 45.0f) {
                ++n;
                sumX += px;
            }
        }
    meanX = n ? float(sumX / n) : 0.0f;
    return n;
}

// The screen at half its size (each pixel the mean of four), opaque RGBA:
// the gallery's pictures.
std::vector<uint8_t> galleryHalfSize(const XvfbScreenFile& shot) {
    const int w = shot.width / 2, h = shot.height / 2;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                int rgb[3];
                shot.rgb(2 * x + (k & 1), 2 * y + (k >> 1), rgb);
                for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
            }
            uint8_t* p = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(sum[0] / 4), p[1] = uint8_t(sum[1] / 4), p[2] = uint8_t(sum[2] / 4), p[3] = 255;
        }
    return out;
}
}  // namespace

TEST(XvfbScreenGallery, EveryScreenOfTheMapShowsItsCaption) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run or Xvfb is not installed (scripts/setup installs xvfb)";
    const std::vector<std::string> screens = frontEndMapScreens();
    ASSERT_GT(screens.size(), 20u) << "docs/front-end.md's screens";
    KyJsonContainer fonts;
    ASSERT_TRUE(galleryParse(std::string(KY_SOURCE_DIR) + "/data/Data/DBs/FontDB.json", fonts));

    // The online screen searches the loopback servers at once; without them
    // its error box would stay over the screens after it.
    const int pid = int(getpid());
    const std::string host = "127." + std::to_string(pid % 250 + 1) + "." + std::to_string(pid / 250 % 250 + 1) + ".5";
    PhotonLoopbackProcess server, web;
    ASSERT_TRUE(server.start(KY_NETSERVER_PATH, {"--name-listen", host + ":5058", "--master-listen", host + ":5055",
                                                 "--game-listen", host + ":5056"}));
    ASSERT_TRUE(web.start(KY_WEBSERVICE_PATH, {"--region", "eu"}));
    char pattern[] = "/tmp/ky_xvfb_gallery_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    fs::create_directories(dir + "/fb");
    const std::string log = dir + "/log";
    std::string list;
    for (const std::string& s : screens) list += (list.empty() ? "" : ",") + s;
    // The script goes inside double quotes: its "$" are escaped for the outer
    // shell. Each copy waits for its screen's line while the program runs.
    std::string script = "'" + std::string(KY_OSTREL_PATH) + "' --Menus=On --GraphicsLevel=Low" +
                         menusOnlyScale("KY_SCREENS_DIR") + " --ScreenTour=" + list +
                         " --NetNameServer=" + host + " --NetWebService=http://" + web.address + " --RootPath=" + std::string(KY_BINARY_DIR) + "/content > " + log + " 2>&1 & p=\\$!; ";
    for (size_t i = 0; i < screens.size(); ++i)
        script += "for i in \\$(seq 900); do grep -q 'tour: " + screens[i] + " shown' " + log +
                  " && break; kill -0 \\$p 2>/dev/null || break; sleep 0.1; done; sleep 0.3; cp " + dir +
                  "/fb/Xvfb_screen0 " + dir + "/" + std::to_string(i) + ".xwd; ";
    script += "for i in \\$(seq 100); do kill -0 \\$p 2>/dev/null || break; sleep 0.1; done; kill \\$p 2>/dev/null; "
              "wait \\$p; echo exit \\$?";
    const RunResult run = runShell("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + dir +
                                   "' xvfb-run -a -s '-screen 0 1280x720x24 -fbdir " + dir + "/fb' sh -c \"" +
                                   script + "\"");
    const std::string output = galleryReadFile(log);
    EXPECT_NE(output.find("tour: done"), std::string::npos) << output;
    EXPECT_NE(run.output.find("exit 0"), std::string::npos) << run.output;
    const char* folder = std::getenv("KY_SCREENS_DIR");
    for (size_t i = 0; i < screens.size(); ++i) {
        const std::string& screen = screens[i];
        SCOPED_TRACE(screen);
        EXPECT_NE(output.find("tour: " + screen + " shown"), std::string::npos);
        XvfbScreenFile shot;
        if (!shot.read(dir + "/" + std::to_string(i) + ".xwd")) {
            ADD_FAILURE() << "no copy of the display";
            continue;
        }
        if (folder)
            EXPECT_TRUE(kyWriteTestPng(std::string(folder) + "/" + screen.substr(8) + ".png",
                                       galleryHalfSize(shot).data(), shot.width / 2, shot.height / 2));
        GalleryCaption caption;
        ASSERT_TRUE(galleryCaption(screen, fonts, caption)) << "no heading, title or Start text with a font";
        // Even a short caption ("Skills") lights a hundred pixels or more of
        // its font's fill at the window's scale (its rim and the lines
        // effect take the rest), and a centred one lies about the middle of
        // its rectangle.
        float meanX = 0;
        const int lit = galleryCaptionPixels(shot, caption, meanX);
        const std::string what = caption.entity + " in " + caption.font + " at " + std::to_string(int(caption.x)) +
                                 "," + std::to_string(int(caption.y));
        EXPECT_GT(lit, 200) << what;
        if (caption.centred)
            EXPECT_NEAR(meanX, kGalleryLeft + (caption.x + caption.w * 0.5f) * kGalleryScale,
                        0.12f * caption.w * kGalleryScale)
                << what;
    }
    fs::remove_all(dir);
}

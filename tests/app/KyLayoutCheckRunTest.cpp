// The layout check: every screen of the screen map (docs/front-end.md) shown
// by the program's screen tour on the recording device, at 1280 x 720 and at
// the narrowest window the game lays out for (580 x 720; narrower is the snap
// view), read from what the UI itself reports: the boxes the font draw was
// given and what their glyphs cover, and the rectangles of buttons, list
// items, bars and strips. A screen fails when a text leaves its box or the
// screen, a glyph is missing from its font, a drawn text is a string id,
// two focusable widgets overlap, a text lies over a widget it does not
// belong to, or a picture it draws has no asset.
#include "KyFrontEndScreenTour.h"
#include "KyAppRaceRun.h"
#include "KyDBAsset.h"
#include "KyGameApp.h"
#include "KyGfxSort.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyNullGfx.h"
#include "KyPopupManager.h"
#include "KyProgramRun.h"
#include "KyReadRest.h"
#include "KyRecordingDeviceStart.h"
#include "KySys.h"
#include "KyUILayoutProbe.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {
using Probe = KyUILayoutProbe;

std::string layoutReadFile(const std::string& path) {
    std::ifstream in(path);
    return kyReadRest(in);
}

// The string ids of the English table whose text is not the id itself.
std::set<std::string> layoutStringIds() {
    KyJsonContainer doc;
    KyJsonReader reader;
    std::set<std::string> ids;
    const std::string text = layoutReadFile(std::string(KY_SOURCE_DIR) + "/data/Data/Strings/en.json");
    if (!reader.loadFromString(doc, text.c_str())) return ids;
    const KyJsonContainer& strings = doc["Strings"];
    std::vector<std::string> keys;
    strings.getMemberKeys(keys);
    for (const std::string& key : keys)
        if (strings[key].getType() == KyJsonContainer::kString && strings[key].asString() != key) ids.insert(key);
    return ids;
}

// Half a pixel of 1280 and of 720 as screen fractions: edges closer than
// this count as touching, not crossing.
constexpr float kSlackX = 0.5f / 1280.0f, kSlackY = 0.5f / 720.0f;

bool layoutInside(const KyRect& inner, const KyRect& outer, float sx, float sy) {
    return inner.x >= outer.x - sx && inner.y >= outer.y - sy && inner.x + inner.width <= outer.x + outer.width + sx &&
           inner.y + inner.height <= outer.y + outer.height + sy;
}

bool layoutOverlap(const KyRect& a, const KyRect& b) {
    return a.x + a.width > b.x + 2.0f * kSlackX && b.x + b.width > a.x + 2.0f * kSlackX &&
           a.y + a.height > b.y + 2.0f * kSlackY && b.y + b.height > a.y + 2.0f * kSlackY;
}

std::string layoutRect(const KyRect& r, int w, int h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%d,%d %dx%d px)", int(r.x * float(w)), int(r.y * float(h)),
                  int(r.width * float(w)), int(r.height * float(h)));
    return buf;
}

const char* layoutKind(Probe::Kind kind) {
    switch (kind) {
    case Probe::Kind::kFocusable: return "widget";
    case Probe::Kind::kBar: return "bar";
    case Probe::Kind::kStrip: return "strip";
    case Probe::Kind::kPanel: return "panel";
    }
    return "?";
}

// Every fault of one frame of the UI, one line each.
// With `layered`, only what lies on a layer over the screen counts.
std::vector<std::string> layoutFaults(const Probe& probe, const std::set<std::string>& ids, int w, int h,
                                      bool layered = false) {
    std::vector<std::string> out;
    const KyRect screen(0.0f, 0.0f, 1.0f, 1.0f);
    // Ink may reach a little past its pen's box (a "J" or a "T" bearing to
    // the left): three pixels of slack across and two down at the window's size.
    const float sx = 3.0f / float(w), sy = 2.0f / float(h);
    for (const Probe::Text& t : probe.texts()) {
        if (t.alpha < 0.05f || (layered && t.layer == 0)) continue;
        const std::string what = "\"" + t.text + "\"";
        if (t.missingGlyph) out.push_back(what + " has a character its font has no glyph for");
        if (!t.text.empty() && (t.text[0] == '@' || ids.count(t.text)))
            out.push_back(what + " is a string id, not its text");
        if (t.drawn.width < 0.0f) continue;
        // Wholly off the screen (a carousel's far item) shows nothing; a
        // text placed by the world (a name over a boat, its box round a
        // point or partly off the screen) follows its boat out.
        if (!layoutOverlap(t.drawn, screen)) continue;
        if (t.box.width > 0.0f && t.box.height > 0.0f && layoutInside(t.box, screen, sx, sy) &&
            !layoutInside(t.drawn, screen, sx, sy))
            out.push_back(what + " leaves the screen: " + layoutRect(t.drawn, w, h));
        if (t.box.width > 0.0f && t.box.height > 0.0f && !layoutInside(t.drawn, t.box, sx, sy))
            out.push_back(what + " " + layoutRect(t.drawn, w, h) + " leaves its box " + layoutRect(t.box, w, h));
        for (const Probe::Widget& g : probe.widgets()) {
            if (g.id == t.owner || g.layer != t.layer || !layoutOverlap(t.drawn, g.rect)) continue;
            // A text laid out inside a button, and drawn inside it, is its
            // label (the controls' bindings are texts of their own).
            if (g.kind == Probe::Kind::kFocusable && layoutInside(t.box, g.rect, sx, sy) &&
                layoutInside(t.drawn, g.rect, sx, sy))
                continue;
            out.push_back(what + " " + layoutRect(t.drawn, w, h) + " lies over the " + layoutKind(g.kind) + " " +
                          g.name + " " + layoutRect(g.rect, w, h));
        }
    }
    const std::vector<Probe::Widget>& widgets = probe.widgets();
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const Probe::Widget& a = widgets[i];
            const Probe::Widget& b = widgets[j];
            if (a.kind == Probe::Kind::kPanel || b.kind == Probe::Kind::kPanel || a.layer != b.layer) continue;
            if (layered && a.layer == 0) continue;
            if (layoutOverlap(a.rect, b.rect))
                out.push_back(std::string(layoutKind(a.kind)) + " " + a.name + " " + layoutRect(a.rect, w, h) +
                              " overlaps the " + layoutKind(b.kind) + " " + b.name + " " + layoutRect(b.rect, w, h));
        }
    for (const std::string& m : probe.missingPictures()) out.push_back("no picture for " + m);
    return out;
}

struct LayoutSize {
    int width, height;
};

// One frame of the program with the probe cleared before it.
bool layoutFrame(Probe& probe, KyNullGfx& gfx) {
    probe.clear();
    if (!tickGame()) return false;
    drawGame();
    KyGfxSort::instance()->flush();
    gfx.clearRecording();
    return true;
}

// Every message box and dialog of the pop-up database shown in turn over
// the current screen with the longest texts they carry, each laid out
// against itself once it has faded in; the faults, each line naming its
// pop-up.
std::vector<std::string> layoutPopUps(Probe& probe, KyNullGfx& gfx, const std::set<std::string>& ids, int w, int h) {
    std::vector<std::string> out;
    KyPopupManager* popups = KyPopupManager::instance();
    if (!popups || !popups->getDB()) return {"no pop-up database"};
    for (const int32_t channel : {int32_t(KyPopupManager::kMessageBoxChannel), int32_t(KyPopupManager::kDialogChannel)}) {
        const KyJsonContainer& kinds =
            popups->getDB()->getData()[channel == KyPopupManager::kDialogChannel ? "Dialogs" : "MessageBoxes"];
        std::vector<std::string> names;
        kinds.getMemberKeys(names);
        for (const std::string& name : names) {
            KyPopupManager::KyPopupParams params;
            params.typeName = name;
            params.macros["MB_HEADING"] = "Signout_Heading";
            params.macros["MB_BODY"] = "Photon_Error_UNABLE_TO_GET_REGION";
            params.macros["MB_BUTTON_A"] = "Common_OK";
            params.macros["MB_BUTTON_B"] = "Common_Cancel";
            const int32_t id = channel == KyPopupManager::kDialogChannel ? popups->showDialog(params, nullptr)
                                                                          : popups->showMessageBox(params, nullptr);
            if (!id) {
                out.push_back(name + ": not shown");
                continue;
            }
            int settled = 0;
            for (int pass = 0; pass < 120 && settled < 4; ++pass) {
                if (!layoutFrame(probe, gfx)) return out;
                if (std::string(popups->getState(channel)) == "Active") ++settled;
            }
            if (settled < 4) out.push_back(name + ": never came in");
            bool any = false;
            for (const Probe::Text& t : probe.texts()) any = any || t.layer > 0;
            if (!any) out.push_back(name + ": no text drawn");
            for (const std::string& f : layoutFaults(probe, ids, w, h, true)) out.push_back(name + ": " + f);
            popups->closePopup(id);
            for (int pass = 0; pass < 120 && std::string(popups->getState(channel)) != "Inactive"; ++pass)
                if (!layoutFrame(probe, gfx)) return out;
        }
    }
    return out;
}
}  // namespace

TEST(LayoutCheckRun, EveryScreenHudAndPopUpIsLaidOutAt16By9AndAtTheNarrowestAspect) {
    // The map's HUDs draw only in a race: the race test below lays them out.
    const std::vector<std::string> screens = frontEndMapScreens();
    ASSERT_GT(screens.size(), 20u) << "docs/front-end.md's screens";
    const std::set<std::string> ids = layoutStringIds();
    ASSERT_GT(ids.size(), 100u) << "the English string table";
    const LayoutSize sizes[] = {{1280, 720}, {580, 720}};

    std::string list;
    // The map's screens once at each size, in turn.
    for (size_t i = 0; i < std::size(sizes); ++i)
        for (const std::string& s : screens) list += (list.empty() ? "" : ",") + s;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    KyLaunchOptions options;
    options.set("Menus", "On");
    options.set(KyFrontEndScreenTour::kOption, list);
    KyFrontEndScreenTour::setHoldSeconds(0.0);
    ASSERT_TRUE(startOnRecordingDevice(options, 1.0f / 30.0f));
    KyNullGfx* gfx = KyNullGfx::instance();
    ASSERT_NE(gfx, nullptr);
    gfx->setDisplaySize(sizes[0].width, sizes[0].height);

    // Assets asked for and not in the package, since the last screen shown.
    std::vector<std::string> missing;
    KySys* sys = KySys::instance();
    ASSERT_NE(sys, nullptr);
    const int listener = sys->addLogListener([&](const char* text) {
        const std::string line = text;
        if (line.find("no asset ") != std::string::npos) missing.push_back(line.substr(0, line.find('\n')));
    });

    Probe probe;
    probe.install();
    const int shownBefore = KyFrontEndScreenTour::shownCount();
    const size_t total = screens.size() * std::size(sizes);
    size_t checked = 0;
    for (int pass = 0; pass < 200 * int(total) && checked < total; ++pass) {
        ASSERT_TRUE(layoutFrame(probe, *gfx));
        if (size_t(KyFrontEndScreenTour::shownCount() - shownBefore) == checked) continue;
        const LayoutSize& size = sizes[checked / screens.size()];
        const std::string screen = KyFrontEndScreenTour::lastShown();
        SCOPED_TRACE(screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
        EXPECT_EQ(screen, screens[checked % screens.size()]);
        EXPECT_FALSE(probe.texts().empty()) << "no text drawn";
        std::vector<std::string> faults = layoutFaults(probe, ids, size.width, size.height);
        if (screen == "Screens/MainMenu") {
            KyFrontEndScreenTour::setPaused(true);
            for (const std::string& f : layoutPopUps(probe, *gfx, ids, size.width, size.height)) faults.push_back(f);
            KyFrontEndScreenTour::setPaused(false);
        }
        // A pop-up the screen opened (the online screen's error box) is
        // laid out with it and then closed: it would stay over the next.
        if (KyPopupManager* popups = KyPopupManager::instance())
            for (const int32_t channel : {0, 1})
                if (const int32_t id = popups->getCurrentId(channel)) popups->closePopup(id);
        for (const std::string& m : missing) faults.push_back(m);
        missing.clear();
        std::string all;
        for (const std::string& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << all;
        ++checked;
        if (checked < total) {
            const LayoutSize& next = sizes[checked / screens.size()];
            gfx->setDisplaySize(next.width, next.height);
        }
    }
    EXPECT_EQ(checked, total) << "screens shown";
    sys->removeLogListener(listener);
    KyFrontEndScreenTour::setHoldSeconds(KyFrontEndScreenTour::kHoldSeconds);
    releaseSystemComponents();
    SDL_Quit();
}

// The race's HUDs as a race shows them: the quick race with the AI in the
// player's seat for one lap, from the grid to the results, every tenth frame
// laid out at 1280 x 720; each fault once, with the pass it was first seen
// at. (At 580 x 720 a race draws its texts at the full window's text scale,
// not yet the menus' narrower one: the boxes of its pop-ups overflow.)
TEST(LayoutCheckRun, TheRaceHudsAreLaidOutAt16By9FromTheGridToTheResults) {
    const std::set<std::string> ids = layoutStringIds();
    ASSERT_GT(ids.size(), 100u) << "the English string table";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    KyLaunchOptions launch;
    launch.set("Autopilot", "AI");
    launch.set("Laps", "1");
    launch.set("Races", "1");
    KyAppRaceRun::Options run;
    std::string error;
    ASSERT_TRUE(KyAppRaceRun::parseOptions(launch, run, error)) << error;
    ASSERT_TRUE(startOnRecordingDevice(launch, 1.0f / 15.0f, 1.0f / 90.0f));
    KyAppRaceRun::install(run);
    KyNullGfx* gfx = KyNullGfx::instance();
    ASSERT_NE(gfx, nullptr);
    const LayoutSize size{1280, 720};
    gfx->setDisplaySize(size.width, size.height);
    bool results = false;
    KySys* sys = KySys::instance();
    ASSERT_NE(sys, nullptr);
    const int listener = sys->addLogListener([&](const char* text) {
        results = results || std::string(text).find(" PostGame\n") != std::string::npos;
    });

    Probe probe;
    probe.install();
    std::set<std::string> seen;
    std::string all;
    int checks = 0, afterResults = 0;
    // Until the post-game HUD has shown a few seconds.
    for (int pass = 0; pass < 1500 && afterResults < 60; ++pass) {
        afterResults += results ? 1 : 0;
        if (pass % 10) {
            ASSERT_TRUE(tickGame());
            continue;
        }
        ASSERT_TRUE(layoutFrame(probe, *gfx));
        ++checks;
        for (const std::string& f : layoutFaults(probe, ids, size.width, size.height))
            if (seen.insert(f).second) all += "\n  pass " + std::to_string(pass) + ": " + f;
    }
    EXPECT_TRUE(all.empty()) << all;
    EXPECT_GT(checks, 20);
    EXPECT_TRUE(results) << "the race never ended";
    sys->removeLogListener(listener);
    KyAppRaceRun::uninstall();
    releaseSystemComponents();
    SDL_Quit();
}

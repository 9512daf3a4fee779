// The program's own start-up on the sample content, and every project of it
// (screens, HUDs, levels, cinematics, sandbox scenes) loaded there, with
// nothing missing:
// no entity type the factory does not know, no asset, font or sound that the
// content lacks, and no string id without its text ("@" shown) while a
// screen or HUD is loaded, comes in, ticks and draws, and goes out. Every
// fault is one line naming the project and the type, asset, font, sound or
// string.
#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyAudioBankAsset.h"
#include "KyComponent.h"
#include "KyEntity.h"
#include "KyFontDB.h"
#include "KyGameApp.h"
#include "KyGfxSort.h"
#include "KyHUDRootIF.h"
#include "KyJsonContainer.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KyProperty.h"
#include "KyAssetNameProperty.h"
#include "KySys.h"
#include "KyUI.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const std::string kSampleContent = std::string(KY_BINARY_DIR) + "/content";

// The log lines that name something the content lacks.
bool namesAFault(const std::string& line) {
    for (const char* mark : {"unknown entity type", "KyAssetFactory: no asset", "strings: no string", "fonts: no font",
                             "audio: no sound event"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

std::string propertyText(const KyProperty& property) {
    KyJsonContainer value;
    property.writeValue(value);
    return value.getType() == KyJsonContainer::kString ? value.asString() : std::string();
}

bool isFontProperty(const char* name) {
    const std::string n = name;
    return n.size() >= 4 && n.compare(n.size() - 4, 4, "Font") == 0;
}

// The asset names, fonts and sounds that the properties of `entity`, its
// components and its children name and the content lacks.
void findMissingReferences(const KyEntity& entity, const std::string& where, std::vector<std::string>& out) {
    KyAssetFactory* assets = KyAssetFactory::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    KyAudio* audio = KyAudio::instance();
    auto check = [&](const KyProperties& properties) {
        for (int32_t i = 0; i < properties.size(); ++i) {
            const KyProperty& p = *properties[i];
            const std::string value = propertyText(p);
            if (value.empty()) continue;
            const std::string at = where + "/" + entity.getName() + " \"" + p.getName() + "\"";
            if (p.getType() == KyProperty::kAssetName) {
                const char* type = static_cast<const KyAssetNameProperty&>(p).getAssetType();
                if (type && *type && !assets->doesAssetExist(type, value.c_str()))
                    out.push_back("no asset " + std::string(type) + " \"" + value + "\" (" + at + ")");
            } else if (p.getType() == KyProperty::kAudioEventName && audio) {
                char path[KyAudio::kPathBufferSize];
                if (!KyAudio::makeEventPath(value.c_str(), path) || !audio->getSystem()->getEvent(path))
                    out.push_back("no sound \"" + value + "\" (" + at + ")");
            } else if ((p.getType() == KyProperty::kString || p.getType() == KyProperty::kStringEnum) &&
                       isFontProperty(p.getName()) && fonts && !fonts->getFont(value.c_str()).fontAsset) {
                out.push_back("no font \"" + value + "\" (" + at + ")");
            }
        }
    };
    check(entity.getProperties());
    for (const KyComponent* component : entity.getComponents()) check(component->getProperties());
    for (const KyEntity* child : entity.getChildren())
        findMissingReferences(*child, where + "/" + entity.getName(), out);
}

// The fault lines heard so far; the listener goes on as soon as the asset
// factory starts, so start-up's own faults are heard too.
std::vector<std::string> g_sampleProjectsHeard;
int g_sampleProjectsListener = 0;

void listenFromStartUp() {
    KySys* sys = KySys::instance();
    if (!sys) return;
    g_sampleProjectsListener = sys->addLogListener([](const char* text) {
        std::string line = text;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        if (namesAFault(line)) g_sampleProjectsHeard.push_back(line);
    });
}

// A screen or HUD through its life: in, ten ticks each drawn, out.
void runThroughStates(KyEntity* root) {
    KyGfxSort* sort = KyGfxSort::instance();
    auto frame = [&](auto&& step) {
        step();
        if (sort) {
            sort->submitFrame();
            sort->flush();
        }
    };
    if (root->isA<KyUIScreenEntity>()) {
        auto* screen = static_cast<KyUIScreenEntity*>(root);
        KyUITransitions::transitionIn(screen);
        if (KyUI* ui = KyUI::instance()) ui->commitFocus(0.0f);
        for (int i = 0; i < 10; ++i) frame([&] {
            screen->tick(0.1f, 255);
            screen->draw();
        });
        KyUITransitions::transitionOut(screen);
        for (int i = 0; i < 5; ++i) frame([&] {
            screen->tick(0.1f, 255);
            screen->draw();
        });
    } else if (auto* hud = dynamic_cast<KyHUDRootIF*>(root)) {
        for (int i = 0; i < 10; ++i) frame([&] {
            hud->tick(0.1f, KyHUDRootIF::kAllPads);
            hud->draw();
        });
    }
}
}  // namespace

TEST(SampleProjects, LoadWithNoUnknownTypeMissingAssetOrTextInAnyState) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KyStartupParams params;
    params.rootPath = kSampleContent;
    params.assetInitCallback = &listenFromStartUp;
    g_sampleProjectsHeard.clear();
    ASSERT_TRUE(initSystemComponents(params, KyLaunchOptions()));
    KyAssetFactory* assets = KyAssetFactory::instance();
    KyProjectManager* projects = KyProjectManager::instance();
    ASSERT_NE(assets, nullptr);
    ASSERT_NE(projects, nullptr);
    for (const char* bank : {"Master", "Engine"})
        if (assets->doesAssetExist<KyAudioBankAsset>(bank)) assets->createPermanentAsset("KyAudioBankAsset", bank);

    std::vector<std::string>& heard = g_sampleProjectsHeard;
    std::vector<std::string> faults;
    for (const std::string& line : heard) faults.push_back("start-up: " + line);
    const std::vector<std::string> names = assets->getAssetNames<KyProjectAsset>();
    int screens = 0;
    for (const std::string& name : names) {
        heard.clear();
        KyProject* project = projects->load(name);
        if (!project || !project->getRootEntity()) {
            faults.push_back(name + ": not loaded");
            if (project) projects->unload(project);
            continue;
        }
        project->initialize();
        std::vector<std::string> missing;
        findMissingReferences(*project->getRootEntity(), name, missing);
        KyEntity* root = project->getRootEntity();
        if (root->isA<KyUIScreenEntity>() || dynamic_cast<KyHUDRootIF*>(root)) ++screens;
        runThroughStates(root);
        project->release();
        projects->unload(project);
        for (const std::string& line : heard) faults.push_back(name + ": " + line);
        for (const std::string& line : missing) faults.push_back(name + ": " + line);
    }
    KySys::instance()->removeLogListener(g_sampleProjectsListener);
    releaseSystemComponents();
    SDL_Quit();

    EXPECT_GT(names.size(), 90u) << "the sample content's projects";
    EXPECT_GT(screens, 70) << "screens and HUDs run through their states";
    std::string report;
    for (const std::string& line : faults) report += line + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

// libs: ky_ui
// "PopupDB" data as the pop-up manager reads it: any JSON text takes the
// database's place; then a dialog and a message box of every type it names
// (and of some it does not) are asked for, some with the game paused,
// ticked through their fades, closed by id, by result and all at once, and
// finally released, without a fault, a second callback for one pop-up or a pause left behind. One screen
// project, "Fuzz/Screen", exists; every other project name is refused.
#include "KyAssetFactory.h"
#include "KyEntityFactory.h"
#include "KyFuzzContent.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyPopupManager.h"
#include "KyProjectAsset.h"
#include "KyTickManager.h"
#include "KyUIScreenEntity.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kyfuzz::startContent({{"EntityFactoryDB", R"(["Path|Fuzz", "KyUIScreenEntity"])"}},
                         R"(, "KyProjectAsset": "Data/AssetLists/Projects.json")", [] {
                             kyfuzz::writeContentFile("Data/AssetLists/Projects.json",
                                                      R"({"Fuzz/Screen": {"File": "Projects/Screen.kyprj"}})");
                             kyfuzz::writeContentFile("Projects/Screen.kyprj",
                                                      R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {}}})");
                             KyAssetFactory::instance()->registerType(
                                 "KyProjectAsset", &KyProjectAsset::create, &KyProjectAsset::schema,
                                 &KyProjectAsset::bake, KyProjectAsset::kVersion, true);
                         });
    KyEntityFactory* entities = KyEntityFactory::create();
    if (!entities->init()) std::abort();
    entities->registerType<KyUIScreenEntity>();
    KyTickManager::create()->init();
    KyTickManager::instance()->setFixedStep(0.05f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text.c_str())) return 0;
    KyPopupManager* popups = KyPopupManager::create();
    popups->init();
    popups->setData(doc);
    std::map<int32_t, int> answers;
    std::vector<int32_t> ids;
    auto ask = [&](int32_t channel, const std::string& type, bool pause) {
        KyPopupManager::KyPopupParams p;
        p.typeName = type;
        p.pauseGame = pause;
        p.macros["MB_HEADING"] = type;
        auto slot = std::make_shared<int32_t>(0);
        KyPopupManager::Callback callback = [&answers, slot](const std::string&) { ++answers[*slot]; };
        const int32_t id =
            channel == 0 ? popups->showDialog(p, std::move(callback)) : popups->showMessageBox(p, std::move(callback));
        *slot = id;
        if (id) ids.push_back(id);
    };
    for (const char* section : {"Dialogs", "MessageBoxes"})
        if (const KyJsonContainer::Object* members = doc[section].getObject()) {
            int n = 0;
            for (const auto& member : *members) {
                if (++n > 8) break;
                ask(0, member.second.name, n & 1);
                ask(1, member.second.name, n & 2);
            }
        }
    ask(0, "", false);
    ask(1, "SimpleA", true);
    for (int frame = 0; frame < 120; ++frame) {
        KyTickManager::instance()->tick();
        popups->tick(0.0f);
        popups->draw();
        if (frame % 7 == 3 && !ids.empty()) {
            const int32_t id = ids[size_t(frame) % ids.size()];
            popups->closePopup(id);
        }
        if (frame % 11 == 5) popups->closeDialog("OnA");
        if (frame % 13 == 6) popups->closeMessageBox(std::string(1, char('A' + frame % 3)));
        if (frame == 60) popups->closeAllPopups();
    }
    for (const auto& [id, count] : answers)
        if (count > 1) std::abort();
    popups->preRelease();
    if (KyTickManager::instance()->getPauseRequestCount() != 0) std::abort();
    popups->release();
    popups->resetInstance();
    delete popups;
    for (const auto& [id, count] : answers)
        if (count > 1) std::abort();
    return 0;
}

// libs: ky_app
// The sandbox's project file road: the input, split at its first two NUL
// bytes, is a project file's text, its ".baked" companion ("AssetData",
// "BakedData") and its ".user" companion, written under the content root
// and named by the launch option "SandboxProject". The sandbox reads them,
// builds the tree through the entity factory with every entity type of the
// program's table, initialises it, flies its camera for a few ticks and
// releases it without fault; a file that does not load leaves nothing behind.
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFuzzContent.h"
#include "KyJsonContainer.h"
#include "KyJsonWriter.h"
#include "KySandboxGameMode.h"
#include "KyStartupParams.h"
#include "KyTickManager.h"
#include "KyTypeRegistries.h"
#include "KyViewportManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// The entity factory's database: every entity type of the program's table.
std::string sandboxFactoryDatabase() {
    KyJsonContainer lines;
    lines.makeArray();
    lines.append().putValue(std::string("Path|Fuzz"));
    for (const KyTypeRegistry::EntityType& type : getTypeRegistry().getEntityTypes())
        lines.append().putValue(type.name);
    KyJsonWriter writer;
    std::string text;
    writer.saveToString(lines, text);
    return text;
}

// The next part of the input up to a NUL byte (or its end); `at` moves past it.
std::string sandboxNextPart(const uint8_t* data, size_t size, size_t& at) {
    const size_t start = at;
    while (at < size && data[at] != 0) ++at;
    std::string part(reinterpret_cast<const char*>(data) + start, at - start);
    if (at < size) ++at;
    return part;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kyfuzz::startContent({{"EntityFactoryDB", sandboxFactoryDatabase()}});
    KyTickManager* ticks = KyTickManager::create();
    ticks->init();
    ticks->setFixedStep(1.0f / 30.0f);
    KyEntityRepository::create()->init();
    KyEntityFactory::create()->init();
    KyViewportManager::create();
    registerEntityTypes();
    registerTriggerTypes();
    KyLaunchOptions::current().set(KySandboxGameMode::kProjectOption, "Projects/Fuzz.kyprj");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    size_t at = 0;
    const std::string project = sandboxNextPart(data, size, at);
    const std::string baked = sandboxNextPart(data, size, at);
    const std::string user = sandboxNextPart(data, size, at);
    kyfuzz::writeContentFile("Projects/Fuzz.kyprj", project);
    kyfuzz::writeContentFile("Projects/Fuzz.kyprj.baked", baked);
    kyfuzz::writeContentFile("Projects/Fuzz.kyprj.user", user);
    {
        KySandboxGameMode mode;
        if (mode.enter()) {
            if (KyViewportManager::instance()->getViewportCount() != 1) std::abort();
            for (int i = 0; i < 3; ++i) KyTickManager::instance()->tick();
            if (!mode.tick(1.0f / 30.0f).empty()) std::abort();
            mode.exit();
        } else if (mode.getProject()) {
            std::abort();
        }
    }
    if (KyEntityRepository::instance()->hasProject("Fuzz")) std::abort();
    return 0;
}

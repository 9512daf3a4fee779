// libs: ky_app
// A stored news download as the front end builds its news screen: the
// input is either the download itself or, when its first byte is odd, the
// text after it deflated here (so that the project's JSON is explored too).
// The blob is inflated within the scratch block's limit, past a byte-order
// mark, parsed, baked into a fast container and built into a project
// through the entity factory with every entity type of the program's table;
// a built screen is initialised, ticked and released without fault, and a
// blob that fails leaves nothing behind.
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFrontEndGameMode.h"
#include "KyFuzzContent.h"
#include "KyJsonContainer.h"
#include "KyJsonWriter.h"
#include "KyProject.h"
#include "KyTickManager.h"
#include "KyTypeRegistries.h"
#include "KyZlib.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::string newsFactoryDatabase() {
    KyJsonContainer lines;
    lines.makeArray();
    lines.append().putValue(std::string("Path|Fuzz"));
    for (const KyTypeRegistry::EntityType& type : getTypeRegistry().getEntityTypes()) lines.append().putValue(type.name);
    KyJsonWriter writer;
    std::string text;
    writer.saveToString(lines, text);
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kyfuzz::startContent({{"EntityFactoryDB", newsFactoryDatabase()}});
    KyTickManager* ticks = KyTickManager::create();
    ticks->init();
    ticks->setFixedStep(1.0f / 30.0f);
    KyEntityRepository::create()->init();
    KyEntityFactory::create()->init();
    registerEntityTypes();
    registerTriggerTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> deflated;
    const uint8_t* blob = data;
    size_t length = size;
    if (size > 0 && (data[0] & 1)) {
        uint32_t bound = KyZlib::compressBound(uint32_t(size - 1));
        deflated.resize(bound);
        if (!KyZlib::compress(deflated.data(), bound, data + 1, uint32_t(size - 1))) return 0;
        blob = deflated.data();
        length = bound;
    }
    KyProject* news = KyFrontEndGameMode::buildNewsScreen(blob, length);
    if (!news) return 0;
    if (!news->getRootEntity() || news->getName() != "News") std::abort();
    news->initialize();
    for (int i = 0; i < 3; ++i) KyTickManager::instance()->tick();
    news->release();
    news->removeRef();
    return 0;
}

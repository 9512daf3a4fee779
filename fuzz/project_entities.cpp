// libs: ky_app
// A whole project as the game builds it from a package: the input is either
// a project file's JSON text, baked here into the package layout the way
// the pack tool stores it, or the baked layout itself. The project asset's
// reader takes it, and the project builds its entity tree through the
// entity factory, which knows every entity type of the program's type table
// and the content's templates (one with children, one based on another, one
// based on itself), child entities, components and properties included; the
// tree is initialised, ticked and released without fault.
#include "KyBakedData.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyEntityFactory.h"
#include "KyEntityRepository.h"
#include "KyFastContainerWriter.h"
#include "KyFuzzContent.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyPlatformName.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyTemplateAsset.h"
#include "KyTickManager.h"
#include "KyTypeRegistries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
constexpr const char* kTemplates = R"({
  "Sandbox/Flag": {"File": "Projects/Templates/Sandbox/Flag.kyprj"},
  "Props/Group": {"File": "Projects/Templates/Props/Group.kyprj"},
  "Props/FlagOnGroup": {"File": "Projects/Templates/Props/FlagOnGroup.kyprj"},
  "Props/Loop": {"File": "Projects/Templates/Props/Loop.kyprj"}
})";
constexpr const char* kFlag = R"({"RootEntity": {"type": "KyBooleanEntity", "data": {}}})";
constexpr const char* kGroup = R"({"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": [
  {"type": "KyPropEntity", "name": "Base", "data": {"Components": {"KyTransformComponent": {"Properties":
    {"Position": {"X": 0, "Y": 1, "Z": 2}}}}}},
  {"type": "#Sandbox/Flag", "name": "Flag", "data": {}},
  {"type": "KyCounterEntity", "name": "Count", "data": {"Properties": {"Max": 3}}}]}}})";
constexpr const char* kFlagOnGroup = R"({"RootEntity": {"type": "#Props/Group", "data": {"ChildEntities": [
  {"type": "KyDelayEntity", "name": "Later", "data": {}}]}}})";
constexpr const char* kLoop = R"({"RootEntity": {"type": "#Props/Loop", "data": {}}})";

// The entity factory's database: every entity type of the program's table.
std::string factoryDatabase() {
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

// The package layout of a project file: its fast container, its name and a
// zero byte, then its blob table.
bool bakeProject(const KyJsonContainer& project, KyArray<uint8_t>& out) {
    KyBinaryDataWriter writer(&out);
    writer.configure(kKyPlatformName);
    if (!KyFastContainerWriter::write(project, writer)) return false;
    writer.writeString("Fuzz");
    KyBakedData baked;
    baked.build(project["BakedData"]);
    baked.save(writer);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kyfuzz::startContent({{"EntityFactoryDB", factoryDatabase()}},
                         R"(, "KyTemplateAsset": "Data/AssetLists/Templates.json")", [] {
                             kyfuzz::writeContentFile("Data/AssetLists/Templates.json", kTemplates);
                             kyfuzz::writeContentFile("Projects/Templates/Sandbox/Flag.kyprj", kFlag);
                             kyfuzz::writeContentFile("Projects/Templates/Props/Group.kyprj", kGroup);
                             kyfuzz::writeContentFile("Projects/Templates/Props/FlagOnGroup.kyprj", kFlagOnGroup);
                             kyfuzz::writeContentFile("Projects/Templates/Props/Loop.kyprj", kLoop);
                         });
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
    KyArray<uint8_t> baked;
    const uint8_t* bytes = data;
    int32_t length = int32_t(size);
    KyJsonContainer json;
    KyJsonReader reader;
    if (reader.loadFromString(json, std::string(reinterpret_cast<const char*>(data), size))) {
        if (!bakeProject(json, baked)) return 0;
        bytes = baked.data();
        length = int32_t(baked.size());
    }
    KyProjectAsset asset;
    KyBinaryDataReader in(bytes, length);
    if (!asset.load(in)) return 0;
    auto* project = new KyProject();
    if (project->load(&asset)) {
        project->initialize();
        for (int i = 0; i < 3; ++i) KyTickManager::instance()->tick();
        project->release();
    }
    project->removeRef();
    return 0;
}

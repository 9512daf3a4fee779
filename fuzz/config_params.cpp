// libs: ky_core
// The configuration's declarations ("ConfigDB": "Parameters" [{"Name",
// "Type", "Default", "Min", "Max", "Step"}] and per-device "Devices"
// overrides) as JSON text. Any text declares its settings or none; each
// declared setting then reads, writes, reports its range, switches device
// and notifies its handlers without fault, and a handler hears a changed
// value once.
#include "KyConfigManager.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size))) doc.clear();
    const KyJsonContainer& devices = doc["Devices"];
    std::vector<std::string> deviceNames{"PC"};
    for (int i = 0; i < devices.numMembers() && i < 4; ++i) deviceNames.push_back(devices.getMemberKey(i));

    KyConfigManager config;
    if (!config.initFromData(doc, deviceNames.back())) std::abort();
    const KyJsonContainer& params = doc["Parameters"];
    int heard = 0;
    for (int i = 0; i < params.size() && i < 64; ++i) {
        const std::string key = params[i]["Name"].asString();
        const std::string& type = params[i]["Type"].asString();
        if (type == "Bool" && config.findBool(key.c_str())) {
            config.addBoolHandler(key.c_str(), &heard, [&heard](bool) { ++heard; });
            config.setBool(key.c_str(), !config.getBool(key.c_str()));
        } else if (type == "Int" && config.findInt(key.c_str())) {
            int32_t min = 0, max = 0, step = 0;
            if (!config.getIntRange(key.c_str(), min, max, step)) std::abort();
            config.addIntHandler(key.c_str(), &heard, [&heard](int32_t) { ++heard; });
            config.setInt(key.c_str(), config.getInt(key.c_str()) == max ? min : max);
        } else if (type == "Float" && config.findFloat(key.c_str())) {
            float min = 0, max = 0, step = 0;
            if (!config.getFloatRange(key.c_str(), min, max, step)) std::abort();
            config.addFloatHandler(key.c_str(), &heard, [&heard](float) { ++heard; });
            config.setFloat(key.c_str(), config.getFloat(key.c_str()) + step);
        }
    }
    config.notifyChanges();
    const int first = heard;
    config.notifyChanges();
    if (heard != first) std::abort();
    for (const std::string& device : deviceNames) config.setDevice(device);
    for (int i = 0; i < params.size() && i < 64; ++i) {
        const char* key = params[i]["Name"].asCString();
        config.removeBoolHandler(key, &heard);
        config.removeIntHandler(key, &heard);
        config.removeFloatHandler(key, &heard);
    }
    config.release();
    return 0;
}

// libs: ky_dynamics
// The physics subsystem's data from the content package, as one text: the
// "Surfaces" spreadsheet's tab-separated text, a line "%%", then the
// "ExplosionDB" types as JSON. Any sheet, read as the game reads a sheet
// (baked, loaded, its rows copied), must give a table of at least one
// record whose names all resolve, and any explosion type must give a throw
// without reading outside its document.
#include "KySheetFuzz.h"
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyContactManager.h"
#include "KyExplosionManager.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySpreadsheetAsset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> parts = splitParts(text);
    const KyJsonContainer rows = sheetRows(parts[0]);

    KyContactManager surfaces;
    surfaces.readSurfaces(rows);
    const int count = surfaces.getSurfaceCount();
    if (count < 1 || count > 256 || int(surfaces.getSurfaceNames().size()) != count) std::abort();
    for (int i = 0; i < count; ++i) {
        const uint8_t index = surfaces.getSurfaceIndex(surfaces.getSurface(uint8_t(i)).name.c_str());
        if (index > i || surfaces.getSurface(index).name != surfaces.getSurface(uint8_t(i)).name) std::abort();
    }

    KyJsonReader reader;
    KyJsonContainer doc;
    if (parts.size() < 2 || !reader.loadFromString(doc, parts[1])) return 0;
    for (int i = 0; i < doc.numMembers(); ++i) {
        const KyJsonContainer& type = doc[doc.getMemberKey(i)];
        for (float mass : {0.0f, 1.0f, 600.0f, 1e7f})
            for (float distance : {0.0f, 5.0f, 1e4f}) {
                volatile float speed = KyExplosionManager::throwSpeed(type["Impulse"], mass, distance);
                (void)speed;
            }
    }
    return 0;
}

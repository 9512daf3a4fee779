// libs: ky_assets
// Baked project and workspace assets and the baked-blob table from the cache or a package:
// any bytes must load or fail cleanly, and every blob a loaded table hands
// out lies inside its store.
#include "KyBakedData.h"
#include "KyBinaryDataReader.h"
#include "KyProjectAsset.h"
#include "KyWorkspaceAsset.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        KyProjectAsset project;
        KyBinaryDataReader reader(data, int32_t(size));
        if (project.load(reader)) {
            const char* type = nullptr;
            const char* name = nullptr;
            const int count = project.getAssetCount();
            for (int i = 0; i < count && i < 16; ++i) project.getAsset(i, type, name);
        }
    }
    {
        KyWorkspaceAsset workspace;
        KyBinaryDataReader reader(data, int32_t(size));
        if (workspace.load(reader)) {
            const char* type = nullptr;
            const char* name = nullptr;
            for (const char* project : {"Bay", "", "Harbour"}) {
                const int count = workspace.getAssetCount(project);
                for (int i = 0; i < count && i < 16; ++i) workspace.getAsset(project, i, type, name);
            }
        }
    }
    KyBakedData table;
    KyBinaryDataReader reader(data, int32_t(size));
    if (!table.load(reader)) return 0;
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        const uint32_t key = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                             uint32_t(data[i + 3]) << 24;
        KyBinaryDataReader blob(nullptr, 0);
        if (table.find(key, blob) && (blob.remaining() < 0 || blob.remaining() > table.getStoreSize())) std::abort();
    }
    return 0;
}

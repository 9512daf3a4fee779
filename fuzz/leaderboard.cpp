// libs: ky_career
// The local leaderboard stand-in's file ("Leaderboards.json" in the save
// folder), as written by an earlier run or by hand: any bytes either load or
// leave the boards empty. Queries of the boards the file names and of a
// missing one finish with their rows ranked 1, 2, ... by time; a submitted
// score is written back into a file that loads again and keeps that score.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLeaderboardManager.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
std::string g_file;

void checkRows(const KyLeaderboardManager::KyQuery& query) {
    if (query.getStatus() != KyLeaderboardManager::KyQuery::kDone) std::abort();
    const std::vector<KyLeaderboardManager::Row>& rows = query.getResults();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].rank != int32_t(i + 1)) std::abort();
        if (i > 0 && rows[i].value < rows[i - 1].value) std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kyfuzzboardsXXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    g_file = pattern;
    std::atexit([] { std::remove(g_file.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(g_file.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    // The board names the file holds, as the challenge would ask for them.
    std::vector<std::string> names{"VR_Missing"};
    {
        KyJsonContainer doc;
        KyJsonReader reader;
        if (reader.loadFromString(doc, std::string(reinterpret_cast<const char*>(data), size)))
            for (int i = 0; i < doc.numMembers() && i < 4; ++i) names.push_back(doc.getMemberKey(i));
    }

    std::string board;
    {
        KyLeaderboardManager boards;
        if (!boards.init(g_file)) std::abort();
        std::vector<std::shared_ptr<KyLeaderboardManager::KyQuery>> queries;
        for (const std::string& name : names) queries.push_back(boards.createQuery(name));
        boards.tick(0.1f);
        for (const auto& q : queries) checkRows(*q);
        board = names.back();
        boards.submitScoreFor(board, "76561197960265729", "Ana", 61.25f);
        boards.release();
    }
    KyLeaderboardManager again;
    if (!again.init(g_file)) std::abort();
    const auto query = again.createQuery(board);
    again.tick(0.1f);
    checkRows(*query);
    bool found = false;
    for (const KyLeaderboardManager::Row& row : query->getResults())
        if (row.gamerId == "76561197960265729" && row.value <= 61.25f) found = true;
    if (!found) std::abort();
    again.release();
    return 0;
}

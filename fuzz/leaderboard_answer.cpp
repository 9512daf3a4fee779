// libs: ky_career
// The web service's answer to a leaderboard retrieval, as the leaderboard
// manager reads it: any bytes either fail the query or give rows, each row
// naming the signed-in player or one of his friends by an id that deciphers
// with the key, with the gamer tag that goes with it.
#include "KyGameServicesManager.h"
#include "KyLeaderboardManager.h"
#include "KyWebService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
const uint8_t kFuzzKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const uint8_t kFuzzIv[16] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

class FuzzServices final : public KyGameServicesManager {
public:
    FuzzServices() {
        m_authenticationType = "Steam";
        m_friends.push_back({"00000000000000b0", "Bo"});
        m_friends.push_back({"abc", "Cy"});
    }
    const char* getComponentName() const override { return "FuzzServices"; }
    void resetInstance() override { clearInstance(); }
    void startPlatformSignIn() override {}
    void startPlatformSignOut() override {}
    void unlockPlatformAchievement(const std::string&) override {}
};

FuzzServices* g_services = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    KyWebService::current().configure("https://service.example", kFuzzKey, kFuzzIv);
    g_services = new FuzzServices();
    g_services->setSignedIn("00000000000000a0", "Ana");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<KyLeaderboardManager::Row> rows;
    if (!KyLeaderboardManager::readRetrieveAnswer(text, *g_services, rows)) {
        if (!rows.empty()) std::abort();
        return 0;
    }
    for (const KyLeaderboardManager::Row& row : rows) {
        const bool self = row.gamerId == g_services->getUserId() && row.gamerTag == g_services->getGamerTag();
        const KyGameServicesManager::UserInfo* f = g_services->findFriend(row.gamerId);
        if (!self && !(f && f->name == row.gamerTag)) std::abort();
    }
    return 0;
}

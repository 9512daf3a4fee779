#pragma once
// Web pages in the Steam overlay of the local stand-in (logged). Created in
// the game list. Main thread only.
#include "KyCommunityManager.h"

class KySteamCommunityManager final : public KySystemComponentT<KySteamCommunityManager, KyCommunityManager> {
public:
    static constexpr const char* kComponentName = "KySteamCommunityManager";

    void showWebPage(const std::string& address) override;
};

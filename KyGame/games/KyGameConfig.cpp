#include "KyGameConfig.h"

void KyGameConfig::loadFromJson(const KyJsonContainer& data) {
    data["EventName"].getValue(eventName);
    data["Project"].getValue(projectAsset);
    data["Track"].getValue(trackName);
    data["GameType"].getValue(gameType);
    data["Championship"].getValue(championshipName);
    data["SpecialReward"].getValue(specialReward);
    data["LapCount"].getValue(lapCount);
    data["TeamRace"].getValue(teamRace);
    const KyJsonContainer& list = data["Opponents"];
    if (list.getType() != KyJsonContainer::kArray) return;
    opponents.clear();
    for (int i = 0; i < list.size(); ++i) {
        Opponent o;
        list[i]["Name"].getValue(o.name);
        list[i]["StatLevel"].getValue(o.statLevel);
        opponents.push_back(o);
    }
}

void KyGameConfig::clearEvent() {
    eventName.clear();
    championshipName.clear();
    specialReward.clear();
    opponents.clear();
}

KyGameConfig& KyGameConfig::current() {
    static KyGameConfig config;
    return config;
}

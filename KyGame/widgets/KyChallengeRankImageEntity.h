#pragma once
// The player's place on the leaderboard of the configured track as a
// picture: first, second, third, lower, unranked (no track, an empty board,
// no row of his, or a failed request until it is asked again a minute
// later) or retrieving (the board is pending). Without
// a leaderboard manager the first place's picture. Main thread only.
#include "KyGameImageBaseEntity.h"
#include "KyLeaderboardHelper.h"

class KyChallengeRankImageEntity : public KyGameImageBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Slot : int32_t { kFirst, kSecond, kThird, kLow, kUnranked, kRetrieving, kSlotCount };

    KyChallengeRankImageEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    KyTexture* getTexture() override;
    void onUITick(const KyParams& params) override;

    // Which picture the board's state asks for.
    Slot chooseSlot();
    // The picture of a done board's rows.
    static Slot slotForPlace(int32_t place);
    const KyUIImageProperty& getSlotImage(Slot slot) const { return m_images[slot]; }

private:
    KyUIImageProperty m_images[kSlotCount];
    std::string m_leaderboard;
    KyLeaderboardHelper m_helper;
};

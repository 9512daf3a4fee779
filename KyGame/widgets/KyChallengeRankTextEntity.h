#pragma once
// The player's place on the leaderboard of the configured track as a text:
// the "Ranked String ID" text with "[RANK]" and "[TOTAL]" replaced by his
// place and the board's row count, the unranked text (no track, an empty
// board, no row of his, or a failed request until it is asked again a
// minute later) or the retrieving text (pending).
// Without a leaderboard manager the ranked text with its placeholders left
// in. Each new text is logged once. Main thread only.
#include "KyGameTextBaseEntity.h"
#include "KyLeaderboardHelper.h"

class KyChallengeRankTextEntity : public KyGameTextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyChallengeRankTextEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    std::string getText() override;
    void onUITick(const KyParams& params) override;

    // `text` with every "[RANK]" and "[TOTAL]" replaced.
    static std::string fillRank(std::string text, int32_t place, int32_t total);

private:
    static std::string localize(const std::string& id);

    std::string m_rankedId, m_unrankedId, m_retrievingId;
    std::string m_text;
    std::string m_lastLogged;
    std::string m_leaderboard;
    KyLeaderboardHelper m_helper;
};

#pragma once
// The participants of the challenge about to be raced, from the game data's
// "ChallengeParticipants" (written by the challenge game): every entry of
// its "Table" (gamer tag and time, the player's own tinted), or else its
// "Info" status text; nothing without either. "RowCount" is not consulted.
// The document comes from the network: entries of the wrong kind draw as
// empty cells. Main thread only.
#include "KyChallengeTableBaseEntity.h"

class KyJsonContainer;

class KyChallengeParticipantsEntity : public KyChallengeTableBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyChallengeParticipantsEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void drawRows(float alpha) override;
    // Draws from a "ChallengeParticipants" document.
    void drawDocument(const KyJsonContainer& participants, float alpha);
};

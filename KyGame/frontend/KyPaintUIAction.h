#pragma once
// The paint screen's colours. The game utility keeps three paint colour
// names that the paint boat selector shows; this entity compares them with
// the current boat's ("HasChanged", bool), takes the boat's back ("Undo"),
// gives them to the boat ("Accept"; the profile saves it later) and walks
// the quick-race skins of the constants' "Names"/"QuickRaceSkins" from a
// random start ("Randomize": the colours of the next skin's "Skins" row,
// empty names for a skin without a row). Without any quick-race skin
// "Randomize" does nothing. Main thread only.
#include "KyEntity.h"

#include <array>
#include <cstdint>
#include <string>

class KyScriptComponent;

class KyPaintUIAction : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyPaintUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Counts the skins, draws the starting skin and takes the boat's colours.
    void onPostLoad() override;

    bool hasChanged() const;
    void undo();
    void accept();
    void randomize();

    int32_t getSkinCount() const { return m_skinCount; }
    int32_t getNextSkinIndex() const { return m_nextSkin; }

private:
    // The current boat's three colour names (empty without a boat).
    static std::array<std::string, 3> boatColors();

    KyScriptComponent* m_script;
    int32_t m_skinCount = 0;
    int32_t m_nextSkin = 0;
};

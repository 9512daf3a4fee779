#pragma once
// Broadcasts "OnPauseActionGame" with the screen (string; empty opens the
// default pause screen), "Pause Game" and "Fade" (bools, both true unless
// set otherwise).
#include "KyUIAction.h"

#include <string>

class KyPauseActionGameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyPauseActionGameUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

private:
    std::string m_screen;
    bool m_pauseGame = true;
    bool m_fade = true;
};

#pragma once
// One top-level mode of the application (start-up screens, menus, a race,
// a tool). The game-mode manager constructs it by name, calls enter once,
// ticks and draws it every frame and calls exit once before destroying it.
// A mode asks for its successor by returning that mode's name from tick.
#include "KyTypeRecord.h"

#include <string>

class KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    virtual ~KyGameMode() = default;
    // False when the mode cannot run (the application then stops).
    virtual bool enter() = 0;
    virtual void exit() = 0;
    // The next mode's name, or empty to stay.
    virtual std::string tick(float dt) = 0;
    virtual void draw() {}

    bool isA(const KyTypeRecord* record) const { return getTypeRecord()->isA(record); }

    // Sets a UI text macro through the text-macro service when the UI has
    // installed one, and logs it (the HUD screens that show the macros are
    // not built yet).
    static void setTextMacro(const char* name, const std::string& text);
    // The localised text of a string id, or the id itself without a string
    // service.
    static std::string localise(const std::string& stringId);
};

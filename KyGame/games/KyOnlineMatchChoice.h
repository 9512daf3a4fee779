#pragma once
// The two program-wide choices of the next online match: the selected
// difficulty (0 to 2, -1 none) and whether the match is private. Script
// entities of the front end write them; the net-game manager reads them when
// it creates a match and clears the difficulty when it joins one.
// Main thread only.
#include <cstdint>

class KyOnlineMatchChoice {
public:
    static int32_t getSelectedDifficulty() { return s_selectedDifficulty; }
    static void setSelectedDifficulty(int32_t difficulty) { s_selectedDifficulty = difficulty; }
    static uint8_t getPrivateMatch() { return s_privateMatch; }
    static void setPrivateMatch(uint8_t privateMatch) { s_privateMatch = privateMatch; }

private:
    inline static int32_t s_selectedDifficulty = -1;
    inline static uint8_t s_privateMatch = 0;
};

#pragma once
// Helpers of the networking client's tests: JString as std::string, and a
// listener that keeps the lines a logger delivers.
#include <cstdio>
#include <string>
#include <vector>

#include "Common.h"

namespace PhotonTest {

inline std::string u8(const ExitGames::Common::JString& s) { return s.toUTF8().cstr(); }

// "F3 02 00" for the bytes F3 02 00.
inline std::string hex(const std::vector<unsigned char>& bytes) {
    std::string s;
    char t[4];
    for (const unsigned char x : bytes) {
        std::snprintf(t, sizeof t, "%02X ", x);
        s += t;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

struct LogCapture : ExitGames::Common::BaseListener {
    std::vector<std::pair<int, std::string>> lines;
    void onLogLine(int level, const ExitGames::Common::JString& line) override { lines.emplace_back(level, u8(line)); }
};

// Sets a capture listener on the common logger for one scope.
struct CommonLogScope {
    LogCapture capture;
    CommonLogScope() { ExitGames::Common::commonLogger().setListener(&capture); }
    ~CommonLogScope() { ExitGames::Common::commonLogger().setListener(nullptr); }
    CommonLogScope(const CommonLogScope&) = delete;
    CommonLogScope& operator=(const CommonLogScope&) = delete;
};

}  // namespace PhotonTest

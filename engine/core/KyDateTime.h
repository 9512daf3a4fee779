#pragma once
// Calendar date and time of day as six integers, for the build date (font
// macro "APP_VERSION") and the local time stamp of saved user data.
#include <cstdint>

struct KyDateTime {
    int32_t year = 0;
    int32_t month = 0;  // 1-12; 0 when unknown
    int32_t day = 0;    // 1-31
    int32_t hour = 0;   // 0-23
    int32_t minute = 0;
    int32_t second = 0;
};

// Fills `out` from compile-date text ("Oct 14 2016": English three-letter
// month, day, year) and compile-time text ("13:57:34"). Fields that do not
// parse stay 0; a month name that matches none of "Jan".."Dec" exactly gives
// month 0.
void parseBuildDate(KyDateTime& out, const char* dateText, const char* timeText);

// The date and time this program was built.
void getBuildDate(KyDateTime& out);

// The current local time: full year, month 1-12, day 1-31, hour 0-23.
void getLocalTimeStamp(KyDateTime& out);

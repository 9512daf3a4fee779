/*
 * Turns the compiler's date and time text, or the system clock, into the six plain integers of a
 * KyDateTime.
 */
#include "KyDateTime.h"

#include <cstdio>
#include <cstring>
#include <ctime>

void parseBuildDate(KyDateTime& out, const char* dateText, const char* timeText) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    out = KyDateTime();
    // Read before the null check on dateText, so a time without a date is still kept.
    if (timeText) std::sscanf(timeText, "%d:%d:%d", &out.hour, &out.minute, &out.second);
    if (!dateText) return;
    char month[16] = {};
    std::sscanf(dateText, "%15s %d %d", month, &out.day, &out.year);
    for (int i = 0; i < 12; ++i) {
        if (std::strcmp(month, kMonths[i]) == 0) {
            // "Oct" is found at index 9 and gives month 10.
            out.month = i + 1;
            break;
        }
    }
}

void getBuildDate(KyDateTime& out) { parseBuildDate(out, __DATE__, __TIME__); }

void getLocalTimeStamp(KyDateTime& out) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
}

#pragma once
// Fixed display formats (money, grouped integers, times), printf into a
// std::string, tag replacement and splitting. Number formatters write into the
// caller's buffer of `capacity` bytes (always terminated when capacity > 0;
// too small a buffer cuts the text) and return that buffer.
#include <string>
#include <vector>

class KyStringUtil {
public:
    // format 0: "$1,234,567.05" (cents modulo 100); format 1: "$1,234,567";
    // other formats write only the sign.
    static char* formatMoney(int format, int amount, int cents, char* buffer, int capacity);
    // Groups of three digits separated by ",": -1234 gives "-1,234".
    static char* formatInteger(int value, char* buffer, int capacity);
    // format 0 "h:mm:ss", 1 "m:ss", 2 "m:ss.cc", 3 "m:ss.kkk", 4 "s",
    // 5 "s.cc", 6 "s.kkk" (all truncating); other formats write only the sign.
    static char* formatTimeMs(int format, int milliseconds, char* buffer, int capacity);
    static char* formatTimeSeconds(int format, int seconds, char* buffer, int capacity);
    // Seconds are truncated toward zero to whole milliseconds.
    static char* formatTimeSeconds(int format, float seconds, char* buffer, int capacity);

    // printf into at most 1023 characters. Numbers are formatted as in the
    // "C" locale whatever the process locale is.
    static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Replaces every occurrence. A replacement shorter than the searched text
    // is searched again from where it was inserted; any other goes on after
    // it, so a replacement holding the searched text terminates. An empty
    // search text changes nothing.
    static void replace(std::string& text, const std::string& find, const std::string& replacement);
    // Replaces the first occurrence; false (text unchanged) when there is none
    // or the search text is empty.
    static bool replaceFirst(std::string& text, const std::string& find, const std::string& replacement);

    // Pieces between separators, empty ones included; the rest after the
    // last separator only when it is not empty. "" gives no piece.
    static void split(const std::string& text, char separator, std::vector<std::string>& out);
    // Any character of `separators` separates; the rest after the last
    // separator is always appended, so "" gives one empty piece.
    static void split(const std::string& text, const char* separators, std::vector<std::string>& out);
};

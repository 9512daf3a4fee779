/*
 * Formats numbers and times into caller buffers, and edits or splits strings. The number
 * formatters share one path: beginSigned writes any minus sign and shrinks the capacity, the
 * absolute value is cut into groups, and put prints them within what is left. The time functions
 * convert to milliseconds first and meet in formatTime.
 */
#include "KyStringUtil.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

// Writes the sign for a negative value and returns where the rest goes.
// `capacity` is reduced accordingly; null when nothing more fits.
char* beginSigned(bool negative, char* buffer, int& capacity) {
    if (!buffer || capacity <= 0) return nullptr;
    buffer[0] = 0;
    if (!negative) return buffer;
    // A minus sign needs its own byte and the terminator; with one byte the text stays empty.
    if (capacity < 2) return nullptr;
    buffer[0] = '-';
    buffer[1] = 0;
    --capacity;
    return buffer + 1;
}

template <typename... Args>
void put(char* out, int capacity, const char* format, Args... args) {
    // A null `out` means beginSigned found no room. snprintf cuts long text and still terminates
    // it.
    if (out) std::snprintf(out, size_t(capacity), format, args...);
}

// Created once on first use and kept, so format doesn't build a locale on each call.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

void formatTime(int format, int64_t ms, char* buffer, int capacity) {
    char* out = beginSigned(ms < 0, buffer, capacity);
    if (!out) return;
    // Callers pass values from the int range, times 1000 at most, so the negation can't overflow
    // in 64 bits.
    int64_t a = ms < 0 ? -ms : ms;
    long long M = a / 60000, S = a / 1000;
    // 83456 ms gives M = 1 and S = 83, then s = 83 - 60 = 23, c = 8345 - 8300 = 45 and k = 456;
    // format 3 prints "1:23.456".
    long long s = S - 60 * M, c = a / 10 - 100 * S, k = a % 1000;
    switch (format) {
    case 0: {
        // M counts all minutes, so the hours are taken out again: 3723000 ms has M = 62 and prints
        // "1:02:03".
        long long hours = a / 3600000;
        put(out, capacity, "%lld:%02lld:%02lld", hours, M - 60 * hours, s);
        break;
    }
    case 1: put(out, capacity, "%lld:%02lld", M, s); break;
    case 2: put(out, capacity, "%lld:%02lld.%02lld", M, s, c); break;
    case 3: put(out, capacity, "%lld:%02lld.%03lld", M, s, k); break;
    case 4: put(out, capacity, "%lld", S); break;
    case 5: put(out, capacity, "%lld.%02lld", S, c); break;
    case 6: put(out, capacity, "%lld.%03lld", S, k); break;
    default: break;
    }
}

}  // namespace

char* KyStringUtil::formatMoney(int format, int amount, int cents, char* buffer, int capacity) {
    char* out = beginSigned(amount < 0, buffer, capacity);
    if (!out) return buffer;
    // Widened before negating, because the lowest int has no positive counterpart in int.
    long long a = amount < 0 ? -(long long)amount : amount;
    // 1234567 splits into t = 1234 and r = 567; t splits again into 1 and 234 for "$1,234,567".
    long long t = a / 1000, r = a % 1000;
    // The sign comes from the amount alone: amount 0 with cents -5 gives "$0.05".
    long long c = cents < 0 ? -(long long)cents : cents;
    c %= 100;
    if (format == 0) {
        if (a < 1000) put(out, capacity, "$%lld.%02lld", a, c);
        else if (a > 999999) put(out, capacity, "$%lld,%03lld,%03lld.%02lld", t / 1000, t % 1000, r, c);
        else put(out, capacity, "$%lld,%03lld.%02lld", t, r, c);
    } else if (format == 1) {
        if (a < 1000) put(out, capacity, "$%lld", a);
        else if (a > 999999) put(out, capacity, "$%lld,%03lld,%03lld", t / 1000, t % 1000, r);
        else put(out, capacity, "$%lld,%03lld", t, r);
    }
    return buffer;
}

char* KyStringUtil::formatInteger(int value, char* buffer, int capacity) {
    char* out = beginSigned(value < 0, buffer, capacity);
    if (!out) return buffer;
    long long v = value < 0 ? -(long long)value : value;
    // Four groups cover the int range: 2147483647 gives g = 2, m % 1000 = 147, t % 1000 = 483 and
    // the rest 647.
    long long m = v / 1000000, g = m / 1000, t = v / 1000;
    if (g != 0) put(out, capacity, "%lld,%03lld,%03lld,%03lld", g, m % 1000, t % 1000, v % 1000);
    else if (m != 0) put(out, capacity, "%lld,%03lld,%03lld", m, t % 1000, v % 1000);
    else if (t != 0) put(out, capacity, "%lld,%03lld", t, v % 1000);
    else put(out, capacity, "%lld", v);
    return buffer;
}

char* KyStringUtil::formatTimeMs(int format, int milliseconds, char* buffer, int capacity) {
    formatTime(format, milliseconds, buffer, capacity);
    return buffer;
}

char* KyStringUtil::formatTimeSeconds(int format, int seconds, char* buffer, int capacity) {
    // Multiplied in 64 bits, since 3000000 seconds is already more milliseconds than an int holds.
    formatTime(format, int64_t(seconds) * 1000, buffer, capacity);
    return buffer;
}

char* KyStringUtil::formatTimeSeconds(int format, float seconds, char* buffer, int capacity) {
    // The product is taken in float, as the display code always has; values
    // outside the int range (or NaN) are clamped instead of being undefined.
    float ms = seconds * 1000.0f;
    int value;
    // NaN is tested first because it fails both comparisons and would reach the int conversion.
    // The upper limit rounds to 2^31 as a float, so any value below it fits an int.
    if (std::isnan(ms)) value = 0;
    else if (ms >= 2147483647.0f) value = 2147483647;
    else if (ms <= -2147483648.0f) value = -2147483647 - 1;
    else value = int(ms);
    formatTime(format, value, buffer, capacity);
    return buffer;
}

std::string KyStringUtil::format(const char* format, ...) {
    char text[1024];
    // uselocale switches the calling thread only, and the previous locale must be restored before
    // returning.
    locale_t previous = uselocale(cLocale());
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    uselocale(previous);
    return std::string(text);
}

void KyStringUtil::replace(std::string& text, const std::string& find, const std::string& replacement) {
    // An empty search text matches at any position, so the loop would never end.
    if (find.empty()) return;
    // The search goes on from the insertion point, so text formed by the
    // replacement and what follows it is found again. That ends unless the
    // replacement holds the searched text itself (each new match then either
    // shrinks the text or eats into what follows the replacement); in that
    // case the search goes on after the replacement.
    const size_t skip = replacement.find(find) == std::string::npos ? 0 : replacement.size();
    // Replacing "aa" by "a" has skip 0, so "aaaa" shrinks step by step to "a". Replacing "a" by
    // "aa" has skip 2 and passes over its own output.
    size_t pos = text.find(find);
    while (pos != std::string::npos) {
        text.replace(pos, find.size(), replacement);
        pos = text.find(find, pos + skip);
    }
}

bool KyStringUtil::replaceFirst(std::string& text, const std::string& find, const std::string& replacement) {
    if (find.empty()) return false;
    size_t pos = text.find(find);
    if (pos == std::string::npos) return false;
    text.replace(pos, find.size(), replacement);
    return true;
}

// Pieces are appended; `out` isn't cleared first. "a,,b," gives "a", "" and "b", with nothing for
// the end.
void KyStringUtil::split(const std::string& text, char separator, std::vector<std::string>& out) {
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(separator, start);
        if (pos == std::string::npos) break;
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    if (start < text.size()) out.push_back(text.substr(start));
}

void KyStringUtil::split(const std::string& text, const char* separators, std::vector<std::string>& out) {
    const char* set = separators ? separators : "";
    size_t start = 0;
    for (;;) {
        // A null or empty set separates nothing, so the whole text becomes one piece.
        size_t pos = *set ? text.find_first_of(set, start) : std::string::npos;
        if (pos == std::string::npos) break;
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    // Unlike the single-character version, a trailing separator leaves an empty last piece: "a,"
    // gives "a" and "".
    out.push_back(text.substr(start));
}

/*
 * Measures UTF-16 text one line at a time: widths are summed until the budget is passed, then the
 * scan walks back to the nearest allowed break. findLineBreak drives the work, canBreakBefore
 * judges one position using the CJK ranges and the kinsoku table, and skipLineStart chooses where
 * the next line begins. A caller passes each returned pointer in as the next start until null
 * comes back. The option word is the one piece of state kept between calls, and it is shared by
 * every caller.
 */
#include "KyWordWrap.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {
// Relaxed order is enough because no other data is published with this word. Each lookup loads it
// afresh, so a change made during findLineBreak can affect part of a line.
std::atomic<uint32_t> g_wordWrapOptions{KyWordWrap::kDefaultOptions};

struct KinsokuRow {
    char16_t code;
    uint8_t cannotStart;
    uint8_t cannotEnd;
};

// Sorted by code: 109 characters that cannot start a line, 32 that cannot
// end one and 4 that can do neither.
constexpr KinsokuRow kKinsoku[] = {
    {0x0021, 1, 0}, {0x0024, 0, 1}, {0x0025, 1, 0}, {0x0027, 1, 1}, {0x0028, 0, 1}, {0x0029, 1, 0},
    {0x002C, 1, 0}, {0x002E, 1, 0}, {0x002F, 1, 1}, {0x003A, 1, 0}, {0x003B, 1, 0}, {0x003F, 1, 0},
    {0x005B, 0, 1}, {0x005C, 0, 1}, {0x005D, 1, 0}, {0x007B, 0, 1}, {0x007D, 1, 0}, {0x00A2, 1, 0},
    {0x00A3, 0, 1}, {0x00A5, 0, 1}, {0x00A7, 0, 1}, {0x00A8, 1, 0}, {0x00A9, 1, 0}, {0x00AE, 1, 0},
    {0x00B0, 1, 0}, {0x00B7, 1, 1}, {0x02C7, 1, 0}, {0x02C9, 1, 0}, {0x2013, 1, 0}, {0x2014, 1, 0},
    {0x2015, 1, 0}, {0x2016, 1, 0}, {0x2018, 0, 1}, {0x2019, 1, 0}, {0x201C, 0, 1}, {0x201D, 1, 0},
    {0x2022, 1, 0}, {0x2025, 1, 0}, {0x2026, 1, 0}, {0x2027, 1, 0}, {0x2032, 1, 0}, {0x2033, 1, 0},
    {0x2035, 0, 1}, {0x2103, 1, 0}, {0x2122, 1, 0}, {0x2236, 1, 0}, {0x2574, 1, 0}, {0x266F, 0, 1},
    {0x3001, 1, 0}, {0x3002, 1, 0}, {0x3003, 1, 0}, {0x3005, 1, 0}, {0x3008, 0, 1}, {0x3009, 1, 0},
    {0x300A, 0, 1}, {0x300B, 1, 0}, {0x300C, 0, 1}, {0x300D, 1, 0}, {0x300E, 0, 1}, {0x300F, 1, 0},
    {0x3010, 0, 1}, {0x3011, 1, 0}, {0x3012, 0, 1}, {0x3014, 0, 1}, {0x3015, 1, 0}, {0x3016, 0, 1},
    {0x3017, 1, 0}, {0x301D, 0, 1}, {0x301E, 1, 0}, {0x301F, 1, 0}, {0x3041, 1, 0}, {0x3043, 1, 0},
    {0x3045, 1, 0}, {0x3047, 1, 0}, {0x3049, 1, 0}, {0x3063, 1, 0}, {0x3083, 1, 0}, {0x3085, 1, 0},
    {0x3087, 1, 0}, {0x308E, 1, 0}, {0x3099, 1, 0}, {0x309A, 1, 0}, {0x309B, 1, 0}, {0x309C, 1, 0},
    {0x309D, 1, 0}, {0x309E, 1, 0}, {0x30A1, 1, 0}, {0x30A3, 1, 0}, {0x30A5, 1, 0}, {0x30A7, 1, 0},
    {0x30A9, 1, 0}, {0x30C3, 1, 0}, {0x30E3, 1, 0}, {0x30E5, 1, 0}, {0x30E7, 1, 0}, {0x30EE, 1, 0},
    {0x30F5, 1, 0}, {0x30F6, 1, 0}, {0x30FB, 1, 0}, {0x30FC, 1, 0}, {0x30FD, 1, 0}, {0x30FE, 1, 0},
    {0xFE30, 1, 0}, {0xFE50, 1, 0}, {0xFE51, 1, 0}, {0xFE52, 1, 0}, {0xFE54, 1, 0}, {0xFE55, 1, 0},
    {0xFE56, 1, 0}, {0xFE57, 1, 0}, {0xFE59, 0, 1}, {0xFE5A, 1, 0}, {0xFE5B, 0, 1}, {0xFE5C, 1, 0},
    {0xFE5D, 0, 1}, {0xFE5E, 1, 0}, {0xFF01, 1, 0}, {0xFF02, 1, 0}, {0xFF04, 0, 1}, {0xFF05, 1, 0},
    {0xFF07, 1, 0}, {0xFF08, 0, 1}, {0xFF09, 1, 0}, {0xFF0C, 1, 0}, {0xFF0E, 1, 0}, {0xFF1A, 1, 0},
    {0xFF1B, 1, 0}, {0xFF1F, 1, 0}, {0xFF20, 0, 1}, {0xFF3B, 0, 1}, {0xFF3D, 1, 0}, {0xFF40, 1, 0},
    {0xFF5B, 0, 1}, {0xFF5C, 1, 0}, {0xFF5D, 1, 0}, {0xFF5E, 1, 0}, {0xFF61, 1, 0}, {0xFF64, 1, 0},
    {0xFF70, 1, 0}, {0xFF9E, 1, 0}, {0xFF9F, 1, 0}, {0xFFE0, 1, 1}, {0xFFE1, 0, 1}, {0xFFE5, 0, 1},
    {0xFFE6, 0, 1},
};
// A row added or dropped by accident stops the build until the count is updated too.
static_assert(sizeof(kKinsoku) / sizeof(kKinsoku[0]) == 145);

// The binary search in findKinsoku needs ascending codes; comparing with >= also rejects a code
// listed twice.
constexpr bool kinsokuSorted() {
    for (size_t i = 1; i < sizeof(kKinsoku) / sizeof(kKinsoku[0]); ++i)
        if (kKinsoku[i - 1].code >= kKinsoku[i].code) return false;
    return true;
}
static_assert(kinsokuSorted());

const KinsokuRow* findKinsoku(char16_t code) {
    if (!(g_wordWrapOptions.load(std::memory_order_relaxed) & KyWordWrap::kProhibition)) return nullptr;
    const KinsokuRow* end = std::end(kKinsoku);
    const KinsokuRow* row =
        std::lower_bound(std::begin(kKinsoku), end, code, [](const KinsokuRow& r, char16_t c) { return r.code < c; });
    // lower_bound gives the first row not below the code, so equality must still be tested: 0x0023
    // lands on the row for 0x0024, and 0xFFFF lands on the end.
    return row != end && row->code == code ? row : nullptr;
}

constexpr char16_t kNewline = 0x0A;
constexpr char16_t kDoubleQuote = 0x22;
constexpr char16_t kHyphen = 0x2D;
}  // namespace

uint32_t KyWordWrap::getOptions() { return g_wordWrapOptions.load(std::memory_order_relaxed); }

// Replaces the whole set: passing kNoHangulWrap alone also switches the prohibition off.
void KyWordWrap::setOptions(uint32_t options) { g_wordWrapOptions.store(options, std::memory_order_relaxed); }

bool KyWordWrap::isCJK(char16_t c) {
    // Hangul has to be ruled out first, because the wide ranges below contain it: 0xAC00 lies
    // inside 0x3000..0xD7AF.
    if (g_wordWrapOptions.load(std::memory_order_relaxed) & kNoHangulWrap) {
        if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7A3))
            return false;
    }
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFDC);
}

bool KyWordWrap::cannotStartLine(char16_t code) {
    const KinsokuRow* row = findKinsoku(code);
    return row && row->cannotStart;
}

bool KyWordWrap::cannotEndLine(char16_t code) {
    const KinsokuRow* row = findKinsoku(code);
    return row && row->cannotEnd;
}

const char16_t* KyWordWrap::skipLineStart(const char16_t* p) {
    while (isBlank(*p)) ++p;
    // One newline at most is taken, so an empty line survives: from " \n\nA" the answer is the
    // second newline.
    if (*p == kNewline) ++p;
    return *p ? p : nullptr;
}

bool KyWordWrap::canBreakBefore(const char16_t* q, const char16_t* lineStart) {
    // A break at the line's start would leave an empty line; this test also keeps q[-1] inside the
    // line.
    if (q <= lineStart) return false;
    const char16_t a = q[0], c = q[-1];
    // At the terminator there is no following character to read, so 0 stands in for it.
    const char16_t after = a ? q[1] : 0;
    // The blank is dropped at a break, so the mark after it would open the next line.
    if (isBlank(a) && cannotStartLine(after)) return false;
    // An opening quote stays with its word, and so does a closing one.
    if (q - lineStart >= 2 && isBlank(q[-2]) && c == kDoubleQuote && !isBlank(a)) return false;
    if (!isBlank(c) && a == kDoubleQuote && isBlank(after)) return false;
    // In "well-known" the hyphen allows a break before the k, while two plain Western letters are
    // never parted here.
    if (!(isBlank(a) || isCJK(a) || isCJK(c) || c == kHyphen)) return false;
    if (cannotStartLine(a)) return false;
    if (cannotEndLine(c)) return false;  // false without the prohibition option
    return true;
}

const char16_t* KyWordWrap::findLineBreak(const char16_t* s, uint32_t budget, WidthFn width, void* user,
                                          const char16_t** last) {
    *last = nullptr;
    if (!width || !s || !*s) return nullptr;
    // 64 bits keep the sum of 32-bit widths from wrapping below a large budget.
    uint64_t sum = 0;
    bool over = false;
    const char16_t* p = s;
    for (; *p && *p != kNewline; ++p) {
        sum += width(*p, user);
        // A line that exactly fills the budget still fits.
        if (sum > budget) {
            over = true;
            break;
        }
    }
    if (p == s) {  // a newline first, or a character wider than the box: it stands alone
        *last = isWhite(*s) ? nullptr : s;
        // At least one character is consumed even with a budget of 0, so a caller's loop moves
        // forward.
        return skipLineStart(s + 1);
    }
    if (!over) {
        // The newline belongs to this line, but the scan below leaves trailing white out of *last:
        // "ab \n" ends at the b.
        const char16_t* end = *p == kNewline ? p + 1 : p;
        for (const char16_t* r = end; r > s; --r)
            if (!isWhite(r[-1])) {
                *last = r - 1;
                break;
            }
        // skipLineStart would swallow the next line's leading blanks or its own newline. For
        // "ab\n" the answer is the terminator, and the following call then returns null.
        if (end[-1] == kNewline) return end;  // the next line starts right after it, even when empty
        return *end ? skipLineStart(end) : nullptr;
    }
    // With width 1 and budget 8, "hello world" overflows at the r. The walk passes o and w, stops
    // at the blank, sets *last to the o of "hello" and returns the w.
    for (const char16_t* q = p;;) {
        if (isBlank(*q)) {
            // Moves to the front of the run of blanks, so that none of them counts as the line's
            // last character.
            const char16_t* r = q;
            while (r > s && isWhite(r[-1])) --r;
            if (r == s) {  // only white before it on this line
                *last = nullptr;
                return skipLineStart(q + 1);
            }
            q = r;  // the first white character after the word
        }
        if (canBreakBefore(q, s)) {
            *last = q - 1;
            return skipLineStart(q);
        }
        --q;
        if (q <= s) break;
    }
    *last = p - 1;  // no break: the word is cut before the overflowing character
    // p is past s here, since the p == s case has already returned, so the cut line holds at least
    // one character.
    return p;
}

#pragma once
// How many objects of each data-named type were created in this run, kept
// by kind ("entity", "component", "pfx-pattern", "timeline-track", ...) and
// type name. Each factory counts at the one place it creates its objects;
// the counts are kept only once enabled (a run that reports its census), so
// that otherwise a creation costs one relaxed load. Any thread.
#include <cstdint>
#include <map>
#include <string>

class KyTypeCounts {
public:
    using Table = std::map<std::string, std::map<std::string, uint64_t>>;

    static void setEnabled(bool enabled);
    static bool isEnabled();
    // One more `name` of `kind`; nothing while disabled or for a null or
    // empty name.
    static void count(const char* kind, const char* name);
    // kind -> type name -> creations, both in name order.
    static Table snapshot();
    static void clear();
};

#pragma once
// The switch --census=FILE: at the end of the run, every registered type
// and how many objects of it the run created, written to FILE, one line a
// type in kind and name order, three fields split by tabs:
//   entity	KyGroupEntity	212
//   pfx-emitter	KyPfxEmitQuadFountain	0
// after a first line starting "#" that names the fields. The kinds:
// entity (UI actions and script nodes among them), component (counted with
// the entity that owns it; components have no list of their own, so only
// the ones created are listed), pfx-pattern, pfx-process, pfx-emitter,
// timeline-layer, timeline-track, timeline-key, asset, game-mode and
// game-type. Each is counted where its factory creates it (KyTypeCounts).
// The log gets one line a kind: "census: entity 140 of 315 types, 2904 made".
//
// Without the switch, an environment variable KY_CENSUS_DIR names a folder
// in which each run writes a file of its own (ostrel-<pid>-<clock>.census):
// the program-run tests gather the census of all their runs that way. The
// file is written under a temporary name and renamed, so a reader never
// sees half of one. Main thread only.
#include <string>
#include <vector>

class KyAppCensus {
public:
    static constexpr const char* kDirVariable = "KY_CENSUS_DIR";

    // Before the components exist: counting starts when `file` is set or
    // the folder variable is.
    static void start(const std::string& file);
    // While the components still exist (the factories hold the lists).
    // Nothing when the census was not started; false when the file cannot
    // be written, which the log says.
    static bool finish();
    // The file's text for the counts so far and the registered lists; with
    // `summary`, one line a kind is added to it ("entity 140 of 315 types,
    // 2904 made").
    static std::string format(std::vector<std::string>* summary = nullptr);

private:
    inline static std::string s_file;
};

#pragma once
// The switch --trace-world: a census of the race level's world entities,
// logged twice a race, when its state machine enters "Game" (the lights go
// green) and when it enters "PostGame" (the results):
//   "world at the start: crates 5, standing 5"
//   "world at the finish: barrels 4, afloat 4, bobbed 0.31 m"
//   "world at the finish: lanterns 6, afloat 3"
//   "world at the finish: current 1, active 1"
//   "world at the finish: whirlpools 1, turning 1"
//   "world at the finish: ramps 1, solid 1"
//   "world at the finish: flocks 2, birds 180, moved 175"
//   "world at the finish: traffic 1, cars 6, moved 6"
//   "world at the finish: lightning 2, bolts 7"
//   "world at the finish: AR overlays 2, started 2"
// What moves (barrels, birds, cars) is measured from where it was at the
// race's first traced pass: the bobbing is the largest rise or fall of any
// barrel, a bird or car counts as moved once it is 1 m from where it was
// first seen; the bolts are the lightning entities' starts since then, and
// an overlay counts as started once any viewport has started it. The tick
// runs in "PreDecision", after the physics step is joined. Main thread only.

class KyAppWorldCensus {
public:
    static void install();
    static void uninstall();
};

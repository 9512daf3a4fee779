#!/usr/bin/env python3
"""Writes the front end's attract cinematics into data/: the project
"Cinematics/Attract" with its asset-list entry, the "PreloadDB" database
with its entry, and the members "FrontEndFx" and "Cinematics" of ConstantDB
"FrontEnd" (the rest of the file is kept).

The project is the sample race's scenery as generate_sample_race.py writes
it into "Games/Sample_Race" (run that first): its water, sky, line
markers, rocks, glows, reeds and trees and floating debris, without the
course, the grid, the start lights, the race's cinematics and scripts or
anything a racing boat sets off. Over it three cinematics fly a camera
round the course, each started by the generic event of its name:
"Attract1" sweeps high round the start straight and the gantry,
"Attract2" skims low along the far side past the rocks, and "PerfTest"
(the performance test's) circles the whole course once. The generic event
"StopAttract" stops whichever plays; an attract shot's end asks the front
end for the next one of its loop ("OnFrontEndCinematicEnded").

The front end's overlay fades its lines in and out over "LineFadeTime" at
each shot's ends and glitches with the pause menu's glitch texture at each
shot's start and end, and now and then in between.

The output is deterministic (fixed layout, sorted keys, rounded numbers).

Usage: generate_attract.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import math
import os
import sys
from pathlib import Path

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "kycareergen"))
import generate_sample_race as race  # noqa: E402
from generate_career_data import add_list_entries, format_json  # noqa: E402

PROJECT = "Cinematics/Attract"
LEVEL = "Projects/Games/Sample_Race.kyprj"
# The sample race's children shown behind the menus.
SCENERY = ("Water", "Sky", "Markers", "Glows", "Scenery", "Foliage", "Flotsam")
STOP_EVENT = "StopAttract"
PERF_TEST_EVENT = "PerfTest"
GLITCH_TEXTURE = "UI/PauseGlitch"

# Each shot: (name, seconds, camera path [(angle deg, radius m, height m)],
# look-at path [(angle, radius, height)]), both spread evenly over the shot;
# angles round the course's centre, 0 at the start line, growing the way
# the boats race.
SHOTS = (
    ("Attract1", 10.0, [(-35.0, 190.0, 16.0), (-10.0, 185.0, 13.0), (20.0, 180.0, 11.0), (45.0, 185.0, 14.0)],
     [(-10.0, 150.0, 4.0), (10.0, 150.0, 4.0), (35.0, 150.0, 3.0), (60.0, 150.0, 3.0)]),
    ("Attract2", 10.0, [(110.0, 128.0, 4.0), (135.0, 126.0, 3.5), (160.0, 128.0, 4.0), (185.0, 130.0, 5.0)],
     [(130.0, 170.0, 2.0), (155.0, 170.0, 2.0), (180.0, 170.0, 2.0), (205.0, 170.0, 2.5)]),
    (PERF_TEST_EVENT, 16.0, [(a, 205.0, 24.0) for a in range(0, 361, 45)],
     [(a + 30.0, 150.0, 2.0) for a in range(0, 361, 45)]),
)
ATTRACT_EVENTS = [name for name, _, _, _ in SHOTS if name != PERF_TEST_EVENT]

FRONT_END_FX = {
    "LineFadeTime": 0.6,
    "GlitchFade": [GLITCH_TEXTURE, 0.5],
    "RandomGlitches": [[GLITCH_TEXTURE, 0.25], [GLITCH_TEXTURE, 0.4]],
    "RandomGlitchWindow": [2.5, 5.0],
}
CINEMATICS = {"Project": PROJECT, "Events": ATTRACT_EVENTS, "StopEvent": STOP_EVENT,
              "PerfTestEvent": PERF_TEST_EVENT}
# Made permanent on the run's first front end beside the boats and drivers:
# the menus' own pictures.
PRELOAD = {"Assets": [{"KyTextureAsset": [GLITCH_TEXTURE]}]}


def point(angle_deg, radius, height):
    a = math.radians(angle_deg)
    return (race.num(radius * math.cos(a)), race.num(radius * math.sin(a)), race.num(height))


def path_track(guid, seconds, points, curve):
    step = seconds / (len(points) - 1)
    return {"TrackType": "KyTimelinePositionTrack", "Guid": guid, "Curve Type": curve,
            "Keys": [race.position_key("%s-%d" % (guid, k), race.num(k * step), point(*p))
                     for k, p in enumerate(points)]}


def shot(name, seconds, camera_path, target_path):
    guid = name.lower()
    target = {"LayerType": "KyTimelineTransformLayer", "Guid": guid + "-target", "Name": "Target",
              "Tracks": [path_track(guid + "-target-pos", seconds, target_path, "Linear")]}
    aim = {"TrackType": "KyTimelineRotLookAtTrack", "Guid": guid + "-aim",
           "Keys": [{"KeyType": "KyTimelineSetLookAtTargetKey", "Guid": guid + "-aim-key", "Time": 0.0,
                     "Target": "Target"}]}
    camera = {"LayerType": "KyCinematicCameraActor", "Guid": guid + "-camera", "Name": "Camera",
              "Near Plane": 0.5, "Far Plane": 1500.0, "Vertical FOV": 55.0,
              "Tracks": [path_track(guid + "-path", seconds, camera_path, "Basis Spline"), aim]}
    cinematic = {"type": "KyCinematicEntity", "name": name,
                 "data": {"Components": {"KyTimelineComponent": {"Total Time": seconds,
                                                                 "Layers": [target, camera]}}}}
    if name != PERF_TEST_EVENT:
        cinematic["data"]["Components"].update(race.plugs("OnEnded", [("Root/Next", "Trigger")]))
    start = {"type": "KyGenericEventEntity", "name": name + "Start",
             "data": {"Properties": {"Event Name": name},
                      "Components": race.plugs("OnReceived", [("Root/" + name, "Start")])}}
    return [cinematic, start]


def project(level):
    kept = [c for c in level["RootEntity"]["data"]["ChildEntities"] if c.get("name") in SCENERY]
    missing = set(SCENERY) - {c.get("name") for c in kept}
    if missing:
        raise SystemExit("the sample race lacks %s: run generate_sample_race.py first" % sorted(missing))
    children = list(kept)
    for name, seconds, camera_path, target_path in SHOTS:
        children += shot(name, seconds, camera_path, target_path)
    children.append({"type": "KyGenericEventEntity", "name": "Stop",
                     "data": {"Properties": {"Event Name": STOP_EVENT},
                              "Components": race.plugs("OnReceived",
                                                       [("Root/" + n, "Stop") for n, _, _, _ in SHOTS])}})
    children.append({"type": "KyNextCinematicUIAction", "name": "Next", "data": {}})
    return {"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": children}}}


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data")
    with open(os.path.join(data, LEVEL), encoding="utf-8") as f:
        level = json.load(f)
    rel = "Projects/%s.kyprj" % PROJECT
    out = os.path.join(data, rel)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        json.dump(project(level), f, indent=1, sort_keys=True)
        f.write("\n")
    print(out)
    add_list_entries(Path(data) / "Data" / "AssetLists" / "Projects.json", {PROJECT: rel})

    preload = os.path.join(data, "Data", "DBs", "PreloadDB.json")
    with open(preload, "w", encoding="utf-8", newline="\n") as f:
        f.write(format_json(PRELOAD) + "\n")
    print(preload)
    add_list_entries(Path(data) / "Data" / "AssetLists" / "DBs.json", {"PreloadDB": "Data/DBs/PreloadDB.json"})

    constants_path = Path(data) / "Data" / "DBs" / "ConstantDB.json"
    constants = json.loads(constants_path.read_text(encoding="utf-8"))
    front_end = constants.setdefault("FrontEnd", {})
    front_end["FrontEndFx"] = FRONT_END_FX
    front_end["Cinematics"] = CINEMATICS
    constants_path.write_text(format_json(constants) + "\n", encoding="utf-8")
    print(constants_path)


if __name__ == "__main__":
    main()

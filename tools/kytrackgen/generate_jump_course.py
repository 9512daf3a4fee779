#!/usr/bin/env python3
"""Writes "Games/Sample_Jumps" into data/, with its asset-list entry: the
sample race's loop, grid, water, sky, course buoys and start lights, with a
jump ramp on the racing line ahead of the grid, so that every boat (the AI's
on their way to the first gate and a player holding the throttle straight
ahead) leaves the water off its lip. The sample race's current on the far
side of the loop and its out-of-bounds boxes over the beach come along as
they stand there. Nothing else: the course loads quickly and its races show
the boat-affecting world entities on the racing line without changing the
sample race's own laps.

The output is deterministic (fixed layout, sorted keys, rounded numbers).

Usage: generate_jump_course.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import os
import sys
from pathlib import Path

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "kycareergen"))
import generate_sample_race as race  # noqa: E402
from generate_career_data import add_list_entries  # noqa: E402

PROJECT = "Games/Sample_Jumps"
# The ramp stands across both grid columns (x 144 and 156) and the line to the
# first gate: 34 m wide, 30 m long, rising 25 degrees along +Y from well under
# the water to a lip about 6 m above it, some 54 m past the start line; the
# boats leave it high enough for the AI's stunts to fit their flight.
JUMP_POSITION = (147.0, 40.0, -0.8)
JUMP_SIZE = (34.0, 30.0, 1.0)
JUMP_PITCH = 25.0
JUMP_ANGLE_THRESHOLD = 30.0


def jump_ramp():
    components = race.transform(JUMP_POSITION, 0.0)
    components["KyTransformComponent"]["Properties"]["Rotation"]["X"] = JUMP_PITCH
    components["KyRigidBodyComponent"] = {"Properties": {
        "Collision Type": "box",
        "Collision Size": {"X": JUMP_SIZE[0], "Y": JUMP_SIZE[1], "Z": JUMP_SIZE[2]}}}
    return {"type": "KyRampEntity", "name": "Jump",
            "data": {"Properties": {"Angle Threshold": JUMP_ANGLE_THRESHOLD}, "Components": components}}


def project(steps):
    course = [race.waypoint(i) for i in range(race.GATE_COUNT)]
    grid = [race.grid_slot(i) for i in range(race.GRID_SLOTS)]
    children = [
        {"type": "KyContainerEntity", "name": "Course", "data": {"ChildEntities": course}},
        {"type": "KyContainerEntity", "name": "Grid", "data": {"ChildEntities": grid}},
        race.water_surface(False),
        race.sky(),
        {"type": "KyContainerEntity", "name": "Markers", "data": {"ChildEntities": race.course_markers(course, (0,) + race.CHECKPOINTS)}},
        race.start_lights(steps),
        jump_ramp(),
        race.current(),
        race.beach(),
    ]
    return {"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": children}}}


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data")
    with open(os.path.join(data, "Data", "DBs", "ConstantDB.json"), encoding="utf-8") as f:
        steps = [step["Event"] for step in json.load(f)["StartLightSequence"]]
    rel = "Projects/%s.kyprj" % PROJECT
    out = os.path.join(data, rel)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        json.dump(project(steps), f, indent=1, sort_keys=True)
        f.write("\n")
    print(out)
    add_list_entries(Path(data) / "Data" / "AssetLists" / "Projects.json", {PROJECT: rel})


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the sample race level "Games/Sample_Race" into data/.

The course is a closed loop of AI waypoints round a circle, anticlockwise:
gate 0 is the start, finish and lap line, two gates a third of the way
round are checkpoints, every gate is 40 m wide. Eight "Standard" grid slots
stand in two columns behind the line, facing along the course. The output
is deterministic (fixed layout, sorted keys, rounded numbers), so running
the script again changes nothing unless the layout below changes.

Usage: generate_sample_race.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import math
import os
import sys

RADIUS = 150.0       # m, centre of the corridor
GATE_COUNT = 12
GATE_WIDTH = 40.0    # m, the X scale of every gate
CHECKPOINTS = (4, 8)
GRID_SLOTS = 8
GRID_ROW_SPACING = 8.0   # m between rows, behind the line
GRID_COLUMN_OFFSET = 6.0  # m either side of the racing line
SPEED_HINT = 60.0    # mph


def num(x):
    """Rounded so that the written text does not depend on float noise."""
    r = round(x, 4)
    return 0.0 if r == 0 else r


def transform(position, heading_deg, scale=(1.0, 1.0, 1.0)):
    return {"KyTransformComponent": {"Properties": {
        "Position": {"X": num(position[0]), "Y": num(position[1]), "Z": num(position[2])},
        "Rotation": {"X": 0.0, "Y": 0.0, "Z": num(heading_deg)},
        "Scale": {"X": num(scale[0]), "Y": num(scale[1]), "Z": num(scale[2])},
    }}}


def gate_name(i):
    return "Waypoint%02d" % i


def waypoint(i):
    # Heading 0 faces +Y; at angle phi on the circle the anticlockwise
    # tangent is (-sin phi, cos phi), which is heading phi.
    phi = 360.0 * i / GATE_COUNT
    rad = math.radians(phi)
    position = (RADIUS * math.cos(rad), RADIUS * math.sin(rad), 0.0)
    props = {"Speed Hint": SPEED_HINT}
    if i == 0:
        props.update({"Start": True, "Finish": True, "LapPoint": True})
    if i in CHECKPOINTS:
        props["CheckPoint"] = True
    components = transform(position, phi, (GATE_WIDTH, 1.0, 1.0))
    components["KyScriptComponent"] = {
        "Refs": {"NextA": "Root/Course/" + gate_name((i + 1) % GATE_COUNT)}}
    return {"type": "KyAiWaypointEntity", "name": gate_name(i),
            "data": {"Properties": props, "Components": components}}


def grid_slot(i):
    row, column = divmod(i, 2)
    x = RADIUS + (-GRID_COLUMN_OFFSET if column == 0 else GRID_COLUMN_OFFSET)
    y = -GRID_ROW_SPACING * (row + 1)
    return {"type": "KyGridPositionEntity", "name": "Grid%02d" % (i + 1),
            "data": {"Properties": {"Type": "Standard"},
                     "Components": transform((x, y, 0.0), 0.0)}}


def water_surface():
    # Flat 1024 m water at z 0 under the whole course, centred on the origin.
    return {"type": "KyWaterSurfaceEntity", "name": "Water",
            "data": {"Properties": {"X Size": "1024", "Y Size": "1024",
                                    "Max Wave Depth": 5, "Max Wave Height": 5,
                                    "NormalMapEnabled": False, "ProceduralReflection": False},
                     "Components": transform((0.0, 0.0, 0.0), 0.0)}}


def project():
    course = [waypoint(i) for i in range(GATE_COUNT)]
    grid = [grid_slot(i) for i in range(GRID_SLOTS)]
    return {"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": [
        {"type": "KyContainerEntity", "name": "Course", "data": {"ChildEntities": course}},
        {"type": "KyContainerEntity", "name": "Grid", "data": {"ChildEntities": grid}},
        water_surface(),
    ]}}}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    out = os.path.join(data, "Projects", "Games", "Sample_Race.kyprj")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        json.dump(project(), f, indent=1, sort_keys=True)
        f.write("\n")
    print(out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the two small courses offered besides "Sample" in online races,
"Games/Cove_Race" and "Games/Channel_Race", and the track icons the waiting
room shows for them ("UI/SelectionIcons/Track_<Track>", 64 x 64 TGA; the
sample race's comes from make_track_icon.py)
into data/, with their asset-list entries.

Each course is a closed loop of AI waypoints round an ellipse, anticlockwise,
its start, finish and lap line on the positive X axis and two checkpoints
a third and two thirds of the way round; eight grid slots in two columns
behind the line, the flat water under it all, the day sky, the course's
buoys (white ones at both ends of the start line and of each checkpoint,
orange ones along the rest of the course) and the start-light gantry of the sample race
over it. Nothing else: the courses load quickly. The output is
deterministic (fixed layout, sorted keys, rounded numbers).

Usage: generate_net_courses.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import math
import os
import sys
from pathlib import Path

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "watertextures"))
sys.path.insert(0, os.path.join(HERE, "..", "kycareergen"))
import generate_sample_race as race  # noqa: E402
from generate_career_data import add_list_entries  # noqa: E402
from tga_writer import write_tga  # noqa: E402

# name: (X radius, Y radius, waypoints, checkpoint indices) in metres.
COURSES = {
    "Cove": (120.0, 80.0, 10, (3, 7)),
    "Channel": (190.0, 60.0, 12, (4, 8)),
}
ICON_SIZE = 64
# The sample race's own picture comes from make_track_icon.py.
ICON_TRACKS = ("Cove", "Channel")


def ellipse_point(a, b, t):
    return (a * math.cos(t), b * math.sin(t))


def heading_at(a, b, t):
    # Heading 0 faces +Y; heading phi faces (-sin phi, cos phi).
    tx, ty = -a * math.sin(t), b * math.cos(t)
    return math.degrees(math.atan2(-tx, ty))


def course_waypoint(a, b, count, checkpoints, i):
    t = 2.0 * math.pi * i / count
    x, y = ellipse_point(a, b, t)
    props = {"Speed Hint": race.SPEED_HINT}
    if i == 0:
        props.update({"Start": True, "Finish": True, "LapPoint": True})
    if i in checkpoints:
        props["CheckPoint"] = True
    components = race.transform((x, y, 0.0), heading_at(a, b, t), (race.GATE_WIDTH, 1.0, 1.0))
    components["KyScriptComponent"] = {"Refs": {"NextA": "Root/Course/" + race.gate_name((i + 1) % count)}}
    return {"type": "KyAiWaypointEntity", "name": race.gate_name(i),
            "data": {"Properties": props, "Components": components}}


def course_grid_slot(a, i):
    row, column = divmod(i, 2)
    x = a + (-race.GRID_COLUMN_OFFSET if column == 0 else race.GRID_COLUMN_OFFSET)
    y = -race.GRID_ROW_SPACING * (row + 1)
    return {"type": "KyGridPositionEntity", "name": "Grid%02d" % (i + 1),
            "data": {"Properties": {"Type": "Standard"}, "Components": race.transform((x, y, 0.0), 0.0)}}


def course_project(a, b, count, checkpoints, steps):
    course = [course_waypoint(a, b, count, checkpoints, i) for i in range(count)]
    grid = [course_grid_slot(a, i) for i in range(race.GRID_SLOTS)]
    markers = race.course_markers(course, (0,) + tuple(checkpoints))
    children = [
        {"type": "KyContainerEntity", "name": "Course", "data": {"ChildEntities": course}},
        {"type": "KyContainerEntity", "name": "Grid", "data": {"ChildEntities": grid}},
        race.water_surface(True),
        race.sky(),
        {"type": "KyContainerEntity", "name": "Markers", "data": {"ChildEntities": markers}},
        race.start_lights(steps, a),
    ]
    return {"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": children}}}


def icon(shape):
    """The course's loop in white on a dark blue disc; the start line's end
    amber."""
    a, b = shape
    scale = 0.38 * ICON_SIZE / max(a, b)
    c = ICON_SIZE / 2.0
    rows = []
    for y in range(ICON_SIZE):  # bottom row first
        row = []
        for x in range(ICON_SIZE):
            px, py = (x + 0.5 - c) / scale, (y + 0.5 - c) / scale
            r = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if r > c - 1:
                row.append((0, 0, 0, 0))
                continue
            # Distance from the ellipse, approximately, in icon pixels.
            k = math.hypot(px / a, py / b)
            d = abs(k - 1.0) * min(a, b) * scale
            colour = (20, 45, 80, 230)
            if d < 1.6:
                amber = px > 0 and abs(py) < 0.12 * b
                colour = (255, 170, 40, 255) if amber else (235, 240, 250, 255)
            row.append(colour)
        rows.append(row)
    return rows


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data")
    with open(os.path.join(data, "Data", "DBs", "ConstantDB.json"), encoding="utf-8") as f:
        steps = [step["Event"] for step in json.load(f)["StartLightSequence"]]
    projects = {}
    for name, (a, b, count, checkpoints) in sorted(COURSES.items()):
        rel = "Projects/Games/%s_Race.kyprj" % name
        out = os.path.join(data, rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w", encoding="utf-8", newline="\n") as f:
            json.dump(course_project(a, b, count, checkpoints, steps), f, indent=1, sort_keys=True)
            f.write("\n")
        projects["Games/%s_Race" % name] = rel
        print(out)
    shapes = {name: (a, b) for name, (a, b, _, _) in COURSES.items()}
    shapes["Sample"] = (race.RADIUS, race.RADIUS)
    textures = {}
    for track in ICON_TRACKS:
        rel = "Data/Textures/UI/SelectionIcons/Track_%s.tga" % track
        out = os.path.join(data, rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        write_tga(out, ICON_SIZE, ICON_SIZE, icon(shapes[track]))
        textures["UI/SelectionIcons/Track_" + track] = rel
        print(out)
    # The waiting room's picture of the chosen track, re-pointed at run time.
    textures["UIMacro/SelectedTrack"] = "Data/Textures/UI/SelectionIcons/Track_Sample.tga"
    lists = Path(data) / "Data" / "AssetLists"
    add_list_entries(lists / "Projects.json", projects)
    add_list_entries(lists / "Textures.json", textures)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the sample tutorial level "Games/Sample_Tutorial" into data/.

It runs on the sample race's course (its waypoints, grid, water, sky and
course buoys) with two lessons driven by the tutorial logic node:

1. A second after the tutorial starts, the boats wait (the logic pauses
   them) for the player's boost; when the boost comes, the boats go on and
   the logic makes the player's boat boost.
2. A moment later they wait again for a stunt (the gesture of "Spin", or
   the stunt button); then the boats go on and the player's boat does the
   "Spin". Two seconds after it the game finishes.

Each lesson listens only while it waits: a switch turned on when the boats
stop and off once the lesson is done lets the player's presses through.
While the tutorial runs the player's driver is in tutorial mode (the
tutorial-start node), so its own boost button and gestures act only through
the lessons.

Usage: generate_tutorial.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import os
import sys
from pathlib import Path

import generate_sample_race as race
from script_nodes import script_node

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kycareergen"))
from generate_career_data import add_list_entries  # noqa: E402

PROJECT = "Games/Sample_Tutorial"

BOOST_LESSON_DELAY = 1.0   # s after the start
STUNT_LESSON_DELAY = 1.5   # s after the boost
FINISH_DELAY = 2.0         # s after the stunt
STUNT1 = "Spin"
STUNT2 = "Flip"


def lessons():
    base = "Root/Tutorial/"

    def node(kind, name, properties=None, plugs=None):
        return script_node(base, kind, name, properties, plugs)

    children = [
        node("KyOnTutorialStartEntity", "Start", plugs={"OnTutorialStart": [("BoostLessonDelay", "In")]}),
        node("KyTutorialLogicEntity", "Logic", {"Stunt1 Name": STUNT1, "Stunt2 Name": STUNT2},
             {"DidBoost": [("BoostLesson", "In")], "DidStunt1": [("StuntLesson", "In")]}),
        node("KyDelayEntity", "BoostLessonDelay", {"Delay": BOOST_LESSON_DELAY},
             {"Out": [("Logic", "PauseBoats"), ("BoostLesson", "TurnOn")]}),
        node("KyOnOffSwitchEntity", "BoostLesson", {"Initially On": False}, plugs={"Out": [
            ("BoostLesson", "TurnOff"), ("Logic", "UnpauseBoats"), ("Logic", "DoBoost"), ("StuntLessonDelay", "In")]}),
        node("KyDelayEntity", "StuntLessonDelay", {"Delay": STUNT_LESSON_DELAY},
             {"Out": [("Logic", "PauseBoats"), ("StuntLesson", "TurnOn")]}),
        node("KyOnOffSwitchEntity", "StuntLesson", {"Initially On": False}, plugs={"Out": [
            ("StuntLesson", "TurnOff"), ("Logic", "UnpauseBoats"), ("Logic", "DoStunt1"), ("FinishDelay", "In")]}),
        node("KyDelayEntity", "FinishDelay", {"Delay": FINISH_DELAY}, {"Out": [("Finish", "Trigger")]}),
        node("KyFinishGameEntity", "Finish"),
    ]
    return {"type": "KyContainerEntity", "name": "Tutorial", "data": {"ChildEntities": children}}


def project():
    course = [race.waypoint(i) for i in range(race.GATE_COUNT)]
    grid = [race.grid_slot(i) for i in range(race.GRID_SLOTS)]
    children = [
        {"type": "KyContainerEntity", "name": "Course", "data": {"ChildEntities": course}},
        {"type": "KyContainerEntity", "name": "Grid", "data": {"ChildEntities": grid}},
        race.water_surface(False),
        race.sky(),
        {"type": "KyContainerEntity", "name": "Markers", "data": {"ChildEntities": race.course_markers(course, (0,) + race.CHECKPOINTS)}},
        lessons(),
    ]
    return {"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": children}}}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    out = os.path.join(data, "Projects", PROJECT + ".kyprj")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        json.dump(project(), f, indent=1, sort_keys=True)
        f.write("\n")
    print(out)
    add_list_entries(Path(data) / "Data" / "AssetLists" / "Projects.json",
                     {PROJECT: "Projects/" + PROJECT + ".kyprj"})


if __name__ == "__main__":
    main()

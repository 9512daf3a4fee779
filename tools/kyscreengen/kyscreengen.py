#!/usr/bin/env python3
"""Writes the screens of the online race and the texts of its message boxes.

Usage (from the repository root): python3 tools/kyscreengen/kyscreengen.py

Writes, the same on every run:
  data/Projects/Screens/PauseNetGame.kyprj   the pause screen of an online
                                             race (the race goes on behind it)
  data/Data/AssetLists/Projects.json         lists the screen, once
  data/Data/Strings/<lang>.json              the string ids of the online
                                             race's wait and message boxes and
                                             of its status texts, added where
                                             missing (an id a file holds keeps
                                             its text)

The wait boxes of the race (waiting for the others, measuring the clocks,
starting the race) are message boxes of the type "SimpleWaitB_NetGame" with
these texts as their heading and body.
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "data"

GOLD = {"R": 255, "G": 214, "B": 120, "A": 255}

STRINGS = {
    "NetGame_Pause_Heading": "Paused",
    "NetGame_Pause_Text": "The race goes on while this screen is open.",
    "NetGame_Waiting_Heading": "Waiting",
    "NetGame_Waiting_Text": "Waiting for the other players to load the track.",
    "NetGame_TimeSync_Heading": "Synchronising",
    "NetGame_TimeSync_Text": "Synchronising the clocks of the players.",
    "NetGame_StartMatch_Heading": "Get ready",
    "NetGame_StartMatch_Text": "The race is about to start.",
    "NetGame_Alone_Heading": "Alone",
    "NetGame_Alone_Text": "Every other player has left the match.",
    "Signout_Heading": "Signed out",
    "Signout_Body": "You have been signed out, so the online match has ended.",
    "NetGame_WaitRoom_StatusWaiting": "Waiting",
    "NetGame_WaitRoom_StatusLoading": "Loading",
    "NetGame_WaitRoom_StatusSynchronizing": "Synchronising",
    "NetGame_WaitRoom_StatusPlaying": "Racing",
    "NetGame_WaitRoom_StatusFinished": "Finished",
}


def image(name, x, y, w, h, texture=None, color=None, z=None):
    props = {}
    if texture:
        props["Texture Asset"] = texture
    if color:
        props["Color"] = color
    props.update({"X": x, "Y": y, "Width": w, "Height": h})
    data = {"Properties": props}
    if z is not None:
        data["Components"] = {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": z}}}}
    return {"type": "KyUIImageEntity", "name": name, "data": data}


def text(name, string_id, font, x, y, w, h, wordbreak=False):
    props = {"String ID": string_id, "Font": font, "X": x, "Y": y, "Width": w, "Height": h,
             "Horizontal Alignment": "center"}
    if wordbreak:
        props["Wordbreak"] = True
    return {"type": "KyUITextEntity", "name": name, "data": {"Properties": props}}


def pause_screen():
    return {
        "RootEntity": {
            "type": "KyUIScreenEntity",
            "data": {
                "ChildEntities": [
                    image("Panel", 360, 290, 900, 500, texture="UI/Panel", z=10),
                    image("PanelEdge", 360, 290, 900, 6, color=GOLD),
                    text("Heading", "NetGame_Pause_Heading", "PopupHeading", 400, 320, 820, 90),
                    text("Body", "NetGame_Pause_Text", "PopupBody", 420, 420, 780, 220, wordbreak=True),
                ]
            },
        }
    }


def write_if_changed(path, content):
    if path.exists() and path.read_text(encoding="utf-8") == content:
        return
    path.write_text(content, encoding="utf-8")
    print(f"wrote {path.relative_to(ROOT)}")


def add_lines_before_close(path, lines):
    """Adds `lines` as the last members of the file's innermost object, which
    ends with a line holding only "}" (and, for the string tables, the
    object's own closing brace after it)."""
    if not lines:
        return
    body = path.read_text(encoding="utf-8").rstrip("\n").split("\n")
    # The last member line: the one before the closing braces.
    end = len(body) - 1
    while body[end].strip() in ("}", "},"):
        end -= 1
    if not body[end].rstrip().endswith(","):
        body[end] = body[end].rstrip() + ","
    new = [line + "," for line in lines[:-1]] + [lines[-1]]
    body[end + 1:end + 1] = new
    write_if_changed(path, "\n".join(body) + "\n")


def main():
    screen = DATA / "Projects" / "Screens" / "PauseNetGame.kyprj"
    write_if_changed(screen, json.dumps(pause_screen(), indent=2) + "\n")

    lists = DATA / "Data" / "AssetLists" / "Projects.json"
    if "Screens/PauseNetGame" not in json.loads(lists.read_text(encoding="utf-8")):
        add_lines_before_close(lists, ['  "Screens/PauseNetGame": {"File": "Projects/Screens/PauseNetGame.kyprj"}'])

    for table in sorted((DATA / "Data" / "Strings").glob("*.json")):
        held = json.loads(table.read_text(encoding="utf-8"))["Strings"]
        missing = [f'    {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}' for k, v in STRINGS.items()
                   if k not in held]
        add_lines_before_close(table, missing)


if __name__ == "__main__":
    main()

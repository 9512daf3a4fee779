#!/usr/bin/env python3
"""Writes the sample screen that a UI cinematic plays.

Usage (from the repository root):
    python3 tools/kyuicinegen/generate_cinematic_screen.py

Writes, the same on every run:
  data/Projects/Screens/CinematicSample.kyprj  the screen: over a dark
                                               backdrop its title slides in
                                               from the left and types its
                                               text out, then outlined boxes
                                               open round its three items
  data/Data/AssetLists/Projects.json           lists the screen, once
  data/Data/Strings/<lang>.json                the screen's string ids and the
                                               sample track's AR label
                                               ("AR_TrackLabel", the track's
                                               name through its text macro)
                                               and the slalom gates' side
                                               labels, added where missing

The screen shows in the sandbox mode:
    ostrel --GameMode=Sandbox --SandboxProject=Projects/Screens/CinematicSample.kyprj
Its cinematic starts when the project is initialised and animates for 2 s:
the title moves in over 0.8 s while its text types out from 0.2 s to 1.2 s,
the boxes grow from the items' centres over 0.4 s each, from 0.8, 0.9 and
1.0 s (eased), in the items' order, and all
of it holds until the cinematic ends at 30 s.
"""
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "data"
NAME = "Screens/CinematicSample"
FILE = "Projects/Screens/CinematicSample.kyprj"

# The cinematic holds its last frame until its end; the screen draws it
# only while it plays.
TOTAL = 30.0
TITLE_TEXT = {
    "en": "Choose your race",
    "de": "Wähle dein Rennen",
    "fr": "Choisissez votre course",
    "ja": "レースを選ぼう",
}
ITEMS = [
    ("CineSample_Item1", {"en": "Quick race", "de": "Schnelles Rennen", "fr": "Course rapide", "ja": "クイックレース"}),
    ("CineSample_Item2", {"en": "Time challenge", "de": "Zeitrennen", "fr": "Contre la montre", "ja": "タイムアタック"}),
    ("CineSample_Item3", {"en": "Slalom", "de": "Slalom", "fr": "Slalom", "ja": "スラローム"}),
]
# The slalom gates' labels (the sample track's script writes the gates).
SLALOM_SIDES = {
    "en": {"Slalom_KeepLeft": "< Left", "Slalom_KeepRight": "Right >"},
    "de": {"Slalom_KeepLeft": "< Links", "Slalom_KeepRight": "Rechts >"},
    "fr": {"Slalom_KeepLeft": "< Gauche", "Slalom_KeepRight": "Droite >"},
    "ja": {"Slalom_KeepLeft": "< 左", "Slalom_KeepRight": "右 >"},
}
# The items' rectangles in authoring units (1620 x 1080).
ITEM_X, ITEM_W, ITEM_H = 510, 600, 110
ITEM_Y = [460, 620, 780]
BOX_MARGIN = 24


def vec2(x, y):
    return {"X": x, "Y": y}


def rect(x, y, w, h):
    return {"X": x, "Y": y, "W": w, "H": h}


def key(kind, time, **props):
    k = {"KeyType": kind, "Time": time}
    k.update(props)
    return k


def title_layer():
    """The title: a text actor that slides in and reveals its text."""
    slide = {
        "TrackType": "KyTimelineVector2PropertyTrack", "Guid": "CineSample.Title.Slide", "Name": "Slide",
        "Property Name": "Position",
        "Keys": [key("KyTimelineVector2PropertyKey", 0.0, Value=vec2(-1400, 0)),
                 key("KyTimelineVector2PropertyKey", 0.8, Value=vec2(0, 0))],
    }
    # The typed-out part grows one character at a time; the last one shown
    # is a random character until the whole title stands (a length past the
    # text's shows all of it).
    length = len(TITLE_TEXT["en"])
    typing = {
        "TrackType": "KyTimelineIntPropertyTrack", "Guid": "CineSample.Title.Typing", "Name": "Typing",
        "Property Name": "Random Length",
        "Keys": [key("KyTimelineIntPropertyKey", 0.0, Value=1),
                 key("KyTimelineIntPropertyKey", 0.2, Value=1),
                 key("KyTimelineIntPropertyKey", 1.2, Value=length + 1)],
    }
    return {
        "LayerType": "KyUICinematicTextActor", "Guid": "CineSample.Title", "Name": "Title",
        "String ID": "CineSample_Title", "Font": "LoadingTitle", "Depth": 5,
        "Horizontal Alignment": "left", "Vertical Alignment": "center",
        "Rect": rect(210, 230, 1200, 120), "Random Length": 1,
        "Tracks": [slide, typing],
    }


def box_track(index, y):
    cx, cy = ITEM_X + ITEM_W / 2, y + ITEM_H / 2
    full = rect(ITEM_X - BOX_MARGIN, y - BOX_MARGIN, ITEM_W + 2 * BOX_MARGIN, ITEM_H + 2 * BOX_MARGIN)
    start = 0.8 + 0.1 * index
    return {
        "TrackType": "KyUICinematicBoxRectTrack", "Guid": f"CineSample.Box{index + 1}.Rect", "Name": "Open",
        "Ease Out": True,
        "Keys": [key("KyUICinematicBoxRectKey", start, Rect=rect(cx - 20, cy - 10, 40, 20)),
                 key("KyUICinematicBoxRectKey", start + 0.4, Rect=full),
                 key("KyUICinematicBoxRectKey", TOTAL, Rect=full)],
    }


def box_layer(index, y):
    # One outline actor a box: the drawing utility outlines the union of an
    # actor's boxes, and these stand apart while they open.
    return {
        "LayerType": "KyUICinematicBoxOutlineActor", "Guid": f"CineSample.Box{index + 1}", "Name": f"Box{index + 1}",
        "Depth": 2, "Inside Image": "UI/BorderInside", "Outside Image": "UI/BorderOutside",
        "Outline Color": {"R": 64, "G": 220, "B": 255, "A": 255},
        "Fill Color": {"R": 20, "G": 40, "B": 70, "A": 200}, "Thickness": 10,
        "Tracks": [box_track(index, y)],
    }


def item(index, y, string_id):
    props = {"String ID": string_id, "Font": "PopupHeading", "X": ITEM_X, "Y": y, "Width": ITEM_W,
             "Height": ITEM_H, "Horizontal Alignment": "center", "Vertical Alignment": "center"}
    return {"type": "KyUITextEntity", "name": f"Item{index + 1}", "data": {"Properties": props}}


def screen():
    # Depth: the larger, the further back. The backdrop stands behind all,
    # the boxes' fill (depth 2) behind the items' text (0).
    backdrop = {"type": "KyUIImageEntity", "name": "Backdrop",
                "data": {"Properties": {"Color": {"R": 12, "G": 26, "B": 48, "A": 255},
                                        "X": 0, "Y": 0, "Width": 1620, "Height": 1080,
                                        "Horizontal Anchor": "left-right", "Vertical Anchor": "top-bottom"},
                         "Components": {"KyTransformComponent": {
                             "Properties": {"Position": {"X": 0, "Y": 0, "Z": 50}}}}}}
    begin = {"type": "KyOnProjectInitializedEntity", "name": "Begin",
             "data": {"Components": {"KyScriptComponent": {"Plugs": {"Trigger": {
                 "Connections": [{"EntityName": "Root/Intro", "PlugName": "Start"}]}}}}}}
    intro = {"type": "KyUICinematicEntity", "name": "Intro",
             "data": {"Components": {"KyTimelineComponent": {
                 "Total Time": TOTAL, "Layers": [box_layer(i, y) for i, y in enumerate(ITEM_Y)] + [title_layer()]}}}}
    children = [backdrop, begin, intro] + [item(i, y, sid) for i, (y, (sid, _)) in enumerate(zip(ITEM_Y, ITEMS))]
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}


def write_if_changed(path, content):
    if path.exists() and path.read_text(encoding="utf-8") == content:
        return
    path.write_text(content, encoding="utf-8")
    print(f"wrote {path.relative_to(ROOT)}")


def add_members(path, members):
    """Appends `members` (name -> value) to the file's top-level object or,
    for the string tables, to its "Strings" object, keeping the file's own
    lines: each new member goes on a line of its own before the closing
    braces."""
    if not members:
        return
    body = path.read_text(encoding="utf-8").rstrip("\n").split("\n")
    end = len(body) - 1
    while body[end].strip() in ("}", "},"):
        end -= 1
    if not body[end].rstrip().endswith(","):
        body[end] = body[end].rstrip() + ","
    indent = "    " if path.parent.name == "Strings" else "  "
    lines = [f"{indent}{json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}" for k, v in members.items()]
    body[end + 1:end + 1] = [line + "," for line in lines[:-1]] + [lines[-1]]
    write_if_changed(path, "\n".join(body) + "\n")


def main():
    write_if_changed(DATA / FILE, json.dumps(screen(), indent=1, ensure_ascii=False) + "\n")
    lists = DATA / "Data" / "AssetLists" / "Projects.json"
    if NAME not in json.loads(lists.read_text(encoding="utf-8")):
        add_members(lists, {NAME: {"File": FILE}})
    for table in sorted((DATA / "Data" / "Strings").glob("*.json")):
        lang = table.stem
        held = json.loads(table.read_text(encoding="utf-8"))["Strings"]
        wanted = {"CineSample_Title": TITLE_TEXT.get(lang, TITLE_TEXT["en"]),
                  "AR_TrackLabel": "[[CURRENT_TRACK_NAME]]"}
        wanted.update(SLALOM_SIDES.get(lang, SLALOM_SIDES["en"]))
        for sid, texts in ITEMS:
            wanted[sid] = texts.get(lang, texts["en"])
        add_members(table, {k: v for k, v in wanted.items() if k not in held})


if __name__ == "__main__":
    main()

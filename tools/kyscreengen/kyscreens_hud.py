"""The race HUDs as kyscreengen.py writes them: one project per game type's
"Game" state, each under a KyHUDEntity root. A split-screen HUD holds one
KyViewportContainerEntity per player, placed over that player's part of the
screen with a compact layout of its own, so every element inside reads its
own boat.

Each HUD shows, for the boat of its viewport: the lap and place (races),
the race time and best lap, the wrong-way, out-of-bounds and recover
prompts, the game timer's countdown (timed games), the stunt score (stunt
events), the eliminations (elimination events) and gates (slalom), the
boost meter with its bar picture (tools/kytexgen/make_hud_textures.py), the
boost indicator and the boost chain's "Nx" count. The race HUDs carry the
mini map (the track's picture from tools/kytrackgen/make_minimap.py in the
round mask of tools/kytexgen/make_hud_map_textures.py); the stunt HUD the
stunt chain, the "+score" flourish and the two swipe areas; the race and
stunt HUDs the on-screen steering and boost controls, which show only on a
machine with a touch screen.

Before the race two more HUDs per game type stand in front of it: the
"Intro" HUD, over the level's intro cinematic, names the track, its
description and the kind of event in a band along the bottom of the
screen; the "PreGame" HUD, while the start lights run, shows the boat's lap
and grid place (or the game's own values) and a "Get ready" line under the
lights. The challenge and split-screen games have no intro."""

import kyscreens_rewards as rewards

W, H = 1620, 1080

# HUD project name -> what it shows beyond the common elements.
SINGLE_HUDS = {
    "RaceGameHUD": ("lap", "place", "map", "touch"),
    "ChallengeGameHUD": ("lap", "timer", "map"),
    "SlalomGameHUD": ("gates", "timer", "map"),
    "StuntGameHUD": ("stunt", "timer", "touch"),
    "EliminationGameHUD": ("place", "eliminations", "timer", "map"),
}
# The split-screen layouts (normalised rectangles, y down), as the viewport
# manager lays the screen out for 2, 3 and 4 players.
SPLIT_LAYOUTS = {
    2: [(0, 0, 1, 0.5), (0, 0.5, 1, 0.5)],
    3: [(0, 0, 1, 0.5), (0, 0.5, 0.5, 0.5), (0.5, 0.5, 0.5, 0.5)],
    4: [(0, 0, 0.5, 0.5), (0.5, 0, 0.5, 0.5), (0, 0.5, 0.5, 0.5), (0.5, 0.5, 0.5, 0.5)],
}

BAR_TEXTURE = "UI/HUDBoostBar"
ROW_TEXTURES = ["UI/TableRow", "UI/TableRowHighlight", "UI/TableRowSelection"]
MAP_TEXTURES = ["UI/MiniMaps/Sample", "UI/HUDMiniMapMask", "UI/HUDMapOwner", "UI/HUDMapBoat", "UI/HUDMapGate"]
STUNT_TEXTURES = ["UI/HUDStuntTile", "UI/HUDStuntArrowUp", "UI/HUDStuntArrowOut"]
TOUCH_TEXTURES = ["UI/HUDTouchArrow", "UI/HUDTouchArrowPressed", "UI/HUDTouchBoost", "UI/HUDTouchBoostPressed"]
TEXTURES = [BAR_TEXTURE, "UI/HUDBoostIndicator"] + ROW_TEXTURES + MAP_TEXTURES + STUNT_TEXTURES + TOUCH_TEXTURES

FONTS = {
    "HUDValue": ('  "HUDValue": {"FontAsset": "DejaVuSans", "Size": 44, "Weight": 130, '
                 '"Color": {"R": 255, "G": 255, "B": 255, "A": 255}, "OutlineWeight": 4, '
                 '"OutlineSoftness": 4, "OutlineColor": {"R": 0, "G": 0, "B": 0, "A": 200}}'),
    "HUDLabel": ('  "HUDLabel": {"FontAsset": "DejaVuSans", "Size": 26, '
                 '"Color": {"R": 255, "G": 214, "B": 120, "A": 255}, "OutlineWeight": 3, '
                 '"OutlineSoftness": 4, "OutlineColor": {"R": 0, "G": 0, "B": 0, "A": 200}}'),
    "HUDWarning": ('  "HUDWarning": {"FontAsset": "DejaVuSans", "Size": 60, "Weight": 140, '
                   '"Color": {"R": 255, "G": 90, "B": 60, "A": 255}, "OutlineWeight": 5, '
                   '"OutlineSoftness": 4, "OutlineColor": {"R": 0, "G": 0, "B": 0, "A": 220}}'),
    "HUDChain": ('  "HUDChain": {"FontAsset": "DejaVuSans", "Size": 40, "Weight": 140, '
                 '"Color": {"R": 120, "G": 220, "B": 255, "A": 255}, "OutlineWeight": 4, '
                 '"OutlineSoftness": 4, "OutlineColor": {"R": 0, "G": 20, "B": 60, "A": 220}}'),
    "HUDStuntName": ('  "HUDStuntName": {"FontAsset": "DejaVuSans", "Size": 40, "Weight": 140, '
                     '"Color": {"R": 255, "G": 230, "B": 120, "A": 255}, "OutlineWeight": 4, '
                     '"OutlineSoftness": 4, "OutlineColor": {"R": 60, "G": 30, "B": 0, "A": 220}}'),
    "HUDFlourish": ('  "HUDFlourish": {"FontAsset": "DejaVuSans", "Size": 24, "Weight": 140, '
                    '"Color": {"R": 255, "G": 255, "B": 160, "A": 255}, "OutlineWeight": 3, '
                    '"OutlineSoftness": 4, "OutlineColor": {"R": 0, "G": 0, "B": 0, "A": 200}}'),
}

STRINGS = {
    "HUD_NoTime": "--:--",
    "HUD_WrongWay": "Wrong Way!",
    "HUD_OutOfBounds": "Out of Bounds!",
    "HUD_Recover": "Tap to recover",
    "HUD_Recover_Gamepad": "Press Y to recover",
    "HUD_Recover_Keyboard": "Press R to recover",
    "HUD_Recover_Remote": "Press 2 to recover",
    "HUD_Lap": "Lap",
    "HUD_Place": "Place",
    "HUD_Time": "Time",
    "HUD_BestLap": "Best",
    "HUD_Score": "Score",
    "HUD_Gates": "Gates",
    "HUD_Remaining": "Racing",
    "HUD_Boost": "Boost",
    "Driver_Eliminated": "[[DRIVER_NAME]] is out!",
    "HUD_TrackName": "[[CURRENT_TRACK_NAME]]",
    "HUD_TrackDesc": "[[CURRENT_TRACK_DESC]]",
    "HUD_GetReady": "Get ready",
    "HUD_Event_Race": "Race",
    "HUD_Event_Slalom": "Slalom",
    "HUD_Event_Stunt": "Stunt Show",
    "HUD_Event_Elimination": "Elimination",
    "HUD_Event_Challenge": "Challenge",
    "Random_Characters": "0123456789",
    "Results_Title": "Results",
    "Results_Standings": "Standings",
    "Results_Teams": "Team 1: [[TEAM_1_POINTS]]    Team 2: [[TEAM_2_POINTS]]",
    "Results_Continue": "Continue",
    "Common_DNF": "DNF",
    "Common_MissingTime": "--:--.--",
    "Stunt_Basic": "Nice Stunt!",
    "Stunt_Pro": "Pro Stunt!",
}

# The meter: ten bars of the bar picture's first third (filled), second
# (potential) and last (the empty slot, shown wherever neither is), each
# 28 x 36 with a step of 32, leaning right.
THIRD = 0.3333
METER_RECT = {"X": 1230, "Y": 960, "W": 28, "H": 36}


def _props(x, y, w, h, font, align="left", valign="center"):
    return {"X": x, "Y": y, "Width": w, "Height": h, "Font": font,
            "Horizontal Alignment": align, "Vertical Alignment": valign}


def value(name, kind, x, y, w, h, font="HUDValue", align="left"):
    props = _props(x, y, w, h, font, align)
    props["Type"] = kind
    return {"type": "KyHUDTextElementEntity", "name": name, "data": {"Properties": props}}


def label(name, string_id, x, y, w, h, align="left"):
    props = _props(x, y, w, h, "HUDLabel", align)
    props["String ID"] = string_id
    return {"type": "KyUITextEntity", "name": name, "data": {"Properties": props}}


def meter(x=METER_RECT["X"], y=METER_RECT["Y"]):
    return {"type": "KyHUDBoostMeterEntity", "name": "BoostMeter", "data": {"Properties": {
        "BarCount": 10, "Image": BAR_TEXTURE, "Rect": {**METER_RECT, "X": x, "Y": y},
        "FilledSrcRect": {"X": 0, "Y": 0, "W": THIRD, "H": 1},
        "PotentialSrcRect": {"X": THIRD, "Y": 0, "W": THIRD, "H": 1},
        "EmptySrcRect": {"X": 2 * THIRD, "Y": 0, "W": THIRD, "H": 1},
        "Offset": {"X": 32, "Y": 0}, "SrcOffset": {"X": 0, "Y": 0}, "Slant": 0.5}}}


def common(elements):
    out = [
        label("TimeLabel", "HUD_Time", 60, 40, 200, 36),
        value("TotalTime", "Total Time", 60, 76, 260, 56),
        label("BestLabel", "HUD_BestLap", 60, 136, 200, 36),
        value("BestLap", "Best Lap Time", 60, 172, 260, 56),
        value("WrongWay", "Wrong Way", 410, 300, 800, 90, font="HUDWarning", align="center"),
        value("OutOfBounds", "Out of Bounds", 410, 400, 800, 90, font="HUDWarning", align="center"),
        value("Recover", "Recover", 410, 500, 800, 70, align="center"),
        label("BoostLabel", "HUD_Boost", 1230, 920, 320, 36),
        meter(),
        {"type": "KyHUDBoostIndicatorEntity", "name": "BoostIndicator", "data": {"Properties": {
            "Texture Asset": "UI/HUDBoostIndicator", "X": 1160, "Y": 956, "Width": 44, "Height": 44}}},
        {"type": "KyHUDBoostChainEntity", "name": "BoostChain", "data": {"Properties": {
            "Font": "HUDChain", "Text Pos": {"X": 1390, "Y": 860}}}},
    ]
    if "map" in elements:
        out.append(mini_map())
    if "touch" in elements:
        out += touch_controls()
    if "stunt" in elements:
        out += stunt_effects()
    if "lap" in elements:
        out += [label("LapLabel", "HUD_Lap", 1360, 40, 200, 36, align="right"),
                value("Lap", "Lap", 1300, 76, 260, 56, align="right")]
    if "place" in elements:
        out += [label("PlaceLabel", "HUD_Place", 1360, 136, 200, 36, align="right"),
                value("Place", "Place Numerator", 1300, 172, 160, 56, align="right"),
                value("PlaceOf", "Place Denominator", 1460, 172, 100, 56)]
    if "timer" in elements:
        out += [value("GameTimer", "Game Timer", 710, 40, 200, 56, align="center"),
                {"type": "KyHUDCountdownTimerEntity", "name": "Countdown", "data": {"Properties": {
                    **_props(660, 200, 300, 120, "HUDWarning", "center"), "Alert Time": 5}}}]
    if "stunt" in elements:
        out += [label("ScoreLabel", "HUD_Score", 1360, 40, 200, 36, align="right"),
                value("StuntScore", "Stunt Score", 1300, 76, 260, 56, align="right")]
    if "gates" in elements:
        out += [label("GatesLabel", "HUD_Gates", 1360, 40, 200, 36, align="right"),
                value("Gates", "Gate Count", 1300, 76, 260, 56, align="right"),
                value("GatesMissed", "Gates Missed", 1300, 136, 260, 56, align="right")]
    if "eliminations" in elements:
        out += [label("RemainingLabel", "HUD_Remaining", 1360, 240, 200, 36, align="right"),
                value("Remaining", "Elimination Count", 1360, 276, 200, 56),
                {"type": "KyHUDEliminatedNameEntity", "name": "Eliminated", "data": {"Properties": {
                    **_props(410, 620, 800, 70, "HUDValue", "center")}}}]
    return out


def mini_map(x=60, y=250, size=300):
    return {"type": "KyHUDMiniMapEntity", "name": "MiniMap", "data": {"Properties": {
        "X": x, "Y": y, "Width": size, "Height": size, "Mask Image": "UI/HUDMiniMapMask"}}}


def touch_controls():
    """Steering left and right at the bottom left, throttle over the right
    half and boost at the bottom right, above the meter."""
    def control(name, kind, image, touch, textures, flip=False, **props):
        return {"type": kind, "name": name, "data": {"Properties": {
            "Image Rect": image, "Touch Rect": touch, "Texture Asset": textures[0],
            "Pressed Texture Asset": textures[1], "FlipX": flip, **props}}}
    arrows = ("UI/HUDTouchArrow", "UI/HUDTouchArrowPressed")
    boost = ("UI/HUDTouchBoost", "UI/HUDTouchBoostPressed")
    return [
        control("SteerLeft", "KyHUDOnScreenAxisEntity", {"X": 40, "Y": 860, "W": 160, "H": 160},
                {"X": 0, "Y": 700, "W": 240, "H": 380}, arrows, **{"Axis Name": "Steering",
                                                                    "Axis Direction": "negative"}),
        control("SteerRight", "KyHUDOnScreenAxisEntity", {"X": 240, "Y": 860, "W": 160, "H": 160},
                {"X": 240, "Y": 700, "W": 240, "H": 380}, arrows, flip=True,
                **{"Axis Name": "Steering", "Axis Direction": "positive"}),
        control("Throttle", "KyHUDOnScreenAxisEntity", {"X": 0, "Y": 0, "W": 0, "H": 0},
                {"X": 810, "Y": 300, "W": 810, "H": 480}, ("", ""),
                **{"Axis Name": "Throttle", "Axis Direction": "positive"}),
        control("Boost", "KyHUDOnScreenButtonEntity", {"X": 1420, "Y": 760, "W": 140, "H": 140},
                {"X": 1380, "Y": 720, "W": 240, "H": 220}, boost, **{"Button Name": "Boost"}),
    ]


def stunt_effects():
    """The chain's row over the middle of the screen's lower half, the
    flourish rising from the boat and the two swipe halves of the screen."""
    return [
        {"type": "KyHUDStuntChainEntity", "name": "StuntChain", "data": {"Properties": {
            "Position": {"X": 810, "Y": 700}, "Back Image": "UI/HUDStuntTile",
            "Arrow Up Image": "UI/HUDStuntArrowUp", "Arrow Out Image": "UI/HUDStuntArrowOut",
            "Arrow Up Src Rect": {"X": 0, "Y": 0, "W": 1, "H": 1},
            "Arrow Out Src Rect": {"X": 0, "Y": 0, "W": 1, "H": 1},
            "Tile Rect": {"X": -40, "Y": -40, "W": 80, "H": 80},
            "Left Arrow Rect": {"X": -34, "Y": -16, "W": 32, "H": 32},
            "Right Arrow Rect": {"X": 2, "Y": -16, "W": 32, "H": 32},
            "Spacing": {"X": 96, "Y": 0}, "Tile Offset Rate": 400,
            "Crashed Pfx Name": "Impact/Rock", "Success Pfx Name": "UI/Sparks",
            "Crashed Sfx": "Gameplay/stunt_crash", "Success Sfx": "Gameplay/stunt_success",
            "Stunt Text Rect": {"X": -400, "Y": -130, "W": 800, "H": 60}, "Font": "HUDStuntName",
            "Stunt Horizontal Alignment": "center", "Stunt Vertical Alignment": "center"}}},
        {"type": "KyHUDStuntScoreFlourishEntity", "name": "ScoreFlourish", "data": {"Properties": {
            "Font": "HUDFlourish", "Text Offset": {"X": 0, "Y": -60}}}},
        {"type": "KyHUDStuntGestureEntity", "name": "StuntGestures", "data": {"Properties": {
            "Left Rect": {"X": 0, "Y": 0, "W": 810, "H": 1080},
            "Right Rect": {"X": 810, "Y": 0, "W": 810, "H": 1080}}}},
    ]


def hud(children):
    return {"RootEntity": {"type": "KyHUDEntity", "data": {"ChildEntities": children}}}


def split_screen_elements(w, h):
    """One player's values in a part of the screen of w x h authoring
    pixels, at full text size: the race time and lap on the top row, the
    place below the lap, the prompts in the middle and the boost meter in
    the bottom right corner."""
    right = w - 300
    return [
        value("TotalTime", "Total Time", 40, 16, 260, 56),
        value("Lap", "Lap", right, 16, 260, 56, align="right"),
        value("Place", "Place Numerator", right, 72, 160, 56, align="right"),
        value("PlaceOf", "Place Denominator", right + 160, 72, 100, 56),
        value("WrongWay", "Wrong Way", w / 2 - 400, h / 2 - 100, 800, 90, font="HUDWarning", align="center"),
        value("OutOfBounds", "Out of Bounds", w / 2 - 400, h / 2 - 10, 800, 90, font="HUDWarning", align="center"),
        value("Recover", "Recover", w / 2 - 400, h / 2 + 80, 800, 70, align="center"),
        meter(w - 360, h - 60),
        {"type": "KyHUDBoostChainEntity", "name": "BoostChain", "data": {"Properties": {
            "Font": "HUDChain", "Text Pos": {"X": w - 200, "Y": h - 130}}}},
    ]


def split_screen_hud(players, elements=split_screen_elements):
    """One viewport container per player over its part of the screen,
    holding elements(w, h) laid out for that part."""
    containers = []
    for i, (x, y, w, h) in enumerate(SPLIT_LAYOUTS[players]):
        containers.append({"type": "KyViewportContainerEntity", "name": f"Player{i + 1}", "data": {
            "Properties": {"Viewport": i},
            "Components": {"KyTransformComponent": {"Properties": {
                "Position": {"X": x * W, "Y": y * H, "Z": 0}}}},
            "ChildEntities": elements(w * W, h * H)}})
    return hud(containers)


# Game type -> its intro's event label and what its pre-game HUD shows.
STATE_HUDS = {
    "Race": ("HUD_Event_Race", ("lap", "place")),
    "Slalom": ("HUD_Event_Slalom", ("gates",)),
    "Stunt": ("HUD_Event_Stunt", ("stunt",)),
    "Elimination": ("HUD_Event_Elimination", ("place", "eliminations")),
    "Challenge": (None, ("lap",)),
}


def intro_hud(event_string):
    """The track's name, its description and the kind of event, in a band
    along the bottom, clear of the cinematic's view."""
    return hud([
        label("EventKind", event_string, 110, 800, 1400, 36, align="center"),
        {"type": "KyUITextEntity", "name": "TrackName", "data": {"Properties": {
            **_props(110, 840, 1400, 90, "HUDValue", "center"), "String ID": "HUD_TrackName"}}},
        {"type": "KyUITextEntity", "name": "TrackDesc", "data": {"Properties": {
            **_props(110, 932, 1400, 72, "HUDValue", "center"), "String ID": "HUD_TrackDesc"}}},
    ])


def pre_game_elements(elements, w=W, h=H):
    """The values a player reads on the grid: its lap and place, or its
    game's values, in the corner the race HUD keeps them in, and "Get
    ready" under the start lights."""
    out = [{"type": "KyUITextEntity", "name": "GetReady", "data": {"Properties": {
        **_props(w / 2 - 400, h * 0.72, 800, 90, "HUDValue", "center"), "String ID": "HUD_GetReady"}}}]
    right = w - 320
    row = 40
    if "lap" in elements:
        out += [label("LapLabel", "HUD_Lap", right + 60, row, 200, 36, align="right"),
                value("Lap", "Lap", right, row + 36, 260, 56, align="right")]
        row += 96
    if "place" in elements:
        out += [label("PlaceLabel", "HUD_Place", right + 60, row, 200, 36, align="right"),
                value("Place", "Place Numerator", right, row + 36, 160, 56, align="right"),
                value("PlaceOf", "Place Denominator", right + 160, row + 36, 100, 56)]
        row += 96
    if "gates" in elements:
        out += [label("GatesLabel", "HUD_Gates", right + 60, row, 200, 36, align="right"),
                value("Gates", "Gate Count", right, row + 36, 260, 56, align="right")]
    if "stunt" in elements:
        out += [label("ScoreLabel", "HUD_Score", right + 60, row, 200, 36, align="right"),
                value("StuntScore", "Stunt Score", right, row + 36, 260, 56, align="right")]
    if "eliminations" in elements:
        out += [label("RemainingLabel", "HUD_Remaining", right + 60, row, 200, 36, align="right"),
                value("Remaining", "Elimination Count", right + 60, row + 36, 200, 56)]
    return out


def huds():
    """HUD project name (under HUDs/) -> project document."""
    out = {name: hud(common(elements)) for name, elements in SINGLE_HUDS.items()}
    for players in SPLIT_LAYOUTS:
        out[f"SplitScreen{players}GameHUD"] = split_screen_hud(players)
    for game, (event_string, elements) in STATE_HUDS.items():
        if event_string:
            out[f"{game}IntroHUD"] = intro_hud(event_string)
        out[f"{game}PreGameHUD"] = hud(pre_game_elements(elements))
    for players in SPLIT_LAYOUTS:
        out[f"SplitScreen{players}PreGameHUD"] = split_screen_hud(
            players, lambda w, h: pre_game_elements(("lap", "place"), w, h))
    out.update(post_game_huds())
    return out


# The post-game HUDs: a results table (and, for split screen, the series
# standings) over the end of the race, with a Continue button that ends the
# action game and goes back to the main menu (after a career event, to its
# event list: the "Career" stack). The single-player HUDs hold a career
# event's rewards in the bottom strip (y 780 on, kyscreens_rewards.py).
# Table -> the columns shown, each (column, x, width, alignment).
ROW_X, ROW_Y, ROW_W, ROW_H, ROW_STEP = 360, 130, 900, 60, 68
POST_GAME_TABLES = {
    "RacePostGameHUD": ("KyRaceResultsTableEntity", [("Place", 20, 80, "right"), ("Driver", 130, 360, "left"),
                        ("Boat", 500, 200, "left"), ("TotalTime", 700, 180, "right")]),
    "EliminationPostGameHUD": ("KyRaceResultsTableEntity", [("Place", 20, 80, "right"),
                               ("Driver", 130, 360, "left"), ("Boat", 500, 380, "left")]),
    "SlalomPostGameHUD": ("KySlalomResultsTableEntity", [("Place", 20, 80, "right"), ("Driver", 130, 420, "left"),
                          ("GatesMissed", 560, 120, "right"), ("TotalTime", 700, 180, "right")]),
    "StuntPostGameHUD": ("KyStuntResultsTableEntity", [("Place", 20, 80, "right"), ("Driver", 130, 500, "left"),
                         ("Points", 640, 240, "right")]),
    "ChallengePostGameHUD": ("KyChallengeResultsTableEntity", [("Place", 20, 80, "right"),
                             ("Driver", 130, 500, "left"), ("TotalTime", 640, 240, "right")]),
}
SPLIT_POST_GAME = {
    "SplitScreenPostGameHUD": ("KySplitScreenResultsTableEntity", "KySplitScreenStandingsTableEntity", False),
    "SplitScreenTeamPostGameHUD": ("KySplitScreenTeamResultsTableEntity", "KySplitScreenTeamStandingsTableEntity",
                                   True),
}


def _at(x, y, z=0):
    return {"Position": {"X": x, "Y": y, "Z": z}}


def results_table(name, kind, columns, x=ROW_X, y=ROW_Y, width=ROW_W, rows=8):
    props = {"Max Rows": rows, "Spacing": ROW_STEP, "Row Rect": {"X": 0, "Y": 0, "W": width, "H": ROW_H},
             "Row Texture": ROW_TEXTURES[0], "Row Highlight Texture": ROW_TEXTURES[1],
             "Row Selection Texture": ROW_TEXTURES[2]}
    for column in ("Place", "Driver", "Boat", "Points", "TotalTime", "GatesMissed", "Team"):
        props[column + " Enabled"] = False
    for column, cx, cw, align in columns:
        props[column + " Enabled"] = True
        props[column + " Rect"] = {"X": cx, "Y": 4, "W": cw, "H": ROW_H - 8}
        props[column + " Font"] = "HUDLabel"
        props[column + " Horizontal Alignment"] = align
        props[column + " Vertical Alignment"] = "center"
        props[column + " ShrinkToFit"] = True
    return {"type": kind, "name": name, "data": {
        "Properties": props, "Components": {"KyTransformComponent": {"Properties": _at(x, y, 2)}}}}


def _connect(*plugs):
    out = {}
    for plug, target, target_plug in plugs:
        out.setdefault(plug, {"Connections": []})["Connections"].append(
            {"EntityName": "Root/" + target, "PlugName": target_plug})
    return {"KyScriptComponent": {"Plugs": out}}


def continue_button(y, focus=True):
    rect = {"X": 660, "Y": y, "W": 300, "H": 80}
    return [
        {"type": "KyGameButtonEntity", "name": "Continue", "data": {
            "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "MenuButton",
                           "String ID": "Results_Continue", "Selected Texture": "UI/ButtonSelected",
                           "Unselected Texture": "UI/ButtonUnselected"},
            "Components": _connect(("Pressed", "IsCareer", "Trigger"))}},
        # After a career event back to its event list, after a challenge to
        # its board, else to the main menu.
        {"type": "KyIsEventTypeEntity", "name": "IsCareer", "data": {
            "Properties": {"Type": "CareerEvent"},
            "Components": _connect(("True", "EndToCareer", "Trigger"), ("False", "IsChallenge", "Trigger"))}},
        {"type": "KyIsEventTypeEntity", "name": "IsChallenge", "data": {
            "Properties": {"Type": "ChallengeEvent"},
            "Components": _connect(("True", "EndToChallenge", "Trigger"), ("False", "EndGame", "Trigger"))}},
        {"type": "KyEndActionGameUIAction", "name": "EndToCareer", "data": {"Properties": {"Screen Stack": "Career"}}},
        {"type": "KyEndActionGameUIAction", "name": "EndToChallenge",
         "data": {"Properties": {"Screen Stack": "Challenge"}}},
        {"type": "KyEndActionGameUIAction", "name": "EndGame", "data": {"Properties": {"Screen Stack": "MainMenu"}}},
    ] + ([{"type": "KyOnProjectInitializedEntity", "name": "Focus", "data": {
        "Components": _connect(("Trigger", "Continue", "SetFocus"))}}] if focus else [])


def post_game_hud(kind, columns):
    """A single-player post-game HUD: the results, and under them the
    rewards strip, shown after a career event, which gives Continue the
    focus once the money is counted."""
    return hud([label("Title", "Results_Title", 360, 60, 900, 60, align="center"),
                results_table("Results", kind, columns)] + continue_button(690, focus=False) +
               rewards.reward_panel("Continue"))


def split_post_game_hud(results_kind, standings_kind, teams):
    left = [("Place", 10, 50, "right"), ("Driver", 70, 220, "left"), ("Points", 300, 100, "right")]
    right = [("Place", 10, 50, "right"), ("Driver", 70, 200, "left"), ("Points", 280, 80, "right")]
    if teams:
        right.append(("Team", 370, 50, "right"))
    children = [label("Title", "Results_Title", 160, 120, 600, 60, align="center"),
                results_table("Results", results_kind, left, x=160, y=200, width=600),
                label("StandingsTitle", "Results_Standings", 860, 120, 600, 60, align="center"),
                results_table("Standings", standings_kind, right, x=860, y=200, width=600)]
    if teams:
        children.append(label("Teams", "Results_Teams", 360, 780, 900, 60, align="center"))
    return hud(children + continue_button(880))


def post_game_huds():
    out = {name: post_game_hud(kind, columns) for name, (kind, columns) in POST_GAME_TABLES.items()}
    for name, (results_kind, standings_kind, teams) in SPLIT_POST_GAME.items():
        out[name] = split_post_game_hud(results_kind, standings_kind, teams)
    return out

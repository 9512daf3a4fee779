"""The career's boat screen, the garage and the boat statistics as
kyscreengen.py writes them:

  Screens/CareerBoat      between the career's event list and the race: the
                          profile's boats (those it does not own tinted grey)
                          turning with their driver over the boat and driver
                          strips, with the four stat bars; Left and Right
                          (or Prev and Next) step through the boats, Page
                          Down through the drivers; Race (Enter) accepts and
                          starts the event, Back (Escape) reverts and goes
                          back to the event list; Garage (X) takes the
                          chosen boat to the garage
  Screens/DecalAndNumber  the garage: the current career boat turning in the
                          middle with the decal grid on its left (the decals
                          the profile does not own grey and padlocked) and
                          the racing-number grid in the boat's colours on
                          its right, over the chosen decal and number; the
                          arrows move in the grid that has the focus (Z the
                          decals, X the numbers), a tap picks, a drag
                          scrolls; Accept (Enter) keeps an owned decal and
                          the number on the boat, Back (Escape) leaves both

exp_bar(g) gives the experience bar of the career's series screen, its
sparks ("UI/Sparks") riding the bar's tip.
stat_bars(g) gives the four bars (accel, speed, handling, boost) that follow
whatever boat a selector of the same screen shows; the quick race's boat
screen carries them too. The functions take the generator module `g` for
its shared helpers and kyscreens_boats.py for the boat screens' pieces."""
import kyscreens_boats as boats

GOLD = {"R": 255, "G": 214, "B": 120, "A": 255}
# The stats' layers: the level the boat races with, the part a series' cap
# takes away, the next upgrade, the boat's full potential and the rest.
FILLED = GOLD
CLAMPED = {"R": 214, "G": 72, "B": 40, "A": 255}
NEXT = {"R": 120, "G": 190, "B": 240, "A": 255}
POTENTIAL = {"R": 70, "G": 84, "B": 110, "A": 255}
EMPTY = {"R": 16, "G": 20, "B": 30, "A": 220}

STATS = ["Accel", "Speed", "Handling", "Boost"]
# Where the bars stand: right of the preview, above the Next button.
STATS_X, STATS_Y, STATS_W, STATS_PITCH = 1290, 170, 270, 74

# The difficulty tiers' stat ranges the bars normalise against ("Normalize").
BOAT_STAT_RANGES = [[0, 6], [2, 8], [4, 10]]

STRINGS = {
    "CareerBoat_Heading": "Choose your boat",
    "Boat_Garage": "Garage",
    "Career_Experience": "Experience",
    "Garage_Heading": "Garage",
    "Garage_Decals": "Decals (Z)",
    "Garage_Numbers": "Numbers (X)",
    "Garage_Accept": "Accept",
    "Garage_Unlock": "[[UNLOCK_DECAL]]",
    "Unlock_Decal_Chicken": "Yours from the start.",
    "Unlock_Decal_Stripes": "Yours from the start.",
    "Unlock_Decal_Anchor": "Earned with an achievement.",
    "Unlock_Decal_Star": "A secret decal, found on the water.",
    "Stat_Accel": "Acceleration",
    "Stat_Speed": "Top speed",
    "Stat_Handling": "Handling",
    "Stat_Boost": "Boost",
}


def stat_bar(name, stat, x, y, w, source="BoatSelect"):
    return {"type": "KyStatBarEntity", "name": name, "data": {"Properties": {
        "Rect": {"X": x, "Y": y, "W": w, "H": 18}, "Animation Time": 0.4,
        "Data Source": source, "Stat": stat, "Clamp": True,
        "Filled Color": FILLED, "Clamped Color": CLAMPED, "Next Color": NEXT,
        "Full Potential Color": POTENTIAL, "Empty Color": EMPTY}}}


def stat_bars(g, source="BoatSelect"):
    """A caption and a bar for each stat, one under another."""
    out = []
    for i, stat in enumerate(STATS):
        y = STATS_Y + i * STATS_PITCH
        out.append(g.game_text(stat + "Caption", "Stat_" + stat, "LoadingTip", STATS_X, y - 6, STATS_W, 44))
        out.append(stat_bar(stat + "Bar", stat, STATS_X, y + 44, STATS_W, source))
    return out


def wrapped(text):
    """A game text that breaks its lines at its rectangle's width."""
    text["data"]["Properties"]["Wordbreak"] = True
    return text


def exp_bar(g):
    """A caption and the profile's progress toward the next level, top left."""
    bar = {"type": "KyExpStatEntity", "name": "ExpBar", "data": {"Properties": {
        "Rect": {"X": 60, "Y": 160, "W": 440, "H": 16}, "Animation Time": 0.8,
        "Filled Color": FILLED, "Empty Color": EMPTY, "Pfx Name": "UI/Sparks", "Pfx Dist": 10}}}
    return [g.game_text("ExpCaption", "Career_Experience", "LoadingTip", 60, 112, 440, 44), bar,
            g.on_start("ExpSparks", "ExpBar", "StartPfx")]


def write_constants(constants):
    """Adds "BoatStatRanges" where the ConstantDB document lacks it; True
    when it changed."""
    game = constants.setdefault("Game", {})
    if "BoatStatRanges" in game:
        return False
    game["BoatStatRanges"] = [list(r) for r in BOAT_STAT_RANGES]
    return True


def career_boat_screen(g):
    """Screens/CareerBoat."""
    selector = {"type": "KyCareerBoatSelectorEntity", "name": "Selector", "data": {
        "Properties": {"Boat Rect": boats.BOAT_RECT, "Boat Touch Rect": boats.BOAT_RECT,
                       "Camera Offset": {"X": 0, "Y": -9, "Z": 3.2}, "Camera Target Offset": {"X": 0, "Y": 0, "Z": 0.4}},
        "Components": {"KyScriptComponent": {"Refs": {
            "BoatThumbList": "Root/BoatStrip", "DriverThumbList": "Root/DriverStrip"}}}}}
    # Race goes on only with an owned boat and an allowed driver: each check
    # fires its "False" into the next, the last into Accept and the start.
    race = [("BoatCheck", "Trigger")]
    back = [("Selector", "Revert"), ("GoBack", "Trigger")]
    checks = [
        {"type": "KyIfEntity", "name": "BoatCheck", "data": {"Components": g.connect(
            ("Operand", "Selector", "IsBoatLocked"), ("False", "DriverCheck", "Trigger"))}},
        {"type": "KyIfEntity", "name": "DriverCheck", "data": {"Components": g.connect(
            ("Operand", "Selector", "IsDriverLocked"), ("False", "Selector", "Accept"),
            ("False", "StartRace", "Trigger"))}},
        # The garage dresses the profile's boat: an owned one, accepted first.
        {"type": "KyIfEntity", "name": "GarageCheck", "data": {"Components": g.connect(
            ("Operand", "Selector", "IsBoatLocked"), ("False", "Selector", "Accept"),
            ("False", "ToGarage", "Trigger"))}},
    ]
    return g.screen([
        g.game_text("Heading", "CareerBoat_Heading", "LoadingTitle", 310, 40, 1000, 100),
        selector,
        g.game_text("BoatName", "Boat_SelectedName", "LoadingTitle", 310, 680, 1000, 90),
        # Between the Garage button and the stat bars, wrapped to two lines.
        wrapped(g.game_text("BoatDesc", "Boat_SelectedDesc", "ControlsRow", 390, 760, 840, 64)),
        g.game_text("DriverName", "Boat_SelectedDriver", "LoadingTip", 210, 820, 1200, 50),
        boats.strip("BoatStrip", 880),
        boats.strip("DriverStrip", 960),
        *stat_bars(g),
        boats.small_button(g, "Prev", "Boat_Prev", 60, 480, [("Selector", "SelectPrevBoat")]),
        boats.small_button(g, "Next", "Boat_Next", 1260, 480, [("Selector", "SelectNextBoat")]),
        boats.small_button(g, "Race", "Boat_Race", 1260, 900, race),
        boats.small_button(g, "Garage", "Boat_Garage", 60, 780, [("GarageCheck", "Trigger")]),
        boats.key(g, "KeyGarage", "UIAction1", [("GarageCheck", "Trigger")]),
        boats.small_button(g, "Back", "Boat_Back", 60, 900, back),
        boats.key(g, "KeyLeft", "Left", [("Selector", "SelectPrevBoat")]),
        boats.key(g, "KeyRight", "Right", [("Selector", "SelectNextBoat")]),
        boats.key(g, "KeyDriver", "UIAction2", [("Selector", "SelectNextDriver")]),
        boats.key(g, "KeyRace", "Select", race),
        boats.key(g, "KeyBack", "Back", back),
        *checks,
        g.action("StartRace", "KyStartActionGameUIAction", Type="CareerEvent"),
        g.action("ToGarage", "KyPushScreenUIAction", Screen="Screens/DecalAndNumber"),
        g.action("GoBack", "KyPopScreenUIAction"),
    ])


CURSOR, LOCK = "UI/Selector/Cursor", "UI/Lock"
GRID_W, GRID_H, CELL, PITCH = 345, 560, 100, 115


def grid(name, kind, x):
    """A grid of three columns of 100-unit cells at `x`, its scroll bar on
    its right."""
    return {"type": kind, "name": name, "data": {
        "Properties": {
            "Clip Rect": {"X": x, "Y": 200, "W": GRID_W, "H": GRID_H}, "Num Columns": 3,
            "Item Size": {"X": CELL, "Y": CELL}, "Spacing": {"X": PITCH, "Y": PITCH},
            "Selection Image": CURSOR, "Selection Size": {"X": CELL + 8, "Y": CELL + 8},
            "Locked Color": {"R": 110, "G": 110, "B": 110, "A": 255}, "Locked Image": LOCK,
            "Locked Rect": {"X": 30, "Y": 26, "W": 40, "H": 48},
            "ScrollBarRect": {"X": x + GRID_W + 6, "Y": 200, "W": 10, "H": GRID_H},
            "ScrollBarColor": GOLD, "ScrollBarBackColor": {"R": 30, "G": 36, "B": 50, "A": 220}}}}


def garage_screen(g):
    """Screens/DecalAndNumber."""
    rect = {"X": 470, "Y": 130, "W": 680, "H": 520}
    selector = {"type": "KyDecalAndNumberBoatSelectorEntity", "name": "Selector", "data": {
        "Properties": {"Boat Rect": rect, "Boat Touch Rect": rect,
                       "Camera Offset": {"X": 0, "Y": -9, "Z": 3.2}, "Camera Target Offset": {"X": 0, "Y": 0, "Z": 0.4}}}}
    accept = [("DecalCheck", "Trigger")]
    return g.screen([
        g.game_text("Heading", "Garage_Heading", "LoadingTitle", 310, 30, 1000, 100),
        selector,
        g.game_text("DecalsCaption", "Garage_Decals", "LoadingTip", 60, 140, GRID_W, 50),
        grid("Decals", "KyDecalGridListEntity", 60),
        g.game_text("NumbersCaption", "Garage_Numbers", "LoadingTip", 1200, 140, GRID_W, 50),
        grid("Numbers", "KyNumberGridListEntity", 1200),
        {"type": "KyBoatSelectorDecalEntity", "name": "DecalImage", "data": {"Properties": {
            "Rect": {"X": 670, "Y": 660, "W": 120, "H": 120}}}},
        {"type": "KyBoatSelectorNumberEntity", "name": "NumberImage", "data": {"Properties": {
            "Rect": {"X": 830, "Y": 660, "W": 120, "H": 120}}}},
        g.game_text("BoatName", "Boat_SelectedName", "LoadingTitle", 310, 782, 1000, 90),
        g.game_text("Unlock", "Garage_Unlock", "LoadingTip", 310, 870, 1000, 50),
        boats.small_button(g, "Accept", "Garage_Accept", 1260, 940, accept),
        boats.small_button(g, "Back", "Boat_Back", 60, 940, [("GoBack", "Trigger")]),
        boats.key(g, "KeyAccept", "Select", accept),
        boats.key(g, "KeyBack", "Back", [("GoBack", "Trigger")]),
        boats.key(g, "KeyDecals", "UIAction2", [("Decals", "SetFocus")]),
        boats.key(g, "KeyNumbers", "UIAction1", [("Numbers", "SetFocus")]),
        # Only an owned decal goes on the boat (the number always).
        {"type": "KyIfEntity", "name": "DecalCheck", "data": {"Components": g.connect(
            ("Operand", "Decals", "IsLocked"), ("False", "Selector", "Accept"), ("False", "GoBack", "Trigger"))}},
        g.action("GoBack", "KyPopScreenUIAction"),
        g.on_start("Focus", "Decals", "SetFocus"),
    ])


def screens(g):
    """Screen name -> project document."""
    return {"CareerBoat": career_boat_screen(g), "DecalAndNumber": garage_screen(g)}

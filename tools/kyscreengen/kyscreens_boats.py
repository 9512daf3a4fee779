"""The boat screens as kyscreengen.py writes them:

  Screens/QuickRaceBoat  after the quick race's track: the boat turning with
                         its driver over the boat, driver and skin strips;
                         Left and Right (or Prev and Next) step through the
                         boats, Up and Down through the skins, Page Down
                         through the drivers; Race (Enter) accepts and
                         starts the race, Back (Escape) reverts and goes back
  Screens/Paint          the paint preview of the current career boat with
                         Randomize, Undo and Accept over the paint selector,
                         and the three colour wheels left of it

Each Race is one output whose connections fire in order: the selector's
"Accept", then the start action. The functions take the generator module
`g` for its shared helpers (connect, action, pad_input, game_text,
menu_button)."""

import kyscreens_paint_wheels as paint_wheels
import kyscreens_garage as garage

ICON, ICON_LOCKED, CURSOR = "UI/Selector/Icon", "UI/Selector/IconLocked", "UI/Selector/Cursor"
TEXTURES = [ICON, ICON_LOCKED, CURSOR]
BORDER_INSIDE, BORDER_OUTSIDE = "UI/BorderInside", "UI/BorderOutside"
GOLD = {"R": 255, "G": 214, "B": 120, "A": 255}

# Where the preview stands: the upper middle of the screen.
BOAT_RECT = {"X": 360, "Y": 150, "W": 900, "H": 560}

# ConstantDB members the selectors read: the preview's light and the
# ready-made skins of the quick race (rows of the "Skins" sheet).
UI_LIGHT = {
    "UIBoatAmbientColor": {"R": 72, "G": 80, "B": 96},
    "UIBoatDirectionalColor": {"R": 230, "G": 222, "B": 205},
    "UIBoatBackColor": {"R": 60, "G": 70, "B": 96},
    "UIBoatSpecularColor": {"R": 255, "G": 255, "B": 255},
    "UIBoatLightAngles": {"X": -35, "Y": 20, "Z": 30},
}
QUICK_RACE_SKINS = ["Flame", "Ocean", "Forest", "Sun", "Night"]

STRINGS = {
    "QuickRaceBoat_Heading": "Choose your boat",
    "Paint_Heading": "Paint",
    "Boat_SelectedName": "[[SELECTED_BOAT_NAME]]",
    "Boat_SelectedDesc": "[[SELECTED_BOAT_DESC]]",
    "Boat_SelectedDriver": "Driver: [[SELECTED_DRIVER_NAME]]",
    "Boat_Prev": "Prev",
    "Boat_Next": "Next",
    "Boat_Race": "Race",
    "Boat_Back": "Back",
    "Paint_Randomize": "Randomize",
    "Paint_Undo": "Undo",
    "Paint_Accept": "Accept",
    "Police": "Patrol",
    "Police_Desc": "The harbour patrol's boat: heavy, quick off the line.",
    "Boat_Police_Desc": "The harbour patrol's boat: heavy, quick off the line.",
    "Boat_Sample_Desc": "A light runabout: easy in the turns, the harbour's first boat.",
    "Police_Unlock": "Open for quick races.",
    "Sample_Unlock": "Yours from the start.",
    "Default": "Rook",
    "Default_Desc": "Steady hands on the throttle.",
    "Default_Unlock": "Yours from the start.",
}


def write_constants(constants):
    """Adds the light and the quick race's skins where the ConstantDB
    document lacks them; True when it changed."""
    changed = False
    ui = constants.setdefault("UI", {})
    for key, value in UI_LIGHT.items():
        if key not in ui:
            ui[key] = value
            changed = True
    names = constants.setdefault("Names", {})
    if "QuickRaceSkins" not in names:
        names["QuickRaceSkins"] = list(QUICK_RACE_SKINS)
        changed = True
    return changed


def strip(name, y):
    """A thumbnail strip centred across the screen at height `y`."""
    return {"type": "KyBoatSelectorThumbListEntity", "name": name, "data": {"Properties": {
        "Rect": {"X": 510, "Y": y, "W": 600, "H": 56}, "Spacing": 56, "Touch Height": 56,
        "Cursor Image": CURSOR, "Cursor Size": {"X": 52, "Y": 52},
        "Unlocked Icon": ICON, "Locked Icon": ICON_LOCKED, "Icon Size": {"X": 36, "Y": 36},
        "Outline Inside Texture": BORDER_INSIDE, "Outline Outside Texture": BORDER_OUTSIDE,
        "Outline Color": GOLD, "Outline Thickness": 6, "Outline Size": 58}}}


def small_button(g, name, string_id, x, y, pressed_targets):
    """A button of 300 x 80 whose "Pressed" fires (entity, plug) pairs in order."""
    rect = {"X": x, "Y": y, "W": 300, "H": 80}
    return {"type": "KyGameButtonEntity", "name": name, "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "MenuButton",
                       "String ID": string_id, "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected"},
        "Components": g.connect(*[("Pressed", target, plug) for target, plug in pressed_targets])}}


def key(g, name, channel, targets):
    """A pad or key input firing (entity, plug) pairs in order."""
    return {"type": "KyUIGamePadInputEntity", "name": name, "data": {
        "Properties": {"Channel": channel, "Down": True},
        "Components": g.connect(*[("Trigger", target, plug) for target, plug in targets])}}


def quick_race_boat_screen(g):
    """Screens/QuickRaceBoat."""
    selector = {"type": "KyQuickRaceBoatSelectorEntity", "name": "Selector", "data": {
        "Properties": {"Boat Rect": BOAT_RECT, "Boat Touch Rect": BOAT_RECT,
                       "Camera Offset": {"X": 0, "Y": -9, "Z": 3.2}, "Camera Target Offset": {"X": 0, "Y": 0, "Z": 0.4}},
        "Components": {"KyScriptComponent": {"Refs": {
            "BoatThumbList": "Root/BoatStrip", "DriverThumbList": "Root/DriverStrip",
            "SkinThumbList": "Root/SkinStrip"}}}}}
    race = [("Selector", "Accept"), ("StartRace", "Trigger")]
    back = [("Selector", "Revert"), ("GoBack", "Trigger")]
    return g.screen([
        g.game_text("Heading", "QuickRaceBoat_Heading", "LoadingTitle", 310, 40, 1000, 100),
        selector,
        g.game_text("BoatName", "Boat_SelectedName", "LoadingTitle", 310, 680, 1000, 90),
        g.game_text("BoatDesc", "Boat_SelectedDesc", "LoadingTip", 210, 760, 1200, 60),
        g.game_text("DriverName", "Boat_SelectedDriver", "LoadingTip", 210, 820, 1200, 50),
        strip("BoatStrip", 862),
        strip("SkinStrip", 928),
        strip("DriverStrip", 994),
        *garage.stat_bars(g),
        small_button(g, "Prev", "Boat_Prev", 60, 480, [("Selector", "SelectPrevBoat")]),
        small_button(g, "Next", "Boat_Next", 1260, 480, [("Selector", "SelectNextBoat")]),
        small_button(g, "Race", "Boat_Race", 1260, 900, race),
        small_button(g, "Back", "Boat_Back", 60, 900, back),
        key(g, "KeyLeft", "Left", [("Selector", "SelectPrevBoat")]),
        key(g, "KeyRight", "Right", [("Selector", "SelectNextBoat")]),
        key(g, "KeyUp", "Up", [("Selector", "SelectPrevSkin")]),
        key(g, "KeyDown", "Down", [("Selector", "SelectNextSkin")]),
        key(g, "KeyDriver", "UIAction1", [("Selector", "SelectNextDriver")]),
        key(g, "KeyRace", "Select", race),
        key(g, "KeyBack", "Back", back),
        g.action("StartRace", "KyStartActionGameUIAction", Type="QuickRaceEvent"),
        g.action("GoBack", "KyPopScreenUIAction"),
    ])


def paint_screen(g):
    """Screens/Paint: the paint selector shows the colours the paint action
    holds while Randomize, Undo and Accept change them."""
    selector = {"type": "KyPaintBoatSelectorEntity", "name": "Selector", "data": {
        "Properties": {"Boat Rect": BOAT_RECT, "Boat Touch Rect": BOAT_RECT,
                       "Camera Offset": {"X": 0, "Y": -9, "Z": 3.2}, "Camera Target Offset": {"X": 0, "Y": 0, "Z": 0.4}}}}
    return g.screen([
        g.game_text("Heading", "Paint_Heading", "LoadingTitle", 310, 40, 1000, 100),
        selector,
        g.game_text("BoatName", "Boat_SelectedName", "LoadingTitle", 310, 700, 1000, 90),
        small_button(g, "Randomize", "Paint_Randomize", 270, 860, [("Paint", "Randomize")]),
        small_button(g, "Undo", "Paint_Undo", 660, 860, [("Paint", "Undo")]),
        small_button(g, "Accept", "Paint_Accept", 1050, 860, [("Paint", "Accept"), ("GoBack", "Trigger")]),
        key(g, "KeyRandomize", "Select", [("Paint", "Randomize")]),
        key(g, "KeyBack", "Back", [("Paint", "Undo"), ("GoBack", "Trigger")]),
        g.action("Paint", "KyPaintUIAction"),
        g.action("GoBack", "KyPopScreenUIAction"),
    ] + paint_wheels.wheels(g))


def screens(g):
    """Screen name -> project document."""
    return {"QuickRaceBoat": quick_race_boat_screen(g), "Paint": paint_screen(g)}

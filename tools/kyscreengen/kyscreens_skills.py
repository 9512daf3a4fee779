"""The skill and statistics screens as kyscreengen.py writes them:

  Screens/Skills      the skill list of the current level page beside the
                      stunt preview: Left and Right (or Prev level and Next
                      level) page through the levels, Up and Down move
                      through the items, Select (Enter) or Buy buys the
                      selected one through the purchase node; selecting a
                      stunt group plays it on the boat; Back (Escape) goes
                      back
  Screens/Statistics  the statistics table, scrolled by Up and Down or a
                      drag; Back goes back

Both hang off the career's series screen: Skills (X, pad X) and Statistics
(Z, pad Y), also as buttons at its top corners. The pictures are
tools/kytexgen/make_skill_textures.py's. The functions take the generator
module `g` for its shared helpers."""

import generate_career_data as career
import kyscreens_boats as boats

SKILLS = "UI/Skills/"
TEXTURES = [SKILLS + n for n in ("ItemOwned", "ItemNotOwned", "ItemFrameSelected", "TileBack", "Arrows",
                                 "StuntBoost", "BoostStart", "Drafting", "StatsBackground", "Stunt")]
LOCK_PICTURE = "UI/Lock"
WHITE = {"R": 255, "G": 255, "B": 255, "A": 255}
RED = {"R": 255, "G": 0, "B": 0, "A": 255}

# The list: rows 900 x 120 every 130, five in view.
LIST_X, LIST_Y = 90, 200
ROW_W, ROW_H, SPACING = 900, 120, 130
CLIP_H = 5 * SPACING - 10
# The stunt tiles: 56 square, 62 apart, the two arrows side by side in one.
TILE = {"X": 124, "Y": 58, "W": 56, "H": 56}

# The statistics table.
STATS_RECT = {"X": 260, "Y": 180, "W": 1100, "H": 760}

ABILITIES = {"StuntBoost": ("Stunt Boost", "More boost from every landed stunt"),
             "BoostStart": ("Boost Start", "A stronger boost off the start line"),
             "Drafting": ("Drafting", "More speed in another boat's wake")}
STAT_LABELS = {
    "GameProgress": "Career progress", "CareerGamesPlayed": "Career events played", "CareerWins": "Career wins",
    "CareerPodiums": "Career podiums", "CareerStars": "Stars earned", "FavoriteBoat": "Favourite boat",
    "FavoriteDriver": "Favourite driver", "BoatsOwned": "Boats owned", "DriversOnTeam": "Drivers on the team",
    "DecalsUnlocked": "Decals unlocked", "TimePlayed": "Time played", "DistanceDriven": "Distance driven",
    "LongestJump": "Longest jump", "WipeoutCount": "Wipeouts", "MultiPlayerGamesPlayed": "Online races",
    "MultiPlayerPodiums": "Online podiums", "MultiPlayerWins": "Online wins",
    "MultiPlayerWinStreak": "Longest online win streak", "EasterEggsFound": "Easter eggs found",
}
# The tracks of the "Tracks" sheet, each with its easter-egg row.
TRACKS = [row[0] for row in career.SHEETS["Tracks"][1:]]

STRINGS = {
    "Menu_Skills": "Skills",
    "Menu_Statistics": "Statistics",
    "Skills_Heading": "Skills",
    "Skills_Status": "Level [[SKILL_PAGE_LEVEL]] skills     You: level [[LEVEL]]     Skill points [[SKILL_POINTS]]",
    "Skills_PrevLevel": "< Level",
    "Skills_NextLevel": "Level >",
    "Skills_Buy": "Buy",
    "Skills_Back": "Back",
    "Skills_Cost": "[VALUE] SP",
    "Skills_Boost": "Boost +[VALUE]",
    "Skills_Or": "or",
    "Level_Requirement": "Needs level [LEVEL]",
    "Stage_Requirement": "Needs stage [STAGE]",
    "Stunt_Prerequisite": "Needs [STUNT]",
    "Statistics_Heading": "Statistics",
    **{f"Ability_{name}{stage}": f"{title} {'I' * stage}" for name, (title, _) in ABILITIES.items()
       for stage in (1, 2)},
    **{f"AbilityDesc_{name}{stage}": f"{desc}{' (more)' if stage == 2 else ''}."
       for name, (_, desc) in ABILITIES.items() for stage in (1, 2)},
    **{"Stat_" + key: text for key, text in STAT_LABELS.items()},
    **{f"Stat_EasterEgg_{track}": f"Easter egg: {track}" for track in TRACKS},
}


def text_options(prefix, horizontal="left", vertical="center"):
    return {f"{prefix} Horizontal Alignment": horizontal, f"{prefix} Vertical Alignment": vertical}


def chain_props():
    """The boost and stunt-tile properties both stunt lists share."""
    return {
        "Boost Rect": {"X": 640, "Y": 62, "W": 240, "H": 44}, "Boost Font": "LoadingTip",
        **text_options("Boost", "right"), "Boost String ID": "Skills_Boost",
        "Stunt Tile Back Image": SKILLS + "TileBack", "Stunt Tile Rect": TILE,
        "Stunt Tile Spacing": {"X": 62, "Y": 0},
        "Arrow Up Image": SKILLS + "Arrows", "Arrow Up Src Rect": {"X": 0, "Y": 0, "W": 0.5, "H": 1},
        "Arrow Out Image": SKILLS + "Arrows", "Arrow Out Src Rect": {"X": 0.5, "Y": 0, "W": 0.5, "H": 1},
        "Left Arrow Rect": {"X": 126, "Y": 70, "W": 26, "H": 32},
        "Right Arrow Rect": {"X": 152, "Y": 70, "W": 26, "H": 32},
        "Stunt Tile Font": "ControlsRow", "Stunt Tile String ID": "Skills_Or",
    }


def skill_list(g):
    """The skill list: a stunt selection plays on the preview, a press buys."""
    row = {"X": 0, "Y": 0, "W": ROW_W, "H": ROW_H}
    props = {
        "Clip Rect": {"X": 0, "Y": 0, "W": ROW_W + 40, "H": CLIP_H}, "Spacing": SPACING,
        "Touch Rect": row, "Frame Rect": row, "Frame Selected Image": SKILLS + "ItemFrameSelected",
        "Image Rect": {"X": 12, "Y": 12, "W": 96, "H": 96},
        "Name Rect": {"X": 124, "Y": 4, "W": 500, "H": 48}, "Name Font": "LoadingTip",
        **text_options("Name"),
        "Lock Image": LOCK_PICTURE, "Lock Rect": {"X": 24, "Y": 24, "W": 72, "H": 72},
        "Unlock Rect": {"X": 500, "Y": 62, "W": 380, "H": 44}, "Unlock Font": "ControlsRow",
        **text_options("Unlock", "right"),
        "Scroll Bar Rect": {"X": ROW_W + 20, "Y": 0, "W": 12, "H": CLIP_H},
        "Scroll Bar Fill Color": {"R": 255, "G": 214, "B": 120, "A": 255},
        "Scroll Bar Back Color": {"R": 16, "G": 30, "B": 58, "A": 200},
        "Skill Point Rect": {"X": 640, "Y": 4, "W": 240, "H": 48}, "Skill Point Font": "LoadingTip",
        **text_options("Skill Point", "right"), "Skill Point Warning Color": RED,
        "Skill Point String ID": "Skills_Cost",
        "Description Rect": {"X": 124, "Y": 52, "W": 520, "H": 64}, "Description Font": "ControlsRow",
        **text_options("Description"), "Description Wordbreak": True,
        "Background Owned Image": SKILLS + "ItemOwned", "Background Not Owned Image": SKILLS + "ItemNotOwned",
        "Background Rect": row,
        **chain_props(),
    }
    return {"type": "KySkillListEntity", "name": "List", "data": {
        "Properties": props,
        "Components": {**g.connect(("SelStunt", "Preview", "PlayStunt"), ("OnItemPressed", "Buy", "Purchase")),
                       "KyTransformComponent": {"Properties": {"Position": {"X": LIST_X, "Y": LIST_Y, "Z": 0}}}}}}


def skills_screen(g):
    """Screens/Skills."""
    preview = {"type": "KyStuntBoatSelectorEntity", "name": "Preview", "data": {"Properties": {
        "Boat Rect": {"X": 1060, "Y": 200, "W": 500, "H": 420},
        "Boat Touch Rect": {"X": 1060, "Y": 200, "W": 500, "H": 420},
        "Camera Offset": {"X": 0, "Y": -9, "Z": 3.2}, "Camera Target Offset": {"X": 0, "Y": 0, "Z": 0.4}}}}
    buy = {"type": "KyPurchaseSkillEntity", "name": "Buy", "data": {}}
    back = [("GoBack", "Trigger")]
    return g.screen([
        g.game_text("Heading", "Skills_Heading", "LoadingTitle", 310, 30, 1000, 100),
        g.game_text("Status", "Skills_Status", "LoadingTip", 110, 130, 1400, 60),
        skill_list(g),
        preview,
        buy,
        boats.small_button(g, "PrevLevel", "Skills_PrevLevel", 90, 880, [("List", "SetPrevLevel")]),
        boats.small_button(g, "NextLevel", "Skills_NextLevel", 690, 880, [("List", "SetNextLevel")]),
        boats.small_button(g, "BuyButton", "Skills_Buy", 1160, 660, [("Buy", "Purchase")]),
        boats.small_button(g, "Back", "Skills_Back", 1160, 880, back),
        boats.key(g, "KeyLeft", "Left", [("List", "SetPrevLevel")]),
        boats.key(g, "KeyRight", "Right", [("List", "SetNextLevel")]),
        boats.key(g, "KeyBuy", "UIAction1", [("Buy", "Purchase")]),
        boats.key(g, "KeyBack", "Back", back),
        g.action("GoBack", "KyPopScreenUIAction"),
        g.on_start("Focus", "List", "SetFocus"),
    ])


def statistics_screen(g):
    """Screens/Statistics."""
    x, y, w, h = STATS_RECT["X"], STATS_RECT["Y"], STATS_RECT["W"], STATS_RECT["H"]
    table = {"type": "KyGameStatsEntity", "name": "Table", "data": {"Properties": {
        "Rect": STATS_RECT, "Clip Rect": STATS_RECT, "Spacing": 56, "SeparatorSpacing": 28,
        "NameRect": {"X": x + 30, "Y": y + 4, "W": 700, "H": 48}, "NameFont": "LoadingTip",
        "NameVertical Alignment": "center",
        "ValueRect": {"X": x + 700, "Y": y + 4, "W": 360, "H": 48}, "ValueFont": "LoadingTip",
        "ValueHorizontal Alignment": "right", "ValueVertical Alignment": "center",
        "ScrollBarRect": {"X": x + w - 16, "Y": y, "W": 12, "H": h},
        "ScrollBarColor": {"R": 255, "G": 214, "B": 120, "A": 255},
        "ScrollBarBackColor": {"R": 16, "G": 30, "B": 58, "A": 200},
        "GamePadScrollAmount": 168, "BackgroundTexture": SKILLS + "StatsBackground", "BackgroundSpeed": 0.5,
        "ExtraScrollMax": 20}}}
    back = [("GoBack", "Trigger")]
    return g.screen([
        g.game_text("Heading", "Statistics_Heading", "LoadingTitle", 310, 40, 1000, 110),
        table,
        boats.small_button(g, "Back", "Skills_Back", 60, 960, back),
        boats.key(g, "KeyBack", "Back", back),
        g.action("GoBack", "KyPopScreenUIAction"),
        # The table scrolls by itself under Up and Down; Select goes back.
        g.on_start("Focus", "Back", "SetFocus"),
    ])


def add_career_road(g, series):
    """Puts Skills and Statistics on the career's series screen."""
    children = series["RootEntity"]["data"]["ChildEntities"]
    children.extend([
        boats.small_button(g, "Skills", "Menu_Skills", 40, 20, [("ToSkills", "Trigger")]),
        boats.small_button(g, "Statistics", "Menu_Statistics", 1280, 20, [("ToStatistics", "Trigger")]),
        g.pad_input("KeySkills", "UIAction1", "ToSkills"),
        g.pad_input("KeyStatistics", "UIAction2", "ToStatistics"),
        g.action("ToSkills", "KyPushScreenUIAction", Screen="Screens/Skills"),
        g.action("ToStatistics", "KyPushScreenUIAction", Screen="Screens/Statistics"),
    ])


def screens(g, made):
    """Screen name -> project document; adds the road to them to the
    already made series screen."""
    add_career_road(g, made["SeriesOverview"])
    return {"Skills": skills_screen(g), "Statistics": statistics_screen(g)}

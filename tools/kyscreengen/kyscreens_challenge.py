"""The challenge screens as kyscreengen.py writes them, and the front end's
small helpers added to the other screens:

  Screens/Challenge      the challenge's tracks; picking one opens its boat
                         choice
  Screens/ChallengeBoat  the boat and driver of the challenge (Left and
                         Right step through the boats, Page Down through the
                         drivers); Race (Enter) accepts and shows the
                         challenge, Back (Escape) reverts and goes back
  Screens/ChallengeInfo  the track's icon, its best times of the player and
                         his friends, the rivals of the race, the player's
                         rank picture and text; Race (Enter) starts the
                         challenge, Back (Escape) goes back

and, on screens of the other modules:
  Screens/MainMenu       a News button, shown only while news is held
  Screens/Settings       a navigation node between the settings and Back
  Screens/Title          the hidden code that turns on big heads
  front-end screens      a camera marker each, telling the front-end scene
                         where to look

The functions take the generator module `g` for its shared helpers."""
import kyscreens_boats as boats
import kyscreens_carousel as carousel

RANK_PICTURES = {"1st Place Image": "UI/Rank/First", "2nd Place Image": "UI/Rank/Second",
                 "3rd Place Image": "UI/Rank/Third", "Low Place Image": "UI/Rank/Low",
                 "Unranked Image": "UI/Rank/Unranked", "Retrieving Image": "UI/Rank/Retrieving"}
TEXTURES = list(RANK_PICTURES.values())

# The player's own row: the white row font tinted gold.
HIGHLIGHT = {"R": 255, "G": 200, "B": 90, "A": 255}
ROW_BACKGROUND = "UI/TableRow"

# Where the tables stand (UI units of the 1620 x 1080 screen).
BOARD_X, BOARD_Y, BOARD_W, ROW_H, ROW_SPACING = 110, 250, 800, 56, 64
RIVALS_X, RIVALS_Y, RIVALS_W = 1000, 610, 520

STRINGS = {
    "ChallengeBoat_Heading": "Choose your boat for the challenge",
    "ChallengeInfo_Race": "Race",
    "ChallengeInfo_Back": "Back",
    "Leaderboard_Heading": "Best times",
    "Leaderboard_Enumerating": "Fetching the best times...",
    "Leaderboard_NotConnected": "The leaderboard cannot be reached.",
    "Leaderboard_NoScores": "No times yet: be the first.",
    "Challenge_Rivals": "Rivals",
    "Challenge_NoOneRanked": "Nobody has raced this track yet.",
    "Challenge_RankText": "Your place: [RANK] of [TOTAL]",
    "Challenge_Unranked": "Not ranked yet",
    "Challenge_Retrieving": "Fetching your place...",
    "Menu_News": "News",
}

# Front-end screen -> where its camera marker stands and how it is turned
# (degrees); the scene behind the menus looks from there.
CAMERAS = {
    "MainMenu": ({"X": 0, "Y": -14, "Z": 5}, {"X": -10, "Y": 0, "Z": 0}),
    "QuickRace": ({"X": 6, "Y": -12, "Z": 4}, {"X": -8, "Y": 0, "Z": 20}),
    "Challenge": ({"X": -6, "Y": -12, "Z": 4}, {"X": -8, "Y": 0, "Z": -20}),
    "ChallengeBoat": ({"X": 0, "Y": -9, "Z": 3}, {"X": -6, "Y": 0, "Z": 0}),
    "ChallengeInfo": ({"X": 0, "Y": -16, "Z": 6}, {"X": -12, "Y": 0, "Z": 0}),
    "SeriesOverview": ({"X": 4, "Y": -14, "Z": 5}, {"X": -10, "Y": 0, "Z": 10}),
    "EventOverview": ({"X": -4, "Y": -14, "Z": 5}, {"X": -10, "Y": 0, "Z": -10}),
}


def cells(prefix, x, w, font, align="left"):
    """One cell group's properties, its box on the first row."""
    return {prefix + "Rect": {"X": x, "Y": 0, "W": w, "H": ROW_H}, prefix + "Font": font,
            prefix + "Horizontal Alignment": align, prefix + "Vertical Alignment": "center"}


def table(kind, name, x, y, w, row_count, rank):
    props = {"Spacing": ROW_SPACING, "RowCount": row_count, "BackgroundImage": ROW_BACKGROUND,
             "BackgroundRect": {"X": x, "Y": y, "W": w, "H": ROW_H}, "HighlightTint": HIGHLIGHT}
    parts = []
    if rank:
        parts.append(cells("Rank", x + 10, 80, "LoadingTip", "right"))
        parts.append(cells("GamerTag", x + 120, w - 360, "LoadingTip"))
    else:
        parts.append(cells("GamerTag", x + 20, w - 240, "LoadingTip"))
    parts.append(cells("Score", x + w - 220, 200, "LoadingTip", "right"))
    for part in parts:
        for key, value in part.items():
            if key.endswith("Rect"):
                value = dict(value, Y=y)
            props[key] = value
    props.update({"InfoRect": {"X": x, "Y": y, "W": w, "H": 180}, "InfoFont": "LoadingTip",
                  "InfoHorizontal Alignment": "center", "InfoVertical Alignment": "center", "InfoWordbreak": True})
    return {"type": kind, "name": name, "data": {"Properties": props}}


def challenge_screen(g):
    """Screens/Challenge."""
    return carousel.track_screen(g, "Challenge_Heading", "KyChallengeOverviewEntity", "KyPushScreenUIAction",
                                 {"Screen": "Screens/ChallengeBoat"})


def challenge_boat_screen(g):
    """Screens/ChallengeBoat."""
    selector = {"type": "KyChallengeBoatSelectorEntity", "name": "Selector", "data": {
        "Properties": {"Boat Rect": boats.BOAT_RECT, "Boat Touch Rect": boats.BOAT_RECT,
                       "Camera Offset": {"X": 0, "Y": -9, "Z": 3.2}, "Camera Target Offset": {"X": 0, "Y": 0, "Z": 0.4}},
        "Components": {"KyScriptComponent": {"Refs": {
            "BoatThumbList": "Root/BoatStrip", "DriverThumbList": "Root/DriverStrip"}}}}}
    race = [("Selector", "Accept"), ("ToInfo", "Trigger")]
    back = [("Selector", "Revert"), ("GoBack", "Trigger")]
    return g.screen([
        g.game_text("Heading", "ChallengeBoat_Heading", "LoadingTitle", 60, 40, 1500, 100),
        selector,
        g.game_text("BoatName", "Boat_SelectedName", "LoadingTitle", 310, 690, 1000, 90),
        g.game_text("BoatDesc", "Boat_SelectedDesc", "LoadingTip", 210, 770, 1200, 60),
        g.game_text("DriverName", "Boat_SelectedDriver", "LoadingTip", 210, 830, 1200, 50),
        boats.strip("BoatStrip", 890),
        boats.strip("DriverStrip", 960),
        boats.small_button(g, "Prev", "Boat_Prev", 60, 480, [("Selector", "SelectPrevBoat")]),
        boats.small_button(g, "Next", "Boat_Next", 1260, 480, [("Selector", "SelectNextBoat")]),
        boats.small_button(g, "Race", "Boat_Race", 1260, 940, race),
        boats.small_button(g, "Back", "Boat_Back", 60, 940, back),
        boats.key(g, "KeyLeft", "Left", [("Selector", "SelectPrevBoat")]),
        boats.key(g, "KeyRight", "Right", [("Selector", "SelectNextBoat")]),
        boats.key(g, "KeyDriver", "UIAction1", [("Selector", "SelectNextDriver")]),
        boats.key(g, "KeyRace", "Select", race),
        boats.key(g, "KeyBack", "Back", back),
        g.action("ToInfo", "KyPushScreenUIAction", Screen="Screens/ChallengeInfo"),
        g.action("GoBack", "KyPopScreenUIAction"),
    ])


def challenge_info_screen(g):
    """Screens/ChallengeInfo."""
    rank_image = {"type": "KyChallengeRankImageEntity", "name": "RankImage", "data": {"Properties": {
        "Rect": {"X": 1160, "Y": 200, "W": 200, "H": 200}, **RANK_PICTURES}}}
    rank_text = {"type": "KyChallengeRankTextEntity", "name": "RankText", "data": {"Properties": {
        "Rect": {"X": RIVALS_X, "Y": 420, "W": RIVALS_W, "H": 70}, "Font": "LoadingTip",
        "Horizontal Alignment": "center", "Vertical Alignment": "center",
        "Ranked String ID": "Challenge_RankText", "Unranked String ID": "Challenge_Unranked",
        "Retrieving String ID": "Challenge_Retrieving"}}}
    race = [("StartRace", "Trigger")]
    back = [("GoBack", "Trigger")]
    return g.screen([
        # The tables and the rank over one panel, readable on any sky.
        g.game_image("Panel", "UI/Panel", 60, 140, 1500, 780, z=10),
        g.game_text("Heading", "Carousel_SelectedTrack", "LoadingTitle", 310, 30, 1000, 100),
        # The track's icon (the challenge's track carousel set the track).
        {"type": "KyEventImageEntity", "name": "TrackIcon", "data": {
            "Properties": {"Rect": {"X": 100, "Y": 12, "W": 160, "H": 120}}}},
        g.game_text("BoardHeading", "Leaderboard_Heading", "PopupHeading", BOARD_X, 160, BOARD_W, 70),
        table("KyChallengeLeaderboardEntity", "Leaderboard", BOARD_X, BOARD_Y, BOARD_W, 10, True),
        rank_image,
        rank_text,
        g.game_text("RivalsHeading", "Challenge_Rivals", "PopupHeading", RIVALS_X, 520, RIVALS_W, 70),
        table("KyChallengeParticipantsEntity", "Participants", RIVALS_X, RIVALS_Y, RIVALS_W, 4, False),
        boats.small_button(g, "Race", "ChallengeInfo_Race", 1260, 940, race),
        boats.small_button(g, "Back", "ChallengeInfo_Back", 60, 940, back),
        boats.key(g, "KeyRace", "Select", race),
        boats.key(g, "KeyBack", "Back", back),
        g.action("StartRace", "KyStartActionGameUIAction", Type="ChallengeEvent"),
        g.action("GoBack", "KyPopScreenUIAction"),
    ])


def screens(g):
    """Screen name -> project document."""
    return {"Challenge": challenge_screen(g), "ChallengeBoat": challenge_boat_screen(g),
            "ChallengeInfo": challenge_info_screen(g)}


def children(doc):
    return doc["RootEntity"]["data"]["ChildEntities"]


def find(doc, name):
    for child in children(doc):
        if child.get("name") == name:
            return child
    raise KeyError(name)


def camera(position, rotation):
    return {"type": "KyFrontEndCameraEntity", "name": "Camera", "data": {
        "Properties": {"Initially Active": True},
        "Components": {"KyTransformComponent": {"Properties": {"Position": position, "Rotation": rotation}}}}}


def news_button(g):
    rect = {"X": 1300, "Y": 980, "W": 260, "H": 70}
    return {"type": "KyGameButtonEntity", "name": "NewsButton", "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "MenuButton",
                       "String ID": "Menu_News", "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected", "Hidden": True},
        "Components": g.connect(("Pressed", "ShowNews", "Trigger"))}}


def decorate(g, docs):
    """Adds the small helpers to the screens of `docs` (name -> document)."""
    children(docs["Title"]).append({"type": "KyCheatCodeEntity", "name": "CheatCode", "data": {}})

    children(docs["MainMenu"]).extend([
        news_button(g),
        {"type": "KyNewsInfoEntity", "name": "News", "data": {
            "Components": g.connect(("OnReceived", "NewsShown", "Trigger"))}},
        {"type": "KyIfEntity", "name": "NewsShown", "data": {
            "Components": g.connect(("Operand", "News", "IsAvailable"), ("True", "NewsButton", "Show"))}},
        g.action("ShowNews", "KyPushNewsScreenUIAction"),
        g.on_start("NewsCheck", "NewsShown", "Trigger"),
    ])

    # Down from the last setting and up from Back pass the node, which
    # brings the focus back up to where it came from.
    settings = docs["Settings"]
    for name, plug, node_plug in (("ControlsScreen", "NavDown", "FromAbove"), ("Back", "NavUp", "FromBelow")):
        plugs = find(settings, name)["data"]["Components"]["KyScriptComponent"]["Plugs"]
        plugs[plug] = {"Connections": [{"EntityName": "Root/BackNode", "PlugName": node_plug}]}
    children(settings).append({"type": "KyUINavigationNodeEntity", "name": "BackNode", "data": {
        "Components": g.connect(("DefaultBelow", "Back", "SetFocus"), ("DefaultAbove", "ControlsScreen", "SetFocus"))}})

    for name, (position, rotation) in CAMERAS.items():
        children(docs[name]).append(camera(position, rotation))

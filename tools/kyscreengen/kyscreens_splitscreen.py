"""The split-screen screens as kyscreengen.py writes them, reached from the
main menu's Split Screen through the championship carousel:

  Screens/SplitScreenSelect     the controller assignment for two players:
    SplitScreenSelect3, 4       one box per player around the unassigned
                                area in the middle, where an icon of every
                                connected pad waits; each player moves their
                                pad's icon into a box with the pad's
                                directions. UIAction2 (pad Y, key Z) or the
                                check box switches between a free-for-all
                                and a team race (UIAction1, pad X, then
                                toggles the pad's team, shown by its tint).
                                The player count buttons switch to the
                                screens for two, three and four players.
                                Select (pad A, Enter) or Continue goes on
                                only while every box holds exactly one pad.
  Screens/SplitScreenSetup      one set-up panel per player, each in a
    SplitScreenSetup3, 4        viewport container of its own: the player
                                chooses boat, driver and paint with their
                                pad's Left and Right over a turning preview,
                                Select moves on, Back goes one step back.
                                Once every player is ready the split-screen
                                race starts; Back from a player's boat goes
                                back to the assignment. Each panel shows
                                the four stat bars of its player's boat.

Back (Escape, pad B) on the assignment goes back to the championships. The
functions take the generator module `g` for its shared helpers (connect,
action, pad_input, on_start, game_text, game_image, screen)."""

import kyscreens_garage as garage
import kyscreens_settings as settings

PLAYER_COUNTS = (2, 3, 4)
PAD_IMAGES = {"Unknown Image": "UI/Pads/Unknown", "GamePad Image": "UI/Pads/GamePad",
              "Simple GamePad Image": "UI/Pads/Simple", "Remote Control Image": "UI/Pads/Remote"}
TEXTURES = list(PAD_IMAGES.values())

# The ready-made skins of each team (rows of the "Skins" sheet): team 0
# warm, team 1 cool, as the icons' tints.
TEAM_SKINS = {"Team1Skins": ["Flame", "Sun", "Forest"], "Team2Skins": ["Ocean", "Night", "Mint"]}

STRINGS = {
    "SplitSelect_Heading": "Split Screen",
    "SplitSelect_Help": "Each player: press a direction on your pad to move your icon into a box",
    # The keyboard is no player here: each needs a pad of their own.
    "SplitSelect_HelpPads": "One pad per player ([[SPLIT_PADS]] connected): a direction moves your icon",
    "SplitSelect_Waiting": "Pads not in a box",
    "SplitSelect_Teams": "Team race (Y)",
    "SplitSelect_TeamHelp": "In a team race, X on your pad changes your team",
    "SplitSelect_Continue": "Continue",
    "SplitSelect_Players2": "2 Players",
    "SplitSelect_Players3": "3 Players",
    "SplitSelect_Players4": "4 Players",
    "SplitSetup_Heading": "Choose your boats",
    "SplitSetup_Help": "Left / Right: choose    A: next    B: back",
    "SplitSetup_Ready": "Ready!",
    "SplitSetup_Leave": "Press A to stay",
}
for _n in range(1, 5):
    STRINGS["SplitSelect_Player%d" % _n] = "Player %d" % _n

W, H = 1620, 1080
ICON = {"X": 0, "Y": 0, "W": 128, "H": 96}
OFFSET = {"X": 140, "Y": 110}
BOX_COLUMNS = 4
BAND = {"X": 160, "Y": 455, "W": 1300, "H": 160}  # the unassigned area


def select_name(players):
    return "SplitScreenSelect" if players == 2 else "SplitScreenSelect%d" % players


def setup_name(players):
    return "SplitScreenSetup" if players == 2 else "SplitScreenSetup%d" % players


def write_constants(constants):
    """Adds the team skins where ConstantDB's "Names" lacks them; True when
    it changed."""
    names = constants.setdefault("Names", {})
    changed = False
    for key, skins in TEAM_SKINS.items():
        if key not in names:
            names[key] = list(skins)
            changed = True
    return changed


def _rect(x, y, w, h):
    return {"X": x, "Y": y, "W": w, "H": h}


def boxes(players):
    """The player boxes (x, y, w, h) by slot, as the navigation table
    places them: slot 1 above the unassigned area, the others below for
    three players, two above and two below for four."""
    top, bottom, h = 265, 625, 180
    if players == 2:
        return {1: (460, top, 700, h), 2: (460, bottom, 700, h)}
    if players == 3:
        return {1: (460, top, 700, h), 2: (160, bottom, 620, h), 3: (840, bottom, 620, h)}
    return {1: (160, top, 620, h), 2: (840, top, 620, h), 3: (160, bottom, 620, h), 4: (840, bottom, 620, h)}


def icon_origin(cx, cy, columns):
    """The first icon's place so that eight icons in `columns` columns are
    centred on (cx, cy)."""
    rows = (8 + columns - 1) // columns
    width = (columns - 1) * OFFSET["X"] + ICON["W"]
    height = (rows - 1) * OFFSET["Y"] + ICON["H"]
    return {"X": cx - width / 2, "Y": cy - height / 2}


def select_widget(players):
    props = {"Player Count": players, "Column Count": BOX_COLUMNS, "Offset": OFFSET, "Image Rect": ICON,
             "Index Position": {"X": 128, "Y": 10}, "Index Font": "SettingsButton"}
    props.update(PAD_IMAGES)
    props["Position 0"] = icon_origin(BAND["X"] + BAND["W"] / 2, BAND["Y"] + BAND["H"] / 2 + 15, 8)
    for slot, (x, y, w, h) in boxes(players).items():
        props["Position %d" % slot] = icon_origin(x + w / 2, y + h / 2 + 30, BOX_COLUMNS)
    return {"type": "KySplitScreenSelectEntity", "name": "Pads", "data": {
        "Properties": props,
        "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": -2}}}}}}


def _if(g, name, operand, on_true=(), on_false=()):
    plugs = [("Operand",) + operand] + [("True",) + t for t in on_true] + [("False",) + t for t in on_false]
    return {"type": "KyIfEntity", "name": name, "data": {"Components": g.connect(*plugs)}}


def _button(name, string_id, x, y, w, h, targets):
    rect = _rect(x, y, w, h)
    return {"type": "KyGameButtonEntity", "name": name, "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "SettingsButton",
                       "String ID": string_id, "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected"},
        "Components": settings._connect(*[("Pressed", t, "Trigger") for t in targets])}}


def select_screen(g, players):
    children = [
        g.game_text("Heading", "SplitSelect_Heading", "LoadingTitle", 310, 20, 1000, 100),
        g.game_text("Help", "SplitSelect_HelpPads", "LoadingTip", 110, 112, 1400, 60),
        g.game_image("Band", "UI/Panel", BAND["X"], BAND["Y"], BAND["W"], BAND["H"], z=10),
        g.game_text("Waiting", "SplitSelect_Waiting", "SettingsLabel", BAND["X"], BAND["Y"] + 4, BAND["W"], 36),
    ]
    for slot, (x, y, w, h) in boxes(players).items():
        children += [
            g.game_image("Box%d" % slot, "UI/Panel", x, y, w, h, z=10),
            g.game_text("BoxLabel%d" % slot, "SplitSelect_Player%d" % slot, "SettingsButton", x, y + 8, w, 50),
        ]
    children.append(select_widget(players))
    # The game type: the check box for a click, UIAction2 for the pads.
    teams = settings.check_box("TeamBox", "KyCheckBoxEntity", "SplitSelect_Teams", 160, 910)
    teams["data"]["Components"] = settings._connect(("OnChecked", "GameType", "TeamRace"),
                                                    ("OnUnchecked", "GameType", "FreeForAll"))
    children += [
        teams,
        g.game_text("TeamHelp", "SplitSelect_TeamHelp", "LoadingTip", 110, 990, 1400, 60),
        {"type": "KySplitScreenGameTypeEntity", "name": "GameType", "data": {}},
        g.pad_input("SwitchTeams", "UIAction2", "TeamSwitch"),
        _if(g, "TeamSwitch", ("TeamBox", "IsChecked"),
            on_true=[("TeamBox", "setUnchecked"), ("GameType", "FreeForAll")],
            on_false=[("TeamBox", "SetChecked"), ("GameType", "TeamRace")]),
        _button("Continue", "SplitSelect_Continue", 1160, 905, 300, 80, ["TryContinue"]),
        g.pad_input("Accept", "Select", "TryContinue"),
        _if(g, "TryContinue", ("Pads", "IsValid"), on_true=[("ToSetup", "Trigger")]),
        g.action("ToSetup", "KyPushScreenUIAction", Screen="Screens/" + setup_name(players)),
        g.pad_input("Back", "Back", "GoBack"),
        g.action("GoBack", "KyPopScreenUIAction"),
        # Each visit starts as a free-for-all, as the check box shows.
        g.on_start("Start", "GameType", "FreeForAll"),
    ]
    for i, count in enumerate(PLAYER_COUNTS):
        children += [
            _button("Players%d" % count, "SplitSelect_Players%d" % count, 360 + i * 320, 180, 260, 70,
                    ["ToPlayers%d" % count]),
            g.action("ToPlayers%d" % count, "KySetScreenUIAction", Screen="Screens/" + select_name(count)),
        ]
    return g.screen(children)


def panel_areas(players):
    """Each player's area (x, y, w, h) on the set-up screen."""
    if players == 2:
        return [(0, 120, 810, 900), (810, 120, 810, 900)]
    return [(0, 120, 810, 460), (810, 120, 810, 460), (0, 590, 810, 460), (810, 590, 810, 460)][:players]


def panel_stat_bars(g, x, y, tall):
    """The four stat bars of the player's boat: two by two under the help
    line of a tall panel, one under another beside the preview of a short
    one."""
    out = []
    for i, stat in enumerate(garage.STATS):
        if tall:
            bx, by, bw = x + 60 + (i % 2) * 370, y + 650 + (i // 2) * 90, 320
        else:
            bx, by, bw = x + 450, y + 70 + i * 64, 300
        out.append(g.game_text(stat + "Caption", "Stat_" + stat, "SettingsLabel", bx, by - 6, bw, 44))
        out.append(garage.stat_bar(stat + "Bar", stat, bx, by + 40, bw, source="SplitScreen"))
    return out


def panel(g, player, area):
    x, y, w, h = area
    tall = h > 600
    if tall:
        preview, text, help_y = _rect(x + 105, y + 70, 600, 420), _rect(x + 55, y + 476, 700, 96), y + 575
        eye = {"X": 0, "Y": -9, "Z": 3.2}
    else:
        # The small preview looks from closer and lower.
        preview, text, help_y = _rect(x + 40, y + 60, 380, 260), _rect(x + 40, y + 322, 380, 72), y + 395
        eye = {"X": 0, "Y": -6.5, "Z": 2.0}
    panel_entity = {"type": "KySplitScreenConfigEntity", "name": "Panel", "data": {
        "Properties": {"Rect": preview, "Camera Offset": eye,
                       "Camera Target Offset": {"X": 0, "Y": 0, "Z": 0.4}, "Text Rect": text,
                       # The short panel's name in the body font, which fits it.
                       "Font": "LoadingTitle" if tall else "PopupBody",
                       "Horizontal Alignment": "center", "Vertical Alignment": "center",
                       "ShrinkToFit": True, "Ready String ID": "SplitSetup_Ready",
                       "Leave String ID": "SplitSetup_Leave"},
        "Components": g.connect(("OnReadyBegin", "ReadyCount", "Inc"), ("OnReadyEnd", "ReadyCount", "Dec"),
                                ("OnLeaveBegin", "GoBack", "Trigger"))}}
    return {"type": "KyViewportContainerEntity", "name": "Player%d" % (player + 1), "data": {
        "Properties": {"Viewport": player},
        "ChildEntities": [
            g.game_image("Frame", "UI/Panel", x + 20, y, w - 40, h - 10, z=10),
            g.game_text("Label", "SplitSelect_Player%d" % (player + 1), "SettingsButton", x + 20, y + 10, w - 40, 50),
            panel_entity,
            g.game_text("Help", "SplitSetup_Help", "LoadingTip", x + 20, help_y, w - 40, 50),
        ] + panel_stat_bars(g, x, y, tall)}}


def setup_screen(g, players):
    children = [g.game_text("Heading", "SplitSetup_Heading", "LoadingTitle", 310, 10, 1000, 100)]
    for player, area in enumerate(panel_areas(players)):
        children.append(panel(g, player, area))
    children += [
        # Every panel's "OnReadyBegin" counts up, "OnReadyEnd" down: the
        # race starts when all are ready at once.
        {"type": "KyCounterEntity", "name": "ReadyCount", "data": {
            "Properties": {"Initial Count": 0, "Target Count": players},
            "Components": g.connect(("Trigger", "StartRace", "Trigger"))}},
        g.action("StartRace", "KyStartSplitScreenGameUIAction"),
        g.action("GoBack", "KyPopScreenUIAction"),
    ]
    return g.screen(children)


def screens(g):
    """Screen name -> project document."""
    out = {}
    for players in PLAYER_COUNTS:
        out[select_name(players)] = select_screen(g, players)
        out[setup_name(players)] = setup_screen(g, players)
    return out

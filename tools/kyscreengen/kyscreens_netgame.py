"""The online screens as kyscreengen.py writes them.

  Screens/NetGame_Online           the online menu: the list of matches a
                                   search found (friends' matches first;
                                   each with its difficulty badge and
                                   "players/max"), Refresh, and Create at
                                   each difficulty or as a private match;
                                   Enter on a match joins it, Back returns
  Screens/NetGame_WaitingRoomFirst,  the waiting rooms: the lobby table of
    Screens/NetGame_WaitingRoom    the match's players (the local row
                                   highlighted and selected), the track
                                   vote with a Vote button under each
                                   column, the vote or race timer, the
                                   match's difficulty and the chosen track;
                                   Back leaves the match
  HUDs/NetRacePreGameHUD,          the online race's HUDs: the grid values
    HUDs/NetRaceGameHUD,           under the lights; the race HUD with the
    HUDs/NetRaceResultsHUD         online standings and the losers'
                                   countdown; the results and standings
                                   over the end of the race with the
                                   rematch countdown

The pictures come from tools/kytexgen/make_netgame_textures.py. Every
function takes the generator module `g` for its shared helpers."""

GOLD = {"R": 255, "G": 214, "B": 120, "A": 255}
ROW_TEXTURES = ["UI/TableRow", "UI/TableRowHighlight", "UI/TableRowSelection"]
DIFFICULTY_TEXTURES = [f"UI/SelectionIcons/Difficulty_{d}" for d in range(3)]
VOICE_TEXTURES = ["UI/VoiceChat/Muted", "UI/VoiceChat/Standby", "UI/VoiceChat/Talking"]
ITEM_TEXTURES = ["UI/MatchListItem", "UI/MatchListItemFriend", "UI/MatchListSelected"]
TEXTURES = DIFFICULTY_TEXTURES + VOICE_TEXTURES + ITEM_TEXTURES + ["UI/Platforms/Steam"]
# Image macros the online mode sets: name -> the picture it shows first.
MACRO_TEXTURES = {"UIMacro/NetGameDifficulty": "Data/Textures/UI/SelectionIcons/Difficulty_1.tga"}

STRINGS = {
    "Difficulty_0": "Easy",
    "Difficulty_1": "Normal",
    "Difficulty_2": "Hard",
    "MatchList_OneFriend": "[GAMER_TAG] is racing here",
    "MatchList_TwoFriends": "[GAMER_TAG] and [GAMER_TAG] are racing here",
    "MatchList_MoreFriends": "[GAMER_TAG] and [COUNT] more friends are racing here",
    "MatchList_Empty": "No matches found. Refresh to search again, or create a match.",
    "NetGame_Online_Heading": "Online",
    "NetGame_Online_Refresh": "Refresh",
    "NetGame_Online_CreateEasy": "Create: Easy",
    "NetGame_Online_CreateNormal": "Create: Normal",
    "NetGame_Online_CreateHard": "Create: Hard",
    "NetGame_Online_CreatePrivate": "Create Private",
    "NetGame_WaitRoom_Heading": "Waiting Room",
    "NetGame_WaitRoom_Timer_Voting": "Voting ends in",
    "NetGame_WaitRoom_Timer_Racing": "Racing for",
    "NetGame_WaitRoom_TimerText": "[[NETGAME_TIMER_LABEL]] [[NETGAME_TIMER]]",
    "NetGame_WaitRoom_DifficultyText": "[[NETGAME_DIFFICULTY]]",
    "NetGame_WaitRoom_VoteHeading": "Vote for the next track",
    "NetGame_WaitRoom_Vote": "Vote",
    "NetGame_WaitRoom_Leave": "Back: leave the match",
    "NetGame_Race_Standings": "Match standings",
    "NetGame_Race_Rematch": "Next race in [[NETGAME_TIMER]]",
    "NetGame_Race_RematchButton": "Rematch",
    "Cove": "Cove",
    "Channel": "Channel",
}


def _at(x, y, z=0):
    return {"KyTransformComponent": {"Properties": {"Position": {"X": x, "Y": y, "Z": z}}}}


def _with(entity, components):
    entity["data"].setdefault("Components", {}).update(components)
    return entity


def _text(name, string_id, font, x, y, w, h, align="center"):
    return {"type": "KyUITextEntity", "name": name, "data": {"Properties": {
        "String ID": string_id, "Font": font, "X": x, "Y": y, "Width": w, "Height": h,
        "Horizontal Alignment": align, "Vertical Alignment": "center", "ShrinkToFit": True}}}


def _button(g, name, string_id, x, y, w, h, pressed, nav=()):
    """A button; `pressed` lists (target, plug) pairs run in that order,
    `nav` (output, target) pairs move the focus."""
    rect = {"X": x, "Y": y, "W": w, "H": h}
    plugs = [("Pressed", target, plug) for target, plug in pressed]
    plugs += [(output, target, "SetFocus") for output, target in nav]
    components = g.connect(*plugs)
    components["KyCustomTransitionComponent"] = {"Properties": {"Duration In": 0.2, "Duration Out": 0.15}}
    return {"type": "KyGameButtonEntity", "name": name, "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "MenuButton",
                       "String ID": string_id, "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected"},
        "Components": components}}


def table(name, kind, columns, x, y, width, rows=8, row_h=60, step=68, extra=None):
    """A game table; columns are (column, x, width, alignment) for text and
    (column, x, width, None) for a square picture."""
    props = {"Max Rows": rows, "Spacing": step, "Row Rect": {"X": 0, "Y": 0, "W": width, "H": row_h},
             "Row Texture": ROW_TEXTURES[0], "Row Highlight Texture": ROW_TEXTURES[1],
             "Row Selection Texture": ROW_TEXTURES[2]}
    for column in ("Place", "Driver", "Boat", "Points", "TotalTime", "Gamestate", "VoiceChat", "Platform",
                   "Decal", "Number"):
        props[column + " Enabled"] = False
    for column, cx, cw, align in columns:
        props[column + " Enabled"] = True
        if align is None:
            props[column + " Rect"] = {"X": cx, "Y": (row_h - cw) / 2, "W": cw, "H": cw}
            continue
        props[column + " Rect"] = {"X": cx, "Y": 4, "W": cw, "H": row_h - 8}
        props[column + " Font"] = "HUDLabel"
        props[column + " Horizontal Alignment"] = align
        props[column + " Vertical Alignment"] = "center"
        props[column + " ShrinkToFit"] = True
    props.update(extra or {})
    return {"type": kind, "name": name, "data": {"Properties": props, "Components": _at(x, y, 2)}}


LOBBY_COLUMNS = [("Place", 16, 60, "right"), ("Driver", 100, 380, "left"), ("Boat", 500, 300, "left"),
                 ("Points", 820, 110, "right"), ("Gamestate", 960, 220, "left"), ("VoiceChat", 1196, 44, None),
                 ("Platform", 1250, 44, None)]


def lobby_table():
    return table("Lobby", "KyNetGameLobbyTableEntity", LOBBY_COLUMNS, 160, 190, 1300, rows=6, extra={
        "VoiceChat Muted": VOICE_TEXTURES[0], "VoiceChat Standby": VOICE_TEXTURES[1],
        "VoiceChat Talking": VOICE_TEXTURES[2]})


VOTE_X, VOTE_Y, VOTE_STEP = 360, 690, 330


def vote_widget():
    return {"type": "KyNetGameVoteEntity", "name": "Vote", "data": {
        "Properties": {
            "Spacing": {"X": VOTE_STEP, "Y": 0},
            "Image Rect": {"X": 0, "Y": 0, "W": 240, "H": 180},
            "Vote Count Rect": {"X": 170, "Y": 130, "W": 64, "H": 46},
            "Vote Count Font": "HUDValue", "Vote Count Horizontal Alignment": "right",
            "Vote Count Vertical Alignment": "center",
            "Track Name Rect": {"X": 0, "Y": 186, "W": 240, "H": 40},
            "Track Name Font": "HUDLabel", "Track Name Horizontal Alignment": "center",
            "Track Name Vertical Alignment": "center", "Track Name ShrinkToFit": True},
        "Components": _at(VOTE_X, VOTE_Y, 2)}}


def vote_buttons(g):
    """A Vote button under each column; each pushes its slot into the
    widget's "SetChoice" through an integer constant."""
    out = []
    for slot in range(3):
        nav = [("NavUp", "Lobby")]
        if slot > 0:
            nav.append(("NavLeft", f"VoteButton{slot - 1}"))
        if slot < 2:
            nav.append(("NavRight", f"VoteButton{slot + 1}"))
        out.append(_button(g, f"VoteButton{slot}", "NetGame_WaitRoom_Vote", VOTE_X + VOTE_STEP * slot, 920, 240, 64,
                           [(f"Choose{slot}", "Trigger")], nav))
        out.append({"type": "KySetIntegerEntity", "name": f"Choose{slot}", "data": {
            "Properties": {"Value": slot}, "Components": g.connect(("Set", "Vote", "SetChoice"))}})
    return out


def waiting_room(g, first):
    """The first waiting room takes no votes yet (the match's tracks are
    shuffled once its players have agreed), so it has no Vote buttons and
    opens on the lobby."""
    children = [
        g.game_image("Panel", "UI/Panel", 110, 40, 1400, 1000, z=10),
        _text("Heading", "NetGame_WaitRoom_Heading", "LoadingTitle", 160, 60, 1000, 100, align="left"),
        g.game_image("Difficulty", "UIMacro/NetGameDifficulty", 1190, 76, 64, 64),
        _text("DifficultyText", "NetGame_WaitRoom_DifficultyText", "HUDLabel", 1264, 76, 200, 64, align="left"),
        lobby_table() if first else _with(lobby_table(), g.connect(("NavDown", "VoteButton1", "SetFocus"))),
        g.game_image("SelectedTrack", "UIMacro/SelectedTrack", 1290, 590, 160, 120),
        _text("Timer", "NetGame_WaitRoom_TimerText", "HUDValue", 160, 590, 1100, 56),
        vote_widget(),
        _text("Leave", "NetGame_WaitRoom_Leave", "HUDLabel", 160, 992, 1300, 40, align="left"),
        g.pad_input("Back", "Back", "LeaveMatch"),
        {"type": "KyNetGameLeaveMatchEntity", "name": "LeaveMatch", "data": {
            "Properties": {"Screen Stack": "MainMenu"}}},
    ]
    if first:
        return g.screen(children + [g.on_start("Focus", "Lobby", "SetFocus")])
    # The later rooms open on the middle column's Vote: voting is what they
    # are for. Up goes to the lobby, whose selection is still the local row.
    return g.screen(children + [_text("VoteHeading", "NetGame_WaitRoom_VoteHeading", "HUDLabel", 360, 650, 900, 36)]
                    + vote_buttons(g) + [g.on_start("Focus", "VoteButton1", "SetFocus")])


def match_list(g):
    item = {"X": 0, "Y": 0, "W": 760, "H": 96}
    return {"type": "KyNetGameMatchListEntity", "name": "MatchList", "data": {
        "Properties": {
            "Clip Rect": {"X": 0, "Y": 0, "W": 760, "H": 660}, "Touch Rect": {"X": 0, "Y": 0, "W": 760, "H": 660},
            "Spacing": 110, "Scroll Bar Rect": {"X": 772, "Y": 0, "W": 8, "H": 660},
            "Scroll Bar Fill Color": GOLD, "Scroll Bar Back Color": {"R": 20, "G": 30, "B": 60, "A": 160},
            "Frame Selected Image": ITEM_TEXTURES[2], "Frame Pressed Image": ITEM_TEXTURES[2], "Frame Rect": item,
            "Image Rect": {"X": 20, "Y": 16, "W": 64, "H": 64},
            "Name Rect": {"X": 100, "Y": 50, "W": 440, "H": 38}, "Name Font": "HUDLabel",
            "Name Vertical Alignment": "center", "Name ShrinkToFit": True,
            "Lock Image": "UI/Lock", "Lock Rect": {"X": 60, "Y": 52, "W": 32, "H": 32},
            "Background Image": ITEM_TEXTURES[0], "Background With Friend Image": ITEM_TEXTURES[1],
            "Background Rect": item,
            "Difficulty0 Image": DIFFICULTY_TEXTURES[0], "Difficulty1 Image": DIFFICULTY_TEXTURES[1],
            "Difficulty2 Image": DIFFICULTY_TEXTURES[2],
            "Difficulty Text Rect": {"X": 100, "Y": 10, "W": 300, "H": 38}, "Difficulty Font": "HUDLabel",
            "Difficulty Horizontal Alignment": "left", "Difficulty Vertical Alignment": "center",
            "Num Players Text Rect": {"X": 560, "Y": 20, "W": 180, "H": 56}, "Num Players Font": "HUDValue",
            "Num Players Horizontal Alignment": "right", "Num Players Vertical Alignment": "center",
            "Num Players ShrinkToFit": True,
            "Empty String ID": "MatchList_Empty", "Empty Rect": {"X": 40, "Y": 200, "W": 680, "H": 200},
            "Empty Font": "LoadingTip", "Empty Horizontal Alignment": "center",
            "Empty Vertical Alignment": "center", "Empty Wordbreak": True},
        "Components": {**_at(150, 220, 2), **g.connect(("NavRight", "Refresh", "SetFocus"),
                                                       ("OnNoMatches", "Refresh", "SetFocus"))}}}


def online_screen(g):
    buttons = [("Refresh", "NetGame_Online_Refresh", [("MatchList", "Refresh")]),
               ("CreateEasy", "NetGame_Online_CreateEasy", [("Easy", "Trigger"), ("Public", "Trigger"),
                                                            ("CreateMatch", "Trigger")]),
               ("CreateNormal", "NetGame_Online_CreateNormal", [("Normal", "Trigger"), ("Public", "Trigger"),
                                                                ("CreateMatch", "Trigger")]),
               ("CreateHard", "NetGame_Online_CreateHard", [("Hard", "Trigger"), ("Public", "Trigger"),
                                                            ("CreateMatch", "Trigger")]),
               ("CreatePrivate", "NetGame_Online_CreatePrivate", [("Normal", "Trigger"), ("Private", "Trigger"),
                                                                  ("CreateMatch", "Trigger")])]
    children = [
        g.game_image("Panel", "UI/Panel", 110, 40, 1400, 1000, z=10),
        _text("Heading", "NetGame_Online_Heading", "LoadingTitle", 160, 60, 1000, 100, align="left"),
        match_list(g),
    ]
    for i, (name, string_id, pressed) in enumerate(buttons):
        nav = [("NavLeft", "MatchList")]
        if i > 0:
            nav.append(("NavUp", buttons[i - 1][0]))
        if i + 1 < len(buttons):
            nav.append(("NavDown", buttons[i + 1][0]))
        children.append(_button(g, name, string_id, 960, 220 + 130 * i, 500, 100, pressed, nav))
    for name, difficulty in (("Easy", 0), ("Normal", 1), ("Hard", 2)):
        children.append(g.action(name, "KySetDifficultyEntity", Difficulty=difficulty))
    children += [
        g.action("Public", "KySetPrivateMatchEntity", **{"Private Match": False}),
        g.action("Private", "KySetPrivateMatchEntity", **{"Private Match": True}),
        g.action("CreateMatch", "KyNetGameCreateMatchEntity"),
        g.pad_input("Back", "Back", "GoBack"),
        g.action("GoBack", "KyPopScreenUIAction"),
        {"type": "KyOnProjectInitializedEntity", "name": "Start", "data": {
            "Components": g.connect(("Trigger", "MatchList", "Refresh"), ("Trigger", "MatchList", "SetFocus"))}},
    ]
    return g.screen(children)


def screens(g):
    return {
        "NetGame_Online": online_screen(g),
        "NetGame_WaitingRoomFirst": waiting_room(g, True),
        "NetGame_WaitingRoom": waiting_room(g, False),
    }


STANDINGS_COLUMNS = [("Place", 8, 40, "right"), ("Driver", 56, 220, "left"), ("Points", 280, 80, "right")]


def rematch_button(h):
    rect = {"X": 660, "Y": 880, "W": 300, "H": 80}
    return {"type": "KyGameButtonEntity", "name": "RematchButton", "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "MenuButton",
                       "String ID": "NetGame_Race_RematchButton", "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected"},
        "Components": h._connect(("Pressed", "RematchAction", "Trigger"))}}


def huds(h):
    """The online race's HUDs; `h` is the HUD module."""
    game = h.common(("lap", "place", "map", "touch")) + [
        h.label("StandingsLabel", "NetGame_Race_Standings", 60, 580, 380, 36),
        table("Standings", "KyNetGameStandingsTableEntity", STANDINGS_COLUMNS, 60, 620, 380, rows=4, row_h=44,
              step=48),
        # The losers' countdown once the first boat is home.
        {"type": "KyHUDCountdownTimerEntity", "name": "Countdown", "data": {"Properties": {
            **h._props(660, 200, 300, 120, "HUDWarning", "center"), "Alert Time": 5}}},
    ]
    results = [
        h.label("Title", "Results_Title", 160, 100, 600, 60, align="center"),
        h.results_table("Results", "KyRaceResultsTableEntity",
                        [("Place", 10, 50, "right"), ("Driver", 70, 300, "left"), ("TotalTime", 390, 190, "right")],
                        x=160, y=180, width=600),
        h.label("StandingsTitle", "NetGame_Race_Standings", 860, 100, 600, 60, align="center"),
        table("Standings", "KyNetGameStandingsTableEntity",
              [("Place", 10, 50, "right"), ("Driver", 70, 300, "left"), ("Points", 390, 190, "right")],
              860, 180, 600),
        {"type": "KyUITextEntity", "name": "Rematch", "data": {"Properties": {
            **h._props(360, 780, 900, 70, "HUDValue", "center"), "String ID": "NetGame_Race_Rematch"}}},
        # Asks every player for the next race through the rematch action;
        # it has the focus, so that Select presses it.
        rematch_button(h),
        {"type": "KyNetGameRematchUIAction", "name": "RematchAction", "data": {}},
        {"type": "KyOnProjectInitializedEntity", "name": "Focus", "data": {
            "Components": h._connect(("Trigger", "RematchButton", "SetFocus"))}},
    ]
    return {
        "NetRacePreGameHUD": h.hud(h.pre_game_elements(("lap", "place"))),
        "NetRaceGameHUD": h.hud(game),
        "NetRaceResultsHUD": h.hud(results),
    }

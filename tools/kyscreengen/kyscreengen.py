#!/usr/bin/env python3
"""Writes the game's screens, their screen stacks and their texts.

Usage (from the repository root): python3 tools/kyscreengen/kyscreengen.py

Writes, the same on every run:
  data/Projects/Screens/Title.kyprj          the title: the logo, the game's
                                             name under it and one button over the whole screen
                                             (Enter, pad A or a click) that
                                             opens the main menu
  data/Projects/Screens/MainMenu.kyprj,      the main menu's carousel and the
    QuickRace.kyprj, Challenge.kyprj,        track, championship and career
    Championship.kyprj,                      carousels it opens
    SeriesOverview.kyprj, EventOverview.kyprj  (kyscreens_carousel.py)
  data/Projects/Screens/Settings.kyprj,
    Difficulty.kyprj                         the settings screen and the
                                             career difficulty screen
                                             (kyscreens_settings.py)
  data/Projects/Screens/Pause.kyprj          the pause menu of a race:
                                             Resume, Restart, Quit (to the
                                             main menu); Escape or pad B and
                                             Start resume
  data/Projects/Screens/Loading.kyprj        the loading screen, with its
                                             loading bar
  data/Projects/Screens/WindowsSnapView.kyprj, MessageBoxSimpleA.kyprj,
    MessageBoxSimpleAB.kyprj, MessageBoxWait.kyprj, DialogQuitRace.kyprj,
    Challenge_DownloadToast.kyprj            the snap view, the message boxes,
                                             the quit dialog and the download
                                             toast (kyscreens_popups.py)
  data/Projects/Screens/Toast_Boat.kyprj, Toast_Driver.kyprj,
    Toast_Decal.kyprj                        the unlock toasts' screens
  data/Projects/Screens/PauseNetGame.kyprj   the pause screen of an online
                                             race (the race goes on behind it)
  data/Projects/HUDs/<Game>GameHUD.kyprj     the race HUDs of the race, slalom,
                                             stunt, elimination, challenge and
                                             split-screen games, their fonts,
                                             bar pictures and strings, and
  data/Projects/HUDs/<Game>IntroHUD.kyprj,   the HUDs over each game's intro
    <Game>PreGameHUD.kyprj                   and its start lights
                                             (kyscreens_hud.py)
  data/Projects/Screens/DevGrants.kyprj      a test project of the development
                                             grants (kyscreens_rewards.py)
  data/Projects/Screens/PauseSplitScreen.kyprj, TitleTallowin.kyprj,
    Downloading.kyprj                        the split-screen pause menu, the
                                             maker's title screen and the
                                             download screen
                                             (kyscreens_pause.py)
  data/Projects/Screens/Skills.kyprj,        the skill shop and the
    Statistics.kyprj                         statistics table, reached from
                                             the career's series screen
                                             (kyscreens_skills.py)
  data/Projects/Screens/ChallengeBoat.kyprj,
    ChallengeInfo.kyprj                      the challenge's boat choice and
                                             its leaderboard screen, and the
                                             front end's small helpers on the
                                             other screens
                                             (kyscreens_challenge.py)
  data/Projects/Screens/NetGame_Online.kyprj,
    NetGame_WaitingRoomFirst.kyprj,
    NetGame_WaitingRoom.kyprj, and
  data/Projects/HUDs/NetRace<State>HUD.kyprj the online menu, the waiting
                                             rooms and the online race's
                                             HUDs (kyscreens_netgame.py)
  data/Projects/Screens/SplitScreenSelect.kyprj,
    SplitScreenSetup.kyprj (and the 3 and 4
    player ones)                             the split-screen controller
                                             assignment and the players' boat
                                             set-up (kyscreens_splitscreen.py)
  data/Projects/Screens/CareerBoat.kyprj,    the career's boat screen between the
    DecalAndNumber.kyprj                     event list and the race, and the
                                             garage it opens
                                             (kyscreens_garage.py)
  data/Data/DBs/ConstantDB.json              its "ScreenStacks" and
                                             "TitleSequence" (the rest of the
                                             file is kept)
  data/Data/DBs/FontDB.json                  the buttons' font "MenuButton",
                                             once
  data/Data/AssetLists/Projects.json         lists the screens, once
  data/Data/AssetLists/Textures.json         lists the button pictures of
                                             tools/kytexgen/make_button_textures.py
  docs/front-end.md                          the screen map, read back from
                                             the projects written above
                                             (kyscreens_map.py)
  data/Data/Strings/<lang>.json              the screens' string ids and those
                                             of the online race's wait and
                                             message boxes and of its status
                                             texts, added where missing (an id
                                             a file holds keeps its text)

Every menu's Back (Escape, pad B) goes through a game-pad input entity into
a pop-screen action, which goes back when something was pushed.

The wait boxes of the race (waiting for the others, measuring the clocks,
starting the race) are message boxes of the type "SimpleWaitB_NetGame" with
these texts as their heading and body.
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "data"
sys.path.insert(0, str(ROOT / "tools" / "kycareergen"))
from generate_career_data import format_json, write_json  # noqa: E402  (the career files' layout)
sys.path.insert(0, str(Path(__file__).resolve().parent))
import kyscreens_popups as popups  # noqa: E402
import kyscreens_hud as huds  # noqa: E402
import kyscreens_rewards as rewards  # noqa: E402
import kyscreens_settings as settings  # noqa: E402
import kyscreens_carousel as carousel  # noqa: E402
import kyscreens_pause as pause  # noqa: E402
import kyscreens_boats as boats  # noqa: E402
import kyscreens_skills as skills  # noqa: E402
import kyscreens_challenge as challenge  # noqa: E402
import kyscreens_netgame as netgame  # noqa: E402
import kyscreens_splitscreen as splitscreen  # noqa: E402
import kyscreens_garage as garage  # noqa: E402
import kyscreens_map as screen_map  # noqa: E402
import kyscreens_story as story  # noqa: E402
import kyscreens_back_buttons as back_buttons  # noqa: E402

# Screen stacks by name, bottom first.
SCREEN_STACKS = {
    "Title": ["Screens/Title"],
    "MainMenu": ["Screens/MainMenu"],
    # Where an online match and a challenge hand back to the front end.
    "Main Menu": ["Screens/MainMenu"],
    # After a career event: back on the event list, Back to the series.
    "Career": ["Screens/MainMenu", "Screens/SeriesOverview", "Screens/EventOverview"],
    # After a challenge: its board, with the new time; Back to the boat and track.
    "Challenge": ["Screens/MainMenu", "Screens/Challenge", "Screens/ChallengeBoat", "Screens/ChallengeInfo"],
    # After the tutorial: the career's series, where its button is.
    "Series": ["Screens/MainMenu", "Screens/SeriesOverview"],
}

MENU_STRINGS = {
    "Title_PressStart": "Press Enter to start",
    "Title_GameName": "OSTREL",
    "MainMenu_Heading": "Main Menu",
    "Menu_QuickRace": "Quick Race",
    "Menu_Quit": "Quit",
    "Pause_Heading": "Paused",
    "Pause_Resume": "Resume",
    "Pause_Restart": "Restart",
    "Pause_Quit": "Quit to Menu",
}

BUTTON_TEXTURES = ["UI/ButtonSelected", "UI/ButtonUnselected"]
# The menu buttons' caption: white with a soft brown rim, readable on the
# dark bar and on the lit one.
BUTTON_FONT = ('  "MenuButton": {"FontAsset": "DejaVuSans", "Size": 46, "Weight": 120, '
               '"Color": {"R": 255, "G": 255, "B": 255, "A": 255}, "OutlineWeight": 4, '
               '"OutlineSoftness": 6, "OutlineColor": {"R": 60, "G": 40, "B": 10, "A": 200}}')
BUTTON_W, BUTTON_H = 480, 100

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
                    # Escape, pad B or Start closes it again.
                    pad_input("Back", "Back", "Resume"),
                    pad_input("Unpause", "Pause", "Resume"),
                    action("Resume", "KyResumeActionGameUIAction"),
                ]
            },
        }
    }


def connect(*plugs):
    """Script plugs: (output plug, target entity, target plug) triples."""
    out = {}
    for plug, target, target_plug in plugs:
        out.setdefault(plug, {"Connections": []})["Connections"].append(
            {"EntityName": "Root/" + target, "PlugName": target_plug})
    return {"KyScriptComponent": {"Plugs": out}}


def action(name, kind, **props):
    data = {"Properties": props} if props else {}
    return {"type": kind, "name": name, "data": data}


def pad_input(name, channel, *targets):
    """Fires its targets when the UI button `channel` goes down."""
    return {"type": "KyUIGamePadInputEntity", "name": name, "data": {
        "Properties": {"Channel": channel, "Down": True},
        "Components": connect(*[("Trigger", t, "Trigger") for t in targets])}}


def on_start(name, target, plug):
    """Fires once the screen is initialised (its first focus)."""
    return {"type": "KyOnProjectInitializedEntity", "name": name,
            "data": {"Components": connect(("Trigger", target, plug))}}


def game_text(name, string_id, font, x, y, w, h):
    return {"type": "KyGameTextEntity", "name": name, "data": {"Properties": {
        "String ID": string_id, "Font": font, "Rect": {"X": x, "Y": y, "W": w, "H": h},
        "Horizontal Alignment": "center", "Vertical Alignment": "center"}}}


def game_image(name, texture, x, y, w, h, z=None):
    data = {"Properties": {"Texture Asset": texture, "Rect": {"X": x, "Y": y, "W": w, "H": h}}}
    if z is not None:
        data["Components"] = {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": z}}}}
    return {"type": "KyGameImageEntity", "name": name, "data": data}


def menu_button(name, string_id, y, pressed, up=None, down=None):
    """A menu button centred across the screen at height `y`; `pressed`
    names the action its "Pressed" triggers, `up` and `down` the buttons
    that Up and Down move the focus to."""
    x = (1620 - BUTTON_W) // 2
    rect = {"X": x, "Y": y, "W": BUTTON_W, "H": BUTTON_H}
    plugs = [("Pressed", pressed, "Trigger")]
    if up:
        plugs.append(("NavUp", up, "SetFocus"))
    if down:
        plugs.append(("NavDown", down, "SetFocus"))
    components = connect(*plugs)
    components["KyCustomTransitionComponent"] = {"Properties": {"Duration In": 0.2, "Duration Out": 0.15}}
    return {"type": "KyGameButtonEntity", "name": name, "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "MenuButton",
                       "String ID": string_id, "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected"},
        "Components": components}}


def screen(children):
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}


def title_screen():
    whole = {"X": 0, "Y": 0, "W": 1620, "H": 1080}
    start = {"type": "KyGameButtonEntity", "name": "Start", "data": {
        "Properties": {"Touch Rect": whole, "Text Rect": {"X": 310, "Y": 760, "W": 1000, "H": 100},
                       "Font": "LoadingTip", "String ID": "Title_PressStart",
                       "Horizontal Anchor": "left-right", "Vertical Anchor": "top-bottom"},
        "Components": connect(("Pressed", "ToMainMenu", "Trigger"))}}
    return screen([
        game_image("Logo", "UI/Logo", 510, 160, 600, 300),
        game_text("Name", "Title_GameName", "LoadingTitle", 310, 480, 1000, 180),
        start,
        action("ToMainMenu", "KySetScreenUIAction", Screen="Screens/MainMenu"),
        on_start("Focus", "Start", "SetFocus"),
    ])


def pause_menu_screen():
    return screen([
        game_image("Panel", "UI/Panel", 510, 220, 600, 620, z=10),
        game_text("Heading", "Pause_Heading", "LoadingTitle", 510, 240, 600, 110),
        menu_button("Resume", "Pause_Resume", 380, "ResumeRace", down="Restart"),
        menu_button("Restart", "Pause_Restart", 520, "RestartRace", up="Resume", down="Quit"),
        menu_button("Quit", "Pause_Quit", 660, "QuitRace", up="Restart"),
        action("ResumeRace", "KyResumeActionGameUIAction"),
        action("RestartRace", "KyRestartActionGameUIAction"),
        action("QuitRace", "KyEndActionGameUIAction", **{"Screen Stack": "MainMenu"}),
        pad_input("Back", "Back", "ResumeRace"),
        pad_input("Unpause", "Pause", "ResumeRace"),
        on_start("Focus", "Resume", "SetFocus"),
    ])


# Unlock toast screen -> its text's string id (kycareergen draws their pictures).
TOAST_SCREENS = {"Toast_Boat": "Toast_Boat", "Toast_Driver": "Toast_Driver", "Toast_Decal": "Toast_Decal"}


def toast_screen(string_id):
    """A panel sliding down from the top: the toast's picture and its text."""
    def image():
        return {"type": "KyUIImageEntity", "name": "Image", "data": {"Properties": {
            "Texture Asset": "UIMacro/ToastImage", "X": 505, "Y": 45, "Width": 120, "Height": 120}}}
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": [{
        "type": "KyTransitionEntity", "name": "Panel", "data": {
            "Components": {"KyTransitionComponent": {"Properties": {
                "Transition": "Offset", "HiddenOffset": {"X": 0, "Y": -260}, "Duration In": 0.4,
                "Duration Out": 0.3}}},
            "ChildEntities": [
                {"type": "KyUIImageEntity", "name": "Background", "data": {
                    "Properties": {"Texture Asset": "UI/Panel", "X": 480, "Y": 30, "Width": 660, "Height": 150},
                    "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": 10}}}}}},
                image(),
                {"type": "KyUITextEntity", "name": "Text", "data": {"Properties": {
                    "String ID": string_id, "Font": "Toast", "X": 645, "Y": 45, "Width": 475, "Height": 120,
                    "Horizontal Alignment": "left", "Vertical Alignment": "center", "Wordbreak": True}}},
            ]}}]}}}


def loading_screen():
    """The loading screen, with the loading bar under its title: a faint
    track and the gold bar that fills it as the level's assets load."""
    doc = popups.loading_screen()
    bar = {"X": 310, "Y": 548, "W": 1000, "H": 14}
    doc["RootEntity"]["data"]["ChildEntities"] += [
        {"type": "KyGameImageEntity", "name": "LoadingTrack", "data": {"Properties": {
            "Rect": bar, "Color": {"R": 255, "G": 255, "B": 255, "A": 40}},
            "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": 2}}}}}},
        {"type": "KyProgressBarEntity", "name": "LoadingBar", "data": {"Properties": {"Rect": bar, "Color": GOLD}}},
    ]
    return doc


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
    screens = {
        "Loading": loading_screen(),
        "WindowsSnapView": popups.windows_snap_view_screen(),
        "MessageBoxSimpleA": popups.roomy_box(popups.message_box_simple_a_screen()),
        "MessageBoxSimpleAB": popups.roomy_box(popups.message_box_simple_ab_screen()),
        "MessageBoxWait": popups.roomy_box(popups.message_box_wait_screen()),
        "DialogQuitRace": popups.roomy_box(popups.dialog_quit_race_screen()),
        "Challenge_DownloadToast": popups.challenge_download_toast_screen(),
        "PauseNetGame": pause_screen(),
        "Title": title_screen(),
        "Pause": pause_menu_screen(),
        "DevGrants": rewards.dev_grants_screen(),
    }
    screens.update(settings.screens())
    screens.update(carousel.screens(sys.modules[__name__]))
    screens.update(pause.screens(sys.modules[__name__]))
    screens.update(boats.screens(sys.modules[__name__]))
    screens.update(skills.screens(sys.modules[__name__], screens))
    settings.add_career_road(screens["SeriesOverview"])
    settings.add_tutorial_road(screens["SeriesOverview"])
    screens.update(splitscreen.screens(sys.modules[__name__]))
    screens.update(garage.screens(sys.modules[__name__]))
    screens.update(challenge.screens(sys.modules[__name__]))
    challenge.decorate(sys.modules[__name__], screens)
    screens.update(netgame.screens(sys.modules[__name__]))
    back_buttons.decorate(sys.modules[__name__], screens)
    for name, doc in screens.items():
        write_if_changed(DATA / "Projects" / "Screens" / (name + ".kyprj"), json.dumps(doc, indent=2) + "\n")
    for name, string_id in TOAST_SCREENS.items():
        screens[name] = None
        write_if_changed(DATA / "Projects" / "Screens" / (name + ".kyprj"), format_json(toast_screen(string_id)) + "\n")

    hud_docs = huds.huds()
    hud_docs.update(netgame.huds(huds))
    (DATA / "Projects" / "HUDs").mkdir(exist_ok=True)
    for name, doc in hud_docs.items():
        write_if_changed(DATA / "Projects" / "HUDs" / (name + ".kyprj"), format_json(doc) + "\n")

    lists = DATA / "Data" / "AssetLists" / "Projects.json"
    held = json.loads(lists.read_text(encoding="utf-8"))
    add_lines_before_close(lists, [f'  "Screens/{n}": {{"File": "Projects/Screens/{n}.kyprj"}}' for n in screens
                                   if "Screens/" + n not in held] +
                           [f'  "HUDs/{n}": {{"File": "Projects/HUDs/{n}.kyprj"}}' for n in hud_docs
                            if "HUDs/" + n not in held])
    textures = DATA / "Data" / "AssetLists" / "Textures.json"
    held = json.loads(textures.read_text(encoding="utf-8"))
    add_lines_before_close(textures, [f'  "{t}": {{"File": "Data/Textures/{t}.tga"}}'
                                      for t in BUTTON_TEXTURES + huds.TEXTURES + settings.TEXTURES + carousel.MENU_TEXTURES + boats.TEXTURES
                                      + skills.TEXTURES + challenge.TEXTURES + netgame.TEXTURES + splitscreen.TEXTURES
                                      if t not in held] +
                           [f'  "{t}": {{"File": "{f}"}}' for t, f in {**netgame.MACRO_TEXTURES, **story.MACRO_TEXTURES}.items()
                            if t not in held])

    fonts = DATA / "Data" / "DBs" / "FontDB.json"
    if "MenuButton" not in json.loads(fonts.read_text(encoding="utf-8")):
        add_lines_before_close(fonts, [BUTTON_FONT])
    held = json.loads(fonts.read_text(encoding="utf-8"))
    add_lines_before_close(fonts, [line for name, line in {**huds.FONTS, **settings.FONTS}.items() if name not in held])

    constants_path = DATA / "Data" / "DBs" / "ConstantDB.json"
    constants = json.loads(constants_path.read_text(encoding="utf-8"))
    changed = pause.write_constants(constants)
    changed = boats.write_constants(constants) or changed
    changed = splitscreen.write_constants(constants) or changed
    changed = garage.write_constants(constants) or changed
    if constants.get("ScreenStacks") != SCREEN_STACKS:
        constants["ScreenStacks"] = SCREEN_STACKS
        changed = True
    if changed:
        write_json(constants_path, constants)

    for table in sorted((DATA / "Data" / "Strings").glob("*.json")):
        held = json.loads(table.read_text(encoding="utf-8"))["Strings"]
        missing = [f'    {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}'
                   for k, v in {**STRINGS, **MENU_STRINGS, **huds.STRINGS, **rewards.STRINGS, **settings.STRINGS,
                                **carousel.STRINGS, **pause.STRINGS, **boats.STRINGS, **skills.STRINGS,
                                **challenge.STRINGS, **netgame.STRINGS, **splitscreen.STRINGS, **garage.STRINGS,
                                **story.STRINGS, **back_buttons.STRINGS}.items()
                   if k not in held]
        add_lines_before_close(table, missing)

    screen_map.write()


if __name__ == "__main__":
    main()

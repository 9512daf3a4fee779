"""The split-screen pause menu, the maker's title screen and the download
screen as kyscreengen.py writes them, with their texts and the title
sequence's times. The widgets come from kyscreengen.py (passed in as `g`)."""

# ConstantDB "TitleSequence": each title screen fades in from black, stays
# and fades out again (seconds); "OnNextScreen" (a key, a pad button or a
# click on the screen) ends the stay early.
TITLE_SEQUENCE = {"FadeTime": 0.5, "WaitTime": 2.0}

STRINGS = {
    "Title_Maker": "Tallowin",
    "Title_MakerLine": "Boats, water and speed",
    "Downloading_Heading": "Downloading",
    "Downloading_Body": "Getting the game's extra content ready.",
    "Downloading_Percent": "[[DOWNLOAD_PERCENT]]%",
}

WHOLE = {"X": 0, "Y": 0, "W": 1620, "H": 1080}
BLACK = {"R": 0, "G": 0, "B": 0, "A": 255}


def backdrop(name="Backdrop"):
    """Opaque black over the whole screen, behind everything else."""
    return {"type": "KyGameImageEntity", "name": name, "data": {
        "Properties": {"Rect": WHOLE, "Color": BLACK, "Horizontal Anchor": "left-right",
                       "Vertical Anchor": "top-bottom"},
        "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": 20}}}}}}


def pause_split_screen(g):
    """Screens/PauseSplitScreen: the split-screen race's pause menu, worked
    by the pad that paused it: Resume and Quit (to the main menu); Back and
    Start resume."""
    return g.screen([
        g.game_image("Panel", "UI/Panel", 510, 290, 600, 480, z=10),
        g.game_text("Heading", "Pause_Heading", "LoadingTitle", 510, 310, 600, 110),
        g.menu_button("Resume", "Pause_Resume", 450, "ResumeRace", down="Quit"),
        g.menu_button("Quit", "Pause_Quit", 590, "QuitRace", up="Resume"),
        g.action("ResumeRace", "KyResumeActionGameUIAction"),
        g.action("QuitRace", "KyEndActionGameUIAction", **{"Screen Stack": "MainMenu"}),
        g.pad_input("Back", "Back", "ResumeRace"),
        g.pad_input("Unpause", "Pause", "ResumeRace"),
        g.on_start("Focus", "Resume", "SetFocus"),
    ])


def title_maker_screen(g):
    """Screens/TitleTallowin: the maker's logo on black. Enter, a pad's A or
    B, or a click anywhere goes on to the next title screen."""
    skip = {"type": "KyGameButtonEntity", "name": "Skip", "data": {
        "Properties": {"Touch Rect": WHOLE, "Horizontal Anchor": "left-right", "Vertical Anchor": "top-bottom"},
        "Components": g.connect(("Pressed", "Next", "Trigger"))}}
    return g.screen([
        backdrop(),
        g.game_image("Logo", "UI/Logo", 510, 260, 600, 300),
        g.game_text("Maker", "Title_Maker", "LoadingTitle", 310, 600, 1000, 110),
        g.game_text("Line", "Title_MakerLine", "LoadingTip", 310, 720, 1000, 60),
        skip,
        g.pad_input("Back", "Back", "Next"),
        g.action("Next", "KyNextScreenUIAction"),
        g.on_start("Focus", "Skip", "SetFocus"),
    ])


def downloading_screen(g):
    """Screens/Downloading: the share of the expansion package provided so
    far, from the font macro DOWNLOAD_PERCENT."""
    return g.screen([
        backdrop(),
        g.game_image("Panel", "UI/Panel", 410, 340, 800, 400, z=10),
        g.game_text("Heading", "Downloading_Heading", "LoadingTitle", 410, 360, 800, 110),
        g.game_text("Body", "Downloading_Body", "LoadingTip", 430, 480, 760, 60),
        g.game_text("Percent", "Downloading_Percent", "LoadingTitle", 410, 570, 800, 110),
    ])


def screens(g):
    """Screen name (under Screens/) -> project document."""
    return {
        "PauseSplitScreen": pause_split_screen(g),
        "TitleTallowin": title_maker_screen(g),
        "Downloading": downloading_screen(g),
    }


def write_constants(constants):
    """Puts the title sequence's times into the ConstantDB document; True
    when it changed."""
    if constants.get("TitleSequence") == TITLE_SEQUENCE:
        return False
    constants["TitleSequence"] = dict(TITLE_SEQUENCE)
    return True

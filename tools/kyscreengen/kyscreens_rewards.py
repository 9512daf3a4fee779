"""The sample result screen of a career event as kyscreengen.py writes it:
shown over the end of the race (a strip along the bottom, so the podium
stays in view), it counts the event's currency and experience into the
profile with the tick sound, lights the stars of the player's place, shows
"Level up!" when the experience crosses a level, and the balances the
profile holds. Any UI button or key skips the count to its end; once the
money is counted, Continue takes the focus, and Return on it leaves the race:
after a career event back to the career's event list (the "Career" stack),
after any other to the main menu."""

REWARD_COUNT_TIME = 2.0
REWARD_TICK_SFX = "UI/Navigate"

# Every UI channel skips the count.
SKIP_CHANNELS = ["Up", "Down", "Left", "Right", "Select", "Back", "UIAction1", "UIAction2", "Pause"]

STRINGS = {
    "Results_Heading": "Event complete",
    "Results_Currency": "Money +[[REWARD_CURRENCY]]",
    "Results_Experience": "Experience +[[REWARD_EXPERIENCE]]",
    "Results_LevelUp": "Level up!",
    "Results_Balance": "Level [[LEVEL]]   Money [[CURRENCY]]",
    "Results_Continue": "Continue",
    "DevGrants_Heading": "Development grants",
    "DevGrants_Body": "+1,000 experience, +5,000 money, +10 skill points",
}

GOLD = {"R": 255, "G": 214, "B": 120, "A": 255}
PANEL = {"R": 24, "G": 52, "B": 96, "A": 255}


def _connect(*plugs):
    out = {}
    for plug, target, target_plug in plugs:
        out.setdefault(plug, {"Connections": []})["Connections"].append(
            {"EntityName": "Root/" + target, "PlugName": target_plug})
    return {"KyScriptComponent": {"Plugs": out}}


def _at_depth(z):
    return {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": z}}}}


def _box(name, x, y, w, h, color, z, visible=True):
    props = {"Color": color, "X": x, "Y": y, "Width": w, "Height": h}
    if not visible:
        props["Visible"] = False
    return {"type": "KyUIImageEntity", "name": name, "data": {"Properties": props, "Components": _at_depth(z)}}


def _text(kind, name, string_id, font, x, y, w, h, visible=True, extra=None, components=None):
    props = {"String ID": string_id, "Font": font, "Rect": {"X": x, "Y": y, "W": w, "H": h},
             "Horizontal Alignment": "center", "Vertical Alignment": "center"}
    if not visible:
        props["Visible"] = False
    props.update(extra or {})
    data = {"Properties": props}
    if components:
        data["Components"] = components
    return {"type": kind, "name": name, "data": data}


def _continue_button():
    """Continue, at the panel's bottom right: it takes the focus once the
    money is counted, so that the keys that skip the count do not leave."""
    rect = {"X": 1000, "Y": 992, "W": 240, "H": 56}
    return {"type": "KyGameButtonEntity", "name": "Continue", "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "LoadingTip",
                       "String ID": "Results_Continue", "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected"},
        "Components": _connect(("Pressed", "IsCareer", "Trigger"))}}


def _reward(name, kind, string_id, x, *done):
    return _text("KyRewardTextEntity", name, string_id, "LoadingTip", x, 850, 420, 80,
                 extra={"Type": kind, "Count Time": REWARD_COUNT_TIME, "Tick Sfx": REWARD_TICK_SFX},
                 components=_connect(("LevelUp", "LevelUp", "Show"), *done))


def career_result_screen():
    """Screens/CareerResult."""
    children = [
        _box("Panel", 360, 780, 900, 280, PANEL, 10),
        _box("PanelEdge", 360, 780, 900, 6, GOLD, 9),
        _text("KyGameTextEntity", "Heading", "Results_Heading", "LoadingTitle", 380, 792, 560, 56,
              extra={"ShrinkToFit": True}),
        _text("KyGameTextEntity", "LevelUp", "Results_LevelUp", "LoadingTip", 940, 790, 300, 60, visible=False),
        _reward("Currency", "Currency", "Results_Currency", 380, ("Done", "Continue", "SetFocus")),
        _reward("Experience", "Experience", "Results_Experience", 820),
        _box("Star1", 720, 945, 50, 40, GOLD, 5, visible=False),
        _box("Star2", 785, 945, 50, 40, GOLD, 5, visible=False),
        _box("Star3", 850, 945, 50, 40, GOLD, 5, visible=False),
        _text("KyGameTextEntity", "Balance", "Results_Balance", "LoadingTip", 380, 990, 600, 60),
        _continue_button(),
        {"type": "KyIsEventTypeEntity", "name": "IsCareer", "data": {
            "Properties": {"Type": "CareerEvent"},
            "Components": _connect(("True", "EndToCareer", "Trigger"), ("False", "EndToMenu", "Trigger"))}},
        {"type": "KyEndActionGameUIAction", "name": "EndToCareer", "data": {"Properties": {"Screen Stack": "Career"}}},
        {"type": "KyEndActionGameUIAction", "name": "EndToMenu", "data": {"Properties": {"Screen Stack": "MainMenu"}}},
        {"type": "KyStarsEarnedEntity", "name": "Stars", "data": {"Components": _connect(
            ("1", "Star1", "Show"),
            ("2", "Star1", "Show"), ("2", "Star2", "Show"),
            ("3", "Star1", "Show"), ("3", "Star2", "Show"), ("3", "Star3", "Show"))}},
        {"type": "KyOnProjectInitializedEntity", "name": "Begin", "data": {"Components": _connect(
            ("Trigger", "Currency", "Start"), ("Trigger", "Experience", "Start"), ("Trigger", "Stars", "In"))}},
    ]
    for channel in SKIP_CHANNELS:
        children.append({"type": "KyUIGamePadInputEntity", "name": "Skip" + channel, "data": {
            "Properties": {"Channel": channel, "Down": True},
            "Components": _connect(("Trigger", "Currency", "Skip"), ("Trigger", "Experience", "Skip"))}})
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}


def dev_grants_screen():
    """Screens/DevGrants: a test project that grants, once when it starts,
    1,000 experience, 5,000 purchased money and 10 purchased skill points
    (in memory; the next save writes them), and shows the balances."""
    grants = [
        {"type": "KyCheatAddExperienceEntity", "name": "Experience", "data": {"Properties": {"XP": 1000}}},
        {"type": "KyCheatPurchaseCurrencyEntity", "name": "Money", "data": {"Properties": {"Standard Amount": 5000}}},
        {"type": "KyCheatPurchaseSkillPointsEntity", "name": "SkillPoints", "data": {"Properties": {"Points": 10}}},
    ]
    children = [
        _box("Panel", 360, 300, 900, 420, PANEL, 10),
        _text("KyGameTextEntity", "Heading", "DevGrants_Heading", "LoadingTitle", 380, 320, 860, 100),
        _text("KyGameTextEntity", "Body", "DevGrants_Body", "LoadingTip", 380, 450, 860, 100),
        _text("KyGameTextEntity", "Balance", "Results_Balance", "LoadingTip", 380, 580, 860, 100),
    ] + grants + [
        {"type": "KyOnProjectInitializedEntity", "name": "Grant", "data": {"Components": _connect(
            *[("Trigger", g["name"], "Trigger") for g in grants])}},
    ]
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}

"""The rewards of a career event in the single-player post-game HUDs, as
kyscreens_hud.py places them: a strip along the bottom, under the results
table (so the podium stays in view), counts the event's currency and
experience into the profile with the tick sound, lights the stars of the
player's place, shows "Level up!" when the experience crosses a level, and
the balances the profile holds. Any UI button or key skips the count to its
end; once the money is counted, the HUD's Continue takes the focus. Also
the development grants' test screen."""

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


def _star(name, x, glyph, z):
    """One star of the reward strip, hidden until shown."""
    return {"type": "KyUIDebugTextEntity", "name": name, "data": {
        "Properties": {"Text": glyph, "Font": "PopupHeading", "X": x, "Y": 930, "Width": 70, "Height": 70,
                       "Horizontal Alignment": "center", "Vertical Alignment": "center", "Visible": False},
        "Components": _at_depth(z)}}


def _reward(name, kind, string_id, x, *done):
    return _text("KyRewardTextEntity", name, string_id, "LoadingTip", x, 850, 420, 80, visible=False,
                 extra={"Type": kind, "Count Time": REWARD_COUNT_TIME, "Tick Sfx": REWARD_TICK_SFX},
                 components=_connect(("LevelUp", "LevelUp", "Show"), *done))


def reward_panel(continue_button):
    """The reward strip of a single-player post-game HUD, under its results
    table: hidden, and shown and counted only after a career event. Until
    the money is counted the Continue button `continue_button` has no focus,
    so the keys that skip the count do not leave; after any other event it
    takes the focus at once."""
    shown = ["Panel", "PanelEdge", "Heading", "Currency", "Experience", "Balance", "StarSlot1", "StarSlot2",
             "StarSlot3"]
    children = [
        _box("Panel", 360, 780, 900, 280, PANEL, 10, visible=False),
        _box("PanelEdge", 360, 780, 900, 6, GOLD, 9, visible=False),
        _text("KyGameTextEntity", "Heading", "Results_Heading", "LoadingTitle", 380, 792, 560, 56, visible=False,
              extra={"ShrinkToFit": True}),
        _text("KyGameTextEntity", "LevelUp", "Results_LevelUp", "LoadingTip", 940, 790, 300, 60, visible=False),
        _reward("Currency", "Currency", "Results_Currency", 380, ("Done", continue_button, "SetFocus")),
        _reward("Experience", "Experience", "Results_Experience", 820),
        # The event's three stars: the font's unearned star in each place,
        # the earned one over it for each star the race earned.
        *[_star("StarSlot%d" % i, x, "\ue011", 6) for i, x in ((1, 700), (2, 775), (3, 850))],
        *[_star("Star%d" % i, x, "\ue010", 5) for i, x in ((1, 700), (2, 775), (3, 850))],
        _text("KyGameTextEntity", "Balance", "Results_Balance", "LoadingTip", 380, 990, 600, 60, visible=False),
        {"type": "KyStarsEarnedEntity", "name": "Stars", "data": {"Components": _connect(
            ("1", "Star1", "Show"),
            ("2", "Star1", "Show"), ("2", "Star2", "Show"),
            ("3", "Star1", "Show"), ("3", "Star2", "Show"), ("3", "Star3", "Show"))}},
        {"type": "KyIsEventTypeEntity", "name": "RewardsDue", "data": {
            "Properties": {"Type": "CareerEvent"},
            "Components": _connect(*[("True", n, "Show") for n in shown],
                                   ("True", "Currency", "Start"), ("True", "Experience", "Start"),
                                   ("True", "Stars", "In"), ("False", continue_button, "SetFocus"))}},
        {"type": "KyOnProjectInitializedEntity", "name": "Begin", "data": {"Components": _connect(
            ("Trigger", "RewardsDue", "Trigger"))}},
        {"type": "KyIsEventTypeEntity", "name": "SkipDue", "data": {
            "Properties": {"Type": "CareerEvent"},
            "Components": _connect(("True", "Currency", "Skip"), ("True", "Experience", "Skip"))}},
    ]
    for channel in SKIP_CHANNELS:
        children.append({"type": "KyUIGamePadInputEntity", "name": "Skip" + channel, "data": {
            "Properties": {"Channel": channel, "Down": True},
            "Components": _connect(("Trigger", "SkipDue", "Trigger"))}})
    return children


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

"""The settings screen and the career difficulty screen as kyscreengen.py
writes them, with their strings, fonts and pictures (the pictures come from
tools/kytexgen/make_settings_textures.py).

Screens/Settings has three groups: Audio (music and effect volume), Display
(display scale, safe zone, the 60 Hz box) and Controls (steering
sensitivity, camera tilt, auto throttle for the pad and the keyboard, the
touch method), each ending in a Defaults button that restores that group.
Below the Controls group, Graphics and Controls open the graphics and the
controls screens (kyscreens_controls.py, whose screens, strings and fonts
are listed here too). Up and Down walk one focus chain through every row
and button; Left and
Right step the sliders and Select toggles the boxes. Back (the button,
Escape or pad B) saves the settings and then pops the screen.

Screens/Difficulty (Up from the career's series carousel, then its
Difficulty button) offers the three career difficulties; each button sets
its difficulty and goes back."""

SCREEN_W = 1620
COLUMN_W = 700
ROW_H = 64
LEFT_X, RIGHT_X = 90, 830

FRAME = "UI/SettingsFrame"
FRAME_SELECTED = "UI/SettingsFrameSelected"
CHECK_ON, CHECK_OFF = "UI/CheckOn", "UI/CheckOff"
BARS = "UI/SliderBars"
BAR_COUNT = 10
TEXTURES = [FRAME, FRAME_SELECTED, CHECK_ON, CHECK_OFF, BARS]

FONTS = {
    "SettingsLabel": ('  "SettingsLabel": {"FontAsset": "DejaVuSans", "Size": 30, '
                      '"Color": {"R": 235, "G": 242, "B": 255, "A": 255}}'),
    "SettingsButton": ('  "SettingsButton": {"FontAsset": "DejaVuSans", "Size": 32, "Weight": 115, '
                       '"Color": {"R": 255, "G": 255, "B": 255, "A": 255}, "OutlineWeight": 4, '
                       '"OutlineSoftness": 6, "OutlineColor": {"R": 60, "G": 40, "B": 10, "A": 200}}'),
}

STRINGS = {
    "Menu_Settings": "Settings",
    "Settings_Heading": "Settings",
    "Settings_Audio": "Audio",
    "Settings_Display": "Display",
    "Settings_Controls": "Controls",
    "Settings_MusicVolume": "Music volume",
    "Settings_EffectVolume": "Effects volume",
    "Settings_DisplayScale": "Display scale",
    "Settings_SafeZone": "Safe zone",
    "Settings_60Hz": "60 Hz",
    "Settings_SteeringSensitivity": "Tilt sensitivity",
    "Settings_CameraTilt": "Camera tilt",
    "Settings_GamePadAutoThrottle": "Auto throttle (pad)",
    "Settings_KeyboardAutoThrottle": "Auto throttle (keys)",
    "Settings_TouchMethod_Tilt": "Touch method: tilt",
    "Settings_TouchMethod_TouchA": "Touch method: touch A",
    "Settings_TouchMethod_TouchB": "Touch method: touch B",
    "Settings_Defaults": "Defaults",
    "Settings_Back": "Back",
    "Menu_Difficulty": "Difficulty",
    "Menu_Tutorial": "Tutorial",
    "Difficulty_Heading": "Career difficulty",
    "Difficulty_Easy": "Easy",
    "Difficulty_Normal": "Normal",
    "Difficulty_Hard": "Hard",
}


def _rect(x, y, w, h):
    return {"X": x, "Y": y, "W": w, "H": h}


def _connect(*plugs):
    out = {}
    for plug, target, target_plug in plugs:
        out.setdefault(plug, {"Connections": []})["Connections"].append(
            {"EntityName": "Root/" + target, "PlugName": target_plug})
    return {"KyScriptComponent": {"Plugs": out}}


def _nav(up, down):
    plugs = []
    if up:
        plugs.append(("NavUp", up, "SetFocus"))
    if down:
        plugs.append(("NavDown", down, "SetFocus"))
    return plugs


def _row_common(x, y, string_id):
    return {"Frame Image": FRAME, "Selected Frame Image": FRAME_SELECTED, "Frame Rect": _rect(x, y, COLUMN_W, ROW_H),
            "Text Rect": _rect(x + 24, y, 320, ROW_H), "Font": "SettingsLabel", "Vertical Alignment": "center",
            "String ID": string_id}


def slider(name, kind, string_id, x, y, up=None, down=None):
    """A settings slider row: the label on the left, ten bars on the right."""
    props = _row_common(x, y, string_id)
    props.update({"Bar Image": BARS, "Bar Dst Rect": _rect(x + 352, y + 12, 26, 40), "Bar Dst Delta": {"X": 32, "Y": 0},
                  "Bar Src Rect": _rect(0, 0, 16, 32), "Bar Src Delta": {"X": 0, "Y": 0},
                  "Bar Src On Delta": {"X": 16, "Y": 0}, "Bar Count": BAR_COUNT})
    return {"type": kind, "name": name, "data": {"Properties": props, "Components": _connect(*_nav(up, down))}}


def check_box(name, kind, string_id, x, y, up=None, down=None):
    """A settings check box row: the label on the left, the box on the right."""
    props = _row_common(x, y, string_id)
    props["Text Rect"] = _rect(x + 24, y, 560, ROW_H)
    props.update({"Touch Rect": _rect(x, y, COLUMN_W, ROW_H), "Checked Image": CHECK_ON,
                  "Unchecked Image": CHECK_OFF, "Check Rect": _rect(x + COLUMN_W - 72, y + 8, 48, 48)})
    return {"type": kind, "name": name, "data": {"Properties": props, "Components": _connect(*_nav(up, down))}}


def button(name, string_id, x, y, w, h, pressed, up=None, down=None):
    """A game button; `pressed` lists (entity, plug) fired in order."""
    rect = _rect(x, y, w, h)
    components = _connect(*([("Pressed", t, p) for t, p in pressed] + _nav(up, down)))
    components["KyCustomTransitionComponent"] = {"Properties": {"Duration In": 0.2, "Duration Out": 0.15}}
    return {"type": "KyGameButtonEntity", "name": name, "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "SettingsButton",
                       "String ID": string_id, "Selected Texture": "UI/ButtonSelected",
                       "Unselected Texture": "UI/ButtonUnselected"},
        "Components": components}}


def _text(name, string_id, font, x, y, w, h, align="left"):
    return {"type": "KyGameTextEntity", "name": name, "data": {"Properties": {
        "String ID": string_id, "Font": font, "Rect": _rect(x, y, w, h), "Horizontal Alignment": align,
        "Vertical Alignment": "center"}}}


def _entity(name, kind, **props):
    return {"type": kind, "name": name, "data": {"Properties": props} if props else {}}


def _pad_back(targets):
    return {"type": "KyUIGamePadInputEntity", "name": "BackInput", "data": {
        "Properties": {"Channel": "Back", "Down": True},
        "Components": _connect(*[(("Trigger", t, p)) for t, p in targets])}}


def _on_start(target):
    return {"type": "KyOnProjectInitializedEntity", "name": "Focus",
            "data": {"Components": _connect(("Trigger", target, "SetFocus"))}}


def _panel(x, y, w, h):
    return {"type": "KyGameImageEntity", "name": "Panel", "data": {
        "Properties": {"Texture Asset": "UI/Panel", "Rect": _rect(x, y, w, h)},
        "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": 10}}}}}}


# The focus chain, top to bottom: left column, then right column, then Back.
CHAIN = ["MusicVolume", "EffectVolume", "AudioDefaults", "DisplayScale", "SafeZone", "Flip60Hz", "DisplayDefaults",
         "SteeringSensitivity", "CameraTilt", "GamePadAutoThrottle", "KeyboardAutoThrottle", "ControlsDefaults",
         "GraphicsScreen", "ControlsScreen", "Back"]


def _neighbours(name):
    i = CHAIN.index(name)
    return (CHAIN[i - 1] if i > 0 else None), (CHAIN[i + 1] if i + 1 < len(CHAIN) else None)


def settings_screen():
    def s(name, kind, sid, x, y):
        return slider(name, kind, sid, x, y, *_neighbours(name))

    def c(name, kind, sid, x, y):
        return check_box(name, kind, sid, x, y, *_neighbours(name))

    def defaults(name, x, y):
        up, down = _neighbours(name)
        return button(name, "Settings_Defaults", x + COLUMN_W - 260, y, 260, 64,
                      [(name + "Action", "Trigger")], up, down)

    back_targets = [("SaveSettings", "Trigger"), ("GoBack", "Trigger")]
    up, _ = _neighbours("Back")
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": [
        _panel(50, 20, 1520, 1040),
        _text("Heading", "Settings_Heading", "LoadingTitle", 50, 40, 1520, 100, align="center"),
        _text("AudioHeading", "Settings_Audio", "PopupHeading", LEFT_X, 144, COLUMN_W, 80),
        s("MusicVolume", "KyMusicVolumeSettingsEntity", "Settings_MusicVolume", LEFT_X, 230),
        s("EffectVolume", "KyEffectVolumeSettingsEntity", "Settings_EffectVolume", LEFT_X, 310),
        defaults("AudioDefaults", LEFT_X, 390),
        _entity("AudioDefaultsAction", "KySetDefaultSettingsEntity", Audio=True),
        _text("DisplayHeading", "Settings_Display", "PopupHeading", LEFT_X, 474, COLUMN_W, 80),
        s("DisplayScale", "KyDisplayScaleSettingsEntity", "Settings_DisplayScale", LEFT_X, 560),
        s("SafeZone", "KySafeZoneSettingsEntity", "Settings_SafeZone", LEFT_X, 640),
        c("Flip60Hz", "Ky60HzSettingsEntity", "Settings_60Hz", LEFT_X, 720),
        defaults("DisplayDefaults", LEFT_X, 800),
        _entity("DisplayDefaultsAction", "KySetDefaultSettingsEntity", Graphics=True),
        _text("ControlsHeading", "Settings_Controls", "PopupHeading", RIGHT_X, 144, COLUMN_W, 80),
        s("SteeringSensitivity", "KySteeringSensitivitySettingsEntity", "Settings_SteeringSensitivity", RIGHT_X, 230),
        c("CameraTilt", "KyCameraTiltSettingsEntity", "Settings_CameraTilt", RIGHT_X, 310),
        c("GamePadAutoThrottle", "KyAutoThrottleGamePadSettingsEntity", "Settings_GamePadAutoThrottle", RIGHT_X, 390),
        c("KeyboardAutoThrottle", "KyAutoThrottleKeyboardSettingsEntity", "Settings_KeyboardAutoThrottle",
          RIGHT_X, 470),
        {"type": "KyTouchMethodSettingsEntity", "name": "TouchMethod", "data": {"Properties": {
            "Rect": _rect(RIGHT_X + 24, 550, COLUMN_W - 24, ROW_H), "Font": "SettingsLabel",
            "Vertical Alignment": "center", "Tilt String ID": "Settings_TouchMethod_Tilt",
            "Touch A String ID": "Settings_TouchMethod_TouchA", "Touch B String ID": "Settings_TouchMethod_TouchB"}}},
        defaults("ControlsDefaults", RIGHT_X, 630),
        _entity("ControlsDefaultsAction", "KySetDefaultSettingsEntity", GamePadControls=True, KeyboardControls=True,
                TouchTiltControls=True),
        button("GraphicsScreen", "Settings_Graphics", RIGHT_X, 720, COLUMN_W, 64, [("OpenGraphics", "Trigger")],
               *_neighbours("GraphicsScreen")),
        _entity("OpenGraphics", "KyPushScreenUIAction", Screen="Screens/Graphics"),
        button("ControlsScreen", "Settings_ControlsScreen", RIGHT_X, 800, COLUMN_W, 64,
               [("OpenControls", "Trigger")], *_neighbours("ControlsScreen")),
        _entity("OpenControls", "KyPushScreenUIAction", Screen="Screens/Controls"),
        button("Back", "Settings_Back", (SCREEN_W - 400) // 2, 940, 400, 80, back_targets, up, None),
        _entity("SaveSettings", "KySaveSettingsEntity"),
        _entity("GoBack", "KyPopScreenUIAction"),
        _pad_back(back_targets),
        _on_start("MusicVolume"),
    ]}}}


def difficulty_screen():
    levels = ["Easy", "Normal", "Hard"]
    children = [
        _panel(410, 200, 800, 620),
        _text("Heading", "Difficulty_Heading", "LoadingTitle", 430, 220, 760, 110, align="center"),
    ]
    for i, level in enumerate(levels):
        up = levels[i - 1] if i > 0 else None
        down = levels[i + 1] if i + 1 < len(levels) else None
        children.append(button(level, "Difficulty_" + level, 570, 380 + i * 140, 480, 100,
                               [(level + "Difficulty", "Set"), ("GoBack", "Trigger")], up, down))
        children.append(_entity(level + "Difficulty", "KyCareerDifficultySettingsEntity", Level=level))
    children += [_entity("GoBack", "KyPopScreenUIAction"), _pad_back([("GoBack", "Trigger")]), _on_start("Normal")]
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}


def add_career_road(series):
    """Puts Difficulty at the top of the career's series screen: Up from
    its carousel focuses the button, Down goes back to the carousel."""
    children = series["RootEntity"]["data"]["ChildEntities"]
    carousel = next(c for c in children if c.get("name") == "List")
    plugs = carousel["data"]["Components"]["KyScriptComponent"].setdefault("Plugs", {})
    plugs.setdefault("NavUp", {"Connections": []})["Connections"].append(
        {"EntityName": "Root/Difficulty", "PlugName": "SetFocus"})
    children += [button("Difficulty", "Menu_Difficulty", 660, 20, 300, 80, [("ToDifficulty", "Trigger")], None, "List"),
                 _entity("ToDifficulty", "KyPushScreenUIAction", Screen="Screens/Difficulty")]


def add_tutorial_road(series):
    """Puts Tutorial at the bottom right of the career's series screen: Down
    from its carousel focuses the button, Up goes back to the carousel; the
    tutorial ends back on this screen."""
    children = series["RootEntity"]["data"]["ChildEntities"]
    carousel = next(c for c in children if c.get("name") == "List")
    plugs = carousel["data"]["Components"]["KyScriptComponent"].setdefault("Plugs", {})
    plugs.setdefault("NavDown", {"Connections": []})["Connections"].append(
        {"EntityName": "Root/Tutorial", "PlugName": "SetFocus"})
    children += [button("Tutorial", "Menu_Tutorial", 1060, 995, 260, 70, [("ToTutorial", "Trigger")], "List", None),
                 _entity("ToTutorial", "KyStartTutorialUIAction", Project="Games/Sample_Tutorial")]


def screens():
    """Screen name -> project document."""
    return {"Settings": settings_screen(), "Difficulty": difficulty_screen(), **controls.screens()}


import kyscreens_controls as controls  # noqa: E402  (uses this module's helpers)

STRINGS.update(controls.STRINGS)
FONTS.update(controls.FONTS)

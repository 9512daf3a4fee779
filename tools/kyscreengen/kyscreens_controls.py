"""The graphics screen and the controls screen, reached from the settings
screen's Graphics and Controls buttons (kyscreens_settings.py uses the
helpers there and lists these screens, strings and fonts with its own).

Screens/Graphics offers the four graphics levels as buttons (a level the
device does not offer is greyed when the screen starts) and Optimize, which
runs the performance test; a line under them shows the current level and
display scale ("GRAPHICS_LEVEL", "DISPLAY_SCALE"). Back (the button,
Escape or pad B) saves the settings and goes back; leaving stops a running
test where it stands.

Screens/Controls has one row per control channel with its game-pad binding
and its keyboard binding; Select on a binding waits under the "SimpleWait"
box for the next input of that device, and Escape gives up. Above the rows,
the two custom-map switches decide whether the stored maps are used from
the next start on (a new binding applies at once either way). Up and Down
walk a column, Left and Right change columns; Back saves and goes back."""
import kyscreens_settings as s

CONTROLS_FONT = ('  "ControlsRow": {"FontAsset": "DejaVuSans", "Size": 24, '
                 '"Color": {"R": 235, "G": 242, "B": 255, "A": 255}}')
FONTS = {"ControlsRow": CONTROLS_FONT}

# The control channels in the order of the settings manager's maps, with
# the string id and text of each row's label.
CHANNELS = [
    ("+Throttle", "Controls_Throttle", "Throttle"),
    ("+Brake", "Controls_Brake", "Brake"),
    ("+Steering", "Controls_SteerRight", "Steer right"),
    ("-Steering", "Controls_SteerLeft", "Steer left"),
    ("-LeftStuntX", "Controls_LeftStuntLeft", "Left stunt stick left"),
    ("+LeftStuntX", "Controls_LeftStuntRight", "Left stunt stick right"),
    ("-LeftStuntY", "Controls_LeftStuntDown", "Left stunt stick down"),
    ("+LeftStuntY", "Controls_LeftStuntUp", "Left stunt stick up"),
    ("-RightStuntX", "Controls_RightStuntLeft", "Right stunt stick left"),
    ("+RightStuntX", "Controls_RightStuntRight", "Right stunt stick right"),
    ("-RightStuntY", "Controls_RightStuntDown", "Right stunt stick down"),
    ("+RightStuntY", "Controls_RightStuntUp", "Right stunt stick up"),
    ("-UIRotate", "Controls_RotateLeft", "Menu rotate left"),
    ("+UIRotate", "Controls_RotateRight", "Menu rotate right"),
    ("Boost", "Controls_Boost", "Boost"),
    ("Recover", "Controls_Recover", "Recover"),
    ("Stunt", "Controls_Stunt", "Stunt"),
    ("ReverseCam", "Controls_ReverseCam", "Look back"),
    ("UIAction1", "Controls_UIAction1", "Menu action 1"),
    ("UIAction2", "Controls_UIAction2", "Menu action 2"),
]

# The pad's axes and buttons and the 81 keys, as the pad and keyboard
# services name them, with their captions.
PAD_AXES = {"LEFT_STICK_X": "Left stick X", "LEFT_STICK_Y": "Left stick Y", "RIGHT_STICK_X": "Right stick X",
            "RIGHT_STICK_Y": "Right stick Y", "LEFT_TRIGGER": "Left trigger", "RIGHT_TRIGGER": "Right trigger"}
PAD_BUTTONS = {"DPAD_UP": "D-pad up", "DPAD_DOWN": "D-pad down", "DPAD_LEFT": "D-pad left",
               "DPAD_RIGHT": "D-pad right", "START": "Start", "BACK": "Back", "L3": "Left stick press",
               "R3": "Right stick press", "LEFT_SHOULDER": "Left shoulder", "RIGHT_SHOULDER": "Right shoulder",
               "BIGBUTTON": "Guide", "A": "A", "B": "B", "X": "X", "Y": "Y"}
KEY_NAMES = (["NONE"] + [str(d) for d in range(10)] + [chr(c) for c in range(ord("A"), ord("Z") + 1)] +
             ["BACK", "ENTER", "SPACE", "TAB", "COMMA", "PERIOD", "MINUS", "PLUS", "APOSTROPHE", "SEMICOLON",
              "SLASH", "GRAVE", "BACKSLASH", "LEFT BRACKET", "RIGHT BRACKET", "LEFT", "RIGHT", "UP", "DOWN",
              "CENTER", "SHIFT", "ALT", "CONTROL", "ESCAPE", "SCROLL", "PAUSE", "INSERT", "DELETE", "HOME", "END",
              "PRIOR", "NEXT"] + ["F%d" % n for n in range(1, 13)])
assert len(KEY_NAMES) == 81
KEY_TEXTS = {"NONE": "None", "BACK": "Backspace", "ENTER": "Enter", "SPACE": "Space", "TAB": "Tab",
             "COMMA": ",", "PERIOD": ".", "MINUS": "-", "PLUS": "=", "APOSTROPHE": "'", "SEMICOLON": ";",
             "SLASH": "/", "GRAVE": "`", "BACKSLASH": "\\", "LEFT BRACKET": "[", "RIGHT BRACKET": "]",
             "LEFT": "Left arrow", "RIGHT": "Right arrow", "UP": "Up arrow", "DOWN": "Down arrow",
             "CENTER": "Keypad 5", "SHIFT": "Shift", "ALT": "Alt", "CONTROL": "Ctrl", "ESCAPE": "Esc",
             "SCROLL": "Scroll Lock", "PAUSE": "Pause", "INSERT": "Insert", "DELETE": "Delete", "HOME": "Home",
             "END": "End", "PRIOR": "Page Up", "NEXT": "Page Down"}

STRINGS = {
    "Settings_Graphics": "Graphics",
    "Settings_ControlsScreen": "Controls",
    "Graphics_Heading": "Graphics",
    "Graphics_Low": "Low",
    "Graphics_Medium": "Medium",
    "Graphics_High": "High",
    "Graphics_Ultra": "Ultra",
    "Graphics_Optimize": "Optimize",
    "Graphics_Status": "Level: [[GRAPHICS_LEVEL]]    Display scale: [[DISPLAY_SCALE]]",
    "Controls_Heading": "Controls",
    "Controls_Channel": "Control",
    "Controls_GamePad": "Game pad",
    "Controls_Keyboard": "Keyboard",
    "Controls_CustomGamePadMap": "Custom pad map",
    "Controls_CustomKeyboardMap": "Custom keyboard map",
    "Controls_Unassigned": "(not set)",
    "Controls_WaitHeading": "Rebind",
    "Controls_WaitBody": "Press the new input now, or Esc to keep the old one.",
    "Control_Image_Axis": "Stick",
    "Control_Image_Button": "Button",
    "Control_Image_Key": "Key",
}
STRINGS.update({sid: text for _, sid, text in CHANNELS})
STRINGS.update({"Control_Axis_" + n: t for n, t in PAD_AXES.items()})
STRINGS.update({"Control_Button_" + n: t for n, t in PAD_BUTTONS.items()})
STRINGS.update({"Control_Key_" + n: KEY_TEXTS.get(n, n) for n in KEY_NAMES})

LEVELS = ["Low", "Medium", "High", "Ultra"]


def _connections(plugs):
    return s._connect(*plugs)


def _start(plugs):
    """What the screen does once its project is up, in order."""
    return {"type": "KyOnProjectInitializedEntity", "name": "Start",
            "data": {"Components": _connections([("Trigger",) + p for p in plugs])}}


def _if(name, operand, on_true=(), on_false=()):
    plugs = [("Operand",) + operand] + [("True",) + t for t in on_true] + [("False",) + t for t in on_false]
    return {"type": "KyIfEntity", "name": name, "data": {"Components": _connections(plugs)}}


def graphics_screen():
    order = LEVELS + ["Optimize", "Back"]

    def button(name, string_id, y, pressed):
        i = order.index(name)
        up = order[i - 1] if i > 0 else None
        down = order[i + 1] if i + 1 < len(order) else None
        return s.button(name, string_id, 570, y, 480, 84, pressed, up, down)

    children = [
        s._panel(420, 40, 780, 1000),
        s._text("Heading", "Graphics_Heading", "LoadingTitle", 420, 60, 780, 100, align="center"),
    ]
    start = []
    for i, level in enumerate(LEVELS):
        children.append(button(level, "Graphics_" + level, 190 + 110 * i, [(level + "Level", "Set")]))
        children.append(s._entity(level + "Level", "KyGraphicsLevelSettingsEntity", Level=level))
        children.append(_if(level + "Offered", (level + "Level", "Supported"), on_false=[(level, "Disable")]))
        start.append((level + "Offered", "Trigger"))
    children += [
        button("Optimize", "Graphics_Optimize", 650, [("PerfTest", "Start")]),
        s._entity("PerfTest", "KyOptimizeSettingsEntity"),
        s._text("Status", "Graphics_Status", "SettingsLabel", 420, 770, 780, 70, align="center"),
    ]
    back = [("SaveSettings", "Trigger"), ("GoBack", "Trigger")]
    children += [
        button("Back", "Settings_Back", 900, back),
        s._entity("SaveSettings", "KySaveSettingsEntity"),
        s._entity("GoBack", "KyPopScreenUIAction"),
        s._pad_back(back),
        _start(start + [("Low", "SetFocus")]),
    ]
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}


ROW_Y0, ROW_STEP, ROW_H = 236, 36, 34
LABEL_X, PAD_X, KEY_X, BIND_W = 90, 560, 1060, 470


def _binding(column, i, channel, input_type, x, y, nav):
    button_name = "%s%d" % (column, i)
    rect = s._rect(x, y, BIND_W, ROW_H)
    button = {"type": "KyGameButtonEntity", "name": button_name, "data": {
        "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect,
                       "Selected Texture": "UI/ButtonSelected", "Unselected Texture": "UI/ButtonUnselected"},
        "Components": _connections([("Pressed", button_name + "Binding", "Start")] + nav)}}
    text = {"type": "KyInputRemappingEntity", "name": button_name + "Binding", "data": {
        "Properties": {"Rect": s._rect(x + 16, y, BIND_W - 32, ROW_H), "Font": "ControlsRow",
                       "Horizontal Alignment": "center", "Vertical Alignment": "center",
                       "Input Type": input_type, "Channel": channel, "Message Box Heading": "Controls_WaitHeading",
                       "Message Box Body": "Controls_WaitBody", "Unassigned String": "Controls_Unassigned"},
        # In front of the button's picture.
        "Components": {"KyTransformComponent": {"Properties": {"Position": {"X": 0, "Y": 0, "Z": -1}}}}}}
    return [button, text]


def controls_screen():
    n = len(CHANNELS)
    children = [
        s._panel(50, 20, 1520, 1040),
        s._text("Heading", "Controls_Heading", "LoadingTitle", 50, 24, 1520, 90, align="center"),
    ]
    switch_y = 120
    pad_switch = s.check_box("PadCustom", "KyCheckBoxEntity", "Controls_CustomGamePadMap", 90, switch_y)
    key_switch = s.check_box("KeyCustom", "KyCheckBoxEntity", "Controls_CustomKeyboardMap", 830, switch_y)
    pad_switch["data"]["Components"] = _connections(
        [("OnChecked", "PadCustomMap", "Enable"), ("OnUnchecked", "PadCustomMap", "Disable"),
         ("NavDown", "Pad0", "SetFocus"), ("NavRight", "KeyCustom", "SetFocus")])
    key_switch["data"]["Components"] = _connections(
        [("OnChecked", "KeyCustomMap", "Enable"), ("OnUnchecked", "KeyCustomMap", "Disable"),
         ("NavDown", "Key0", "SetFocus"), ("NavLeft", "PadCustom", "SetFocus")])
    children += [
        pad_switch, key_switch,
        s._entity("PadCustomMap", "KyCustomGamePadMapSettingsEntity"),
        s._entity("KeyCustomMap", "KyCustomKeyboardMapSettingsEntity"),
        _if("PadCustomShown", ("PadCustomMap", "IsEnabled"), on_true=[("PadCustom", "SetChecked")]),
        _if("KeyCustomShown", ("KeyCustomMap", "IsEnabled"), on_true=[("KeyCustom", "SetChecked")]),
        s._text("ChannelHeading", "Controls_Channel", "SettingsLabel", LABEL_X, 190, 440, 44),
        s._text("PadHeading", "Controls_GamePad", "SettingsLabel", PAD_X, 190, BIND_W, 44, align="center"),
        s._text("KeyHeading", "Controls_Keyboard", "SettingsLabel", KEY_X, 190, BIND_W, 44, align="center"),
    ]
    for i, (channel, label_id, _) in enumerate(CHANNELS):
        y = ROW_Y0 + ROW_STEP * i
        children.append(s._text("Label%d" % i, label_id, "ControlsRow", LABEL_X, y, 440, ROW_H))
        for column, input_type, x, other, side in (("Pad", "GamePad", PAD_X, "Key", "NavRight"),
                                                   ("Key", "Keyboard", KEY_X, "Pad", "NavLeft")):
            up = "%s%d" % (column, i - 1) if i > 0 else column + "Custom"
            down = "%s%d" % (column, i + 1) if i + 1 < n else "Back"
            nav = [("NavUp", up, "SetFocus"), ("NavDown", down, "SetFocus"), (side, "%s%d" % (other, i), "SetFocus")]
            children += _binding(column, i, channel, input_type, x, y, nav)
    back = [("SaveSettings", "Trigger"), ("GoBack", "Trigger")]
    back_y = ROW_Y0 + ROW_STEP * n + 16
    children += [
        s.button("Back", "Settings_Back", (s.SCREEN_W - 400) // 2, back_y, 400, 70, back, "Key%d" % (n - 1), None),
        s._entity("SaveSettings", "KySaveSettingsEntity"),
        s._entity("GoBack", "KyPopScreenUIAction"),
        s._pad_back(back),
        _start([("PadCustomShown", "Trigger"), ("KeyCustomShown", "Trigger"), ("Pad0", "SetFocus")]),
    ]
    return {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}


def screens():
    return {"Graphics": graphics_screen(), "Controls": controls_screen()}

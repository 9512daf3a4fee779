"""The paint screen's three colour wheels as kyscreengen.py writes them.

Each wheel turns through the rows of the "Colors" sheet and edits one of
the paint colour names the paint action holds (primary, secondary,
tertiary), so the preview repaints as it turns. They stand side by side
left of the preview; the primary wheel has the focus when the screen opens,
Left and Right move it between the wheels, Up and Down turn the focused
one, and a finger drags any of them."""

# Centres of the wheels across, and their height (authoring units).
WHEEL_X = [90, 200, 310]
WHEEL_Y = 430
WHEELS = [("PrimaryWheel", "Primary"), ("SecondaryWheel", "Secondary"), ("TertiaryWheel", "Tertiary")]


def wheel(g, index):
    name, kind = WHEELS[index]
    plugs = []
    if index > 0:
        plugs.append(("NavLeft", WHEELS[index - 1][0], "SetFocus"))
    if index + 1 < len(WHEELS):
        plugs.append(("NavRight", WHEELS[index + 1][0], "SetFocus"))
    components = g.connect(*plugs) if plugs else {}
    components["KyTransformComponent"] = {"Properties": {"Position": {"X": WHEEL_X[index], "Y": WHEEL_Y, "Z": 0}}}
    return {"type": "KyColorWheelEntity", "name": name, "data": {
        "Properties": {"Type": kind, "Clip Rect": {"X": -50, "Y": -200, "W": 100, "H": 400},
                       "Touch Rect": {"X": -50, "Y": -200, "W": 100, "H": 400},
                       "Swatch Rect": {"X": -45, "Y": -45, "W": 90, "H": 90},
                       "Swatch Spacing": 100, "Rotation Lag": 0.1},
        "Components": components}}


def wheels(g):
    """The wheels and the start focus, as children of the paint screen."""
    return [wheel(g, i) for i in range(len(WHEELS))] + [g.on_start("WheelFocus", WHEELS[0][0], "SetFocus")]

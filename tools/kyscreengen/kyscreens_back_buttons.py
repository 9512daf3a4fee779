"""A Back button for the screens that a pad's B or Escape leaves but that had
nothing to click to leave them: the track carousels, the career's series
and events, and the split-screen assignment and set-up. The button fires
what the screen's own Back input fires, so both leave the same way.
"""

STRINGS = {
    "Screen_Back": "Back",
}

# Screen -> the button's rectangle, placed where the screen has nothing.
TOP_LEFT = {"X": 40, "Y": 20, "W": 260, "H": 80}
BACK_BUTTONS = {
    "QuickRace": TOP_LEFT,
    "Challenge": TOP_LEFT,
    "Championship": TOP_LEFT,
    "EventOverview": TOP_LEFT,
    "SeriesOverview": {"X": 40, "Y": 995, "W": 260, "H": 70},
    "SplitScreenSelect": TOP_LEFT,
    "SplitScreenSelect3": TOP_LEFT,
    "SplitScreenSelect4": TOP_LEFT,
    "SplitScreenSetup": {"X": 20, "Y": 20, "W": 260, "H": 80},
    "SplitScreenSetup3": {"X": 20, "Y": 20, "W": 260, "H": 80},
    "SplitScreenSetup4": {"X": 20, "Y": 20, "W": 260, "H": 80},
}


def _children(doc):
    return doc["RootEntity"]["data"]["ChildEntities"]


def _back_targets(doc):
    """The (entity, plug) pairs the screen's Back input fires, else its pop."""
    for child in _children(doc):
        data = child.get("data", {})
        if child.get("type") == "KyUIGamePadInputEntity" and data.get("Properties", {}).get("Channel") == "Back":
            connections = data["Components"]["KyScriptComponent"]["Plugs"]["Trigger"]["Connections"]
            return [(c["EntityName"].split("/", 1)[1], c["PlugName"]) for c in connections]
    if any(child.get("name") == "GoBack" for child in _children(doc)):
        return [("GoBack", "Trigger")]
    return []


def decorate(g, docs):
    """Adds the Back buttons to the screens of `docs` (name -> document)."""
    for name, rect in BACK_BUTTONS.items():
        doc = docs.get(name)
        if doc is None or any(child.get("name") == "BackButton" for child in _children(doc)):
            continue
        targets = _back_targets(doc)
        if not targets:
            continue
        _children(doc).append({"type": "KyGameButtonEntity", "name": "BackButton", "data": {
            "Properties": {"Image Rect": rect, "Touch Rect": rect, "Text Rect": rect, "Font": "MenuButton",
                           "String ID": "Screen_Back", "Selected Texture": "UI/ButtonSelected",
                           "Unselected Texture": "UI/ButtonUnselected"},
            "Components": g.connect(*[("Pressed", target, plug) for target, plug in targets])}})

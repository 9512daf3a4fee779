#!/usr/bin/env python3
"""The front end's screen map, read from the screens' projects.

Usage (from the repository root):
  python3 tools/kyscreengen/kyscreens_map.py           writes docs/front-end.md
  python3 tools/kyscreengen/kyscreens_map.py --check   fails (exit code 1, a
                                                       line per fault) when
                                                       docs/front-end.md is not
                                                       what this writes, or a
                                                       screen of the map has no
                                                       way back or nothing
                                                       focused under pad and
                                                       keyboard

kyscreengen.py writes the map after the screens. Which widget leads to which
screen comes only from the projects' wiring: the script plugs from an input
(a pad or key channel, a button, a carousel's item, a player's panel) through
the logic entities (ifs, counters) to the actions that push, pop or replace a
screen, start or end a race or quit. The screens the game opens by itself
(the loading screen, the pause menus, the results) are named in RACE_SCREENS.
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DATA = ROOT / "data"
DOC = ROOT / "docs" / "front-end.md"

FIRST_SCREEN = "Screens/Title"

# Screens the game itself opens during a race, and when.
RACE_SCREENS = {
    "Screens/Loading": "while a race's track loads",
    "Screens/Pause": "Pause (Escape, pad Start) during a race",
    "Screens/PauseSplitScreen": "Pause during a split-screen race",
}
# The results: each game's post-game HUD, shown once the race is over.
RESULTS_SUFFIX = "PostGameHUD"

# Where each kind of race hands back to the front end: (the race, the screen
# stack its results' Continue takes, where a run driven by its race options
# goes when the results end by themselves). The pause menu's Quit takes
# every race to the main menu.
RACE_ENDS = [
    ("A quick race", "MainMenu", "the next quick race starts (with --Menus=On: the main menu)"),
    ("A career event (from the event list, or --Event=E1)", "Career",
     "the same, the event list; with races left (--Races), the event again from there"),
    ("A challenge", "Challenge",
     "the same, the board with the new time; with races left, the challenge again from there"),
    ("A split-screen race", "MainMenu", "none: the results wait for Continue"),
    ("The tutorial (no results: its end)", "Series", "the same, the series screen"),
    ("An online match (its end or leaving it)", "Main Menu", "the same"),
]

# Screens that need no way back, and why.
NO_WAY_BACK = {
    "Screens/Title": "the bottom of every stack",
    "Screens/Loading": "it goes by itself once the race has loaded",
}

# Widgets that take their own player's pad: a screen holding one needs no
# other focus.
SELF_DRIVEN = {"KySplitScreenConfigEntity"}

# What a screen action does; `None` for the screen a property names.
MOVES = {
    "KyPushScreenUIAction": "opens",
    "KySetScreenUIAction": "replaced by",
    "KyPopScreenUIAction": "back",
    "KyEndActionGameUIAction": "ends the race:",
    "KyStartActionGameUIAction": "starts the race",
    "KyStartTutorialUIAction": "starts the tutorial",
    "KyStartSplitScreenGameUIAction": "starts the split-screen race",
    "KyShutdownAppUIAction": "quits the program",
    "KyNextScreenUIAction": "the next title screen",
    "KyPushNewsScreenUIAction": "opens the news",
    "KyResumeActionGameUIAction": "resumes the race",
    "KyRestartActionGameUIAction": "restarts the race",
    "KyCloseDialogEntity": "closes the dialog",
    "KyCloseMessageBoxEntity": "closes the message box",
    "KyNetGameLeaveMatchEntity": "leaves the match",
    "KyNetGameCreateMatchEntity": "creates an online match (its waiting room opens once it is made)",
}
# Moves that leave the screen (a way back or on, not deeper).
LEAVING = {"KySetScreenUIAction", "KyPopScreenUIAction", "KyEndActionGameUIAction", "KyShutdownAppUIAction",
           "KyNextScreenUIAction", "KyResumeActionGameUIAction", "KyCloseDialogEntity",
           "KyCloseMessageBoxEntity", "KyNetGameLeaveMatchEntity"}
# Logic entities the wiring runs through, and the plugs they fire.
LOGIC_OUTPUTS = {"KyIfEntity": ("True", "False"), "KyIsEventTypeEntity": ("True", "False"),
                 "KyCounterEntity": ("Trigger",), "KySetIntegerEntity": ("Set",)}
# The plugs by which a user works a widget, and how.
WIDGET_PLUGS = {"Pressed": "Select on it, a click", "ItemChosen": "Select on it, a tap",
                "OnChecked": "checked (Select on it, a click)", "OnUnchecked": "unchecked (Select on it, a click)",
                "OnItemPressed": "Select on an item, a click", "OnLeaveBegin": "its player's Back",
                "OnReadyBegin": "its player's Select"}
WIDGET_KINDS = {"KyGameButtonEntity": "button", "KyUITouchButtonEntity": "button", "KyCheckBoxEntity": "check box",
                "KySplitScreenConfigEntity": "a player's panel", "KySkillListEntity": "list"}
KEY_NAMES = {"ESCAPE": "Escape", "BACK": "Backspace", "ENTER": "Enter", "UP": "Up", "DOWN": "Down",
             "LEFT": "Left", "RIGHT": "Right"}


def load_project(name, data):
    path = data / "Projects" / (name + ".kyprj")
    return json.loads(path.read_text(encoding="utf-8")) if path.exists() else None


class Screen:
    """One project's entities by their long names, with their plugs."""

    def __init__(self, name, doc):
        self.name = name
        self.entities = {}
        self._walk(doc["RootEntity"], "Root")

    def _walk(self, entity, path):
        self.entities[path] = entity
        for child in entity.get("data", {}).get("ChildEntities", []):
            self._walk(child, path + "/" + child.get("name", ""))

    @staticmethod
    def script(entity):
        return entity.get("data", {}).get("Components", {}).get("KyScriptComponent", {})

    def plugs(self, path):
        out = []
        for plug, wires in self.script(self.entities[path]).get("Plugs", {}).items():
            for wire in wires.get("Connections", []):
                out.append((plug, wire["EntityName"], wire["PlugName"]))
        return out

    def type_of(self, path):
        entity = self.entities.get(path)
        return entity["type"] if entity else None

    def short(self, path):
        return path.split("/", 1)[1] if "/" in path else path

    def moves_from(self, path, plug):
        """The screen actions the output `plug` of `path` reaches, each with
        the conditions on the way: (action path, [conditions])."""
        found, seen = [], set()
        stack = [(target, target_plug, []) for p, target, target_plug in self.plugs(path) if p == plug]
        while stack:
            target, target_plug, conditions = stack.pop(0)
            kind = self.type_of(target)
            if kind in MOVES:
                if (target, tuple(conditions)) not in seen:
                    seen.add((target, tuple(conditions)))
                    found.append((target, conditions))
                continue
            if kind in LOGIC_OUTPUTS and (target, target_plug) not in seen:
                seen.add((target, target_plug))
                for out_plug, nxt, nxt_plug in self.plugs(target):
                    if out_plug in LOGIC_OUTPUTS[kind]:
                        cond = conditions + ([f"{self.short(target)} is {out_plug.lower()}"]
                                             if out_plug in ("True", "False") else
                                             [f"{self.short(target)} reaches its count"]
                                             if kind == "KyCounterEntity" else [])
                        stack.append((nxt, nxt_plug, cond))
        return found

    def inputs(self):
        """(input label, widget label, output path, output plug) of every
        way a user works this screen, in the project's order."""
        out = []
        overviews = {}
        for path, entity in self.entities.items():
            ref = self.script(entity).get("Refs", {}).get("Overview")
            if ref:
                overviews[ref] = self.short(path)
        for path, entity in self.entities.items():
            kind = entity["type"]
            if kind == "KyUIGamePadInputEntity":
                channel = entity.get("data", {}).get("Properties", {}).get("Channel", "")
                out.append((("channel", channel), "the screen", path, "Trigger"))
                continue
            for plug in dict.fromkeys(p for p, _, _ in self.plugs(path)):
                if plug not in WIDGET_PLUGS:
                    continue
                if plug == "ItemChosen":
                    where = overviews.get(path)
                    label = f"{where}'s items ({self.short(path)})" if where else f"{self.short(path)} (item)"
                    out.append((("item", None), label, path, plug))
                else:
                    out.append((("widget", plug), f"{self.short(path)} ({WIDGET_KINDS.get(kind, 'widget')})", path, plug))
        return out

    def self_driven(self):
        return any(e["type"] in SELF_DRIVEN for e in self.entities.values())

    def takes_select(self):
        """Whether Select is wired for the whole screen."""
        return any(e["type"] == "KyUIGamePadInputEntity" and self.plugs(p) and
                   e.get("data", {}).get("Properties", {}).get("Channel") == "Select"
                   for p, e in self.entities.items())

    def start_focus(self):
        """What gets the focus once the screen is up: the widgets a SetFocus
        reaches from the screen's start, through any plugs."""
        focused, seen = [], set()
        stack = [p for p, e in self.entities.items() if e["type"] == "KyOnProjectInitializedEntity"]
        while stack:
            path = stack.pop(0)
            if path in seen:
                continue
            seen.add(path)
            for _, target, target_plug in self.plugs(path):
                if target_plug == "SetFocus":
                    if self.short(target) not in focused:
                        focused.append(self.short(target))
                elif target in self.entities:
                    stack.append(target)
        return focused


class InputNames:
    """The keys and pad buttons of the UI channels, from InputDB's first
    mapping."""

    def __init__(self, data):
        db = json.loads((data / "Data" / "DBs" / "InputDB.json").read_text(encoding="utf-8"))
        mapping = next(iter(db["DefaultMapping"].values()))
        self.pad = mapping.get("GamePad", {}).get("Buttons", {})
        self.keys = mapping.get("Keyboard", {}).get("Buttons", {})

    @staticmethod
    def _names(binding):
        items = binding if isinstance(binding, list) else [binding] if binding else []
        names = []
        for b in items:
            if b.startswith("Key/"):
                names.append(KEY_NAMES.get(b[4:], b[4:]))
            elif b.startswith("Button/"):
                names.append(b[7:].replace("DPAD_", "D-pad ").replace("_", " ").title().replace("D-Pad", "D-pad"))
        return names

    def label(self, channel):
        keys = self._names(self.keys.get(channel))
        pad = self._names(self.pad.get(channel))
        parts = [" or ".join(keys)] if keys else []
        if pad:
            parts.append("pad " + " or ".join(pad))
        return f"{channel} ({', '.join(parts)})" if parts else channel


def move_text(screen, action, conditions, stacks):
    entity = screen.entities[action]
    kind = entity["type"]
    props = entity.get("data", {}).get("Properties", {})
    text = MOVES[kind]
    target = None
    if kind in ("KyPushScreenUIAction", "KySetScreenUIAction"):
        target = props.get("Screen", "")
        text += f" [{target}](#{anchor(target)})"
    elif kind == "KyEndActionGameUIAction":
        stack = props.get("Screen Stack", "")
        top = (stacks.get(stack) or [""])[-1]
        target = top or None
        text += f" [{top}](#{anchor(top)})" if top else " the front end"
    elif kind == "KyStartActionGameUIAction" and props.get("Type"):
        text += f" ({props['Type']})"
    if conditions:
        text += " when " + " and ".join(conditions)
    return text, target


def anchor(name):
    return name.lower().replace("/", "").replace(" ", "-")


def collect(data=DATA):
    """The screens of the map in the order they are reached, each with its
    rows, and the screens no wiring reaches."""
    constants = json.loads((data / "Data" / "DBs" / "ConstantDB.json").read_text(encoding="utf-8"))
    stacks = constants.get("ScreenStacks", {})
    names = InputNames(data)
    projects = json.loads((data / "Data" / "AssetLists" / "Projects.json").read_text(encoding="utf-8"))
    results = sorted(n for n in projects if n.startswith("HUDs/") and n.endswith(RESULTS_SUFFIX))
    order = [FIRST_SCREEN]
    opened_by = {FIRST_SCREEN: "the start of the program"}
    opened_by.update(RACE_SCREENS)
    opened_by.update({n: "the end of the race" for n in results})
    screens = {}
    queue = [FIRST_SCREEN]
    starts_race = False
    while queue:
        name = queue.pop(0)
        doc = load_project(name, data)
        if doc is None:
            screens[name] = None
            continue
        screen = Screen(name, doc)
        rows = []
        for source, widget, path, plug in screen.inputs():
            for action, conditions in screen.moves_from(path, plug):
                text, target = move_text(screen, action, conditions, stacks)
                kind = screen.type_of(action)
                starts_race = starts_race or kind in ("KyStartActionGameUIAction", "KyStartSplitScreenGameUIAction",
                                                     "KyStartTutorialUIAction")
                how = names.label(source[1]) if source[0] == "channel" else WIDGET_PLUGS[plug]
                rows.append({"widget": widget, "how": how, "leads": text, "kind": kind,
                             "channel": source[1] if source[0] == "channel" else None,
                             "self_driven": screen.type_of(path) in SELF_DRIVEN})
                if target and target not in order:
                    order.append(target)
                    opened_by.setdefault(target, f"{name}")
                    queue.append(target)
        screens[name] = {"screen": screen, "rows": rows}
        if not queue and starts_race:
            for extra in list(RACE_SCREENS) + results:
                if extra not in order:
                    order.append(extra)
                    queue.append(extra)
    unreached = sorted(n for n in projects if n.startswith("Screens/") and n not in order)
    return order, screens, opened_by, unreached, names


def render(data=DATA):
    order, screens, opened_by, unreached, names = collect(data)
    out = ["# The front end's screens", "",
           "Written by `tools/kyscreengen/kyscreens_map.py` from the screens' projects (the wiring from",
           "each input to the actions that open, replace or leave a screen); do not edit it by hand.",
           "`python3 tools/kyscreengen/kyscreens_map.py --check` (and the test `FrontEndScreenMap`) fails",
           "when this file differs from what the projects say, or when a screen of the map has no way",
           "back or nothing focused under pad and keyboard.", "",
           "A screen opened is pushed over the one before; back pops it; replaced by swaps the top one.",
           "A race shows the loading screen, then the race with its HUDs; its end shows the results.", ""]
    out += ["| Screen | Reached from |", "|---|---|"]
    for name in order:
        out.append(f"| [{name}](#{anchor(name)}) | {opened_by.get(name, '')} |")
    out.append("")
    for name in order:
        entry = screens.get(name)
        out.append(f"## {name}")
        out.append("")
        if entry is None:
            out += ["(no project)", ""]
            continue
        focus = entry["screen"].start_focus()
        if focus:
            out.append("Focus at the start: " + ", ".join(focus) + ".")
        elif entry["screen"].self_driven():
            out.append("Focus at the start: none; each player's panel takes its own pad.")
        elif entry["screen"].takes_select():
            out.append("Focus at the start: none; Select acts on the whole screen.")
        else:
            out.append("Focus at the start: none.")
        out.append("")
        if not entry["rows"]:
            out += ["No input leaves this screen.", ""]
            continue
        out += ["| Widget | Input | Leads to |", "|---|---|---|"]
        for row in entry["rows"]:
            out.append(f"| {row['widget']} | {row['how']} | {row['leads']} |")
        out.append("")
    out += race_ends(data)
    out += ["## Not reached from the title", "",
            "Projects of screens that no input of the map opens (the game or a tool shows them):", ""]
    out += [", ".join(n.split("/", 1)[1] for n in unreached) + ".", ""]
    return "\n".join(out)


def race_ends(data=DATA):
    """The section "Where a race ends": the screen each kind of race
    hands back to, from the screen stacks of the constants."""
    stacks = json.loads((data / "Data" / "DBs" / "ConstantDB.json").read_text(encoding="utf-8")).get(
        "ScreenStacks", {})
    out = ["## Where a race ends", "",
           "Continue on the results ends the race on the top screen of a screen stack; Back walks down the",
           "stack. A run given race options (--Laps, --Autopilot, --Races, --KeyScript) ends the results by",
           "itself a few seconds after they show (--AutoContinue); --Races=N ends the run once N races have",
           "come back to the front end, however they ended. Quit on the pause menu ends every race on",
           "[Screens/MainMenu](#screensmainmenu), also in a run driven by its options.", "",
           "| Race | Continue leads to | The run's own end |", "|---|---|---|"]
    for race, stack, own in RACE_ENDS:
        names = stacks.get(stack) or []
        top = names[-1] if names else ""
        lead = f"[{top}](#{anchor(top)})" if top else "the title"
        if len(names) > 1:
            lead += " (Back: " + ", ".join(n.split("/", 1)[1] for n in reversed(names[:-1])) + ")"
        out.append(f"| {race} | {lead} | {own} |")
    out.append("")
    return out


def faults(data=DATA):
    """A line per screen of the map that has no way back or no focus."""
    order, screens, _, _, _ = collect(data)
    lines = []
    for name in order:
        entry = screens.get(name)
        if entry is None:
            lines.append(f"{name}: no project")
            continue
        screen, rows = entry["screen"], entry["rows"]
        if name not in NO_WAY_BACK:
            if not any(row["kind"] in LEAVING for row in rows):
                lines.append(f"{name}: a dead end, no input leaves it")
            elif name.startswith("Screens/") and name != "Screens/MainMenu" and name not in RACE_SCREENS and \
                    not any(row["kind"] in LEAVING and (row["channel"] == "Back" or row["self_driven"]) for row in rows):
                lines.append(f"{name}: Back (Escape, pad B) does not leave it")
        if name != "Screens/Loading" and not screen.start_focus() and not screen.takes_select() and \
                not screen.self_driven():
            lines.append(f"{name}: nothing has the focus under pad and keyboard")
    return lines


def write():
    text = render()
    DOC.parent.mkdir(exist_ok=True)
    if not DOC.exists() or DOC.read_text(encoding="utf-8") != text:
        DOC.write_text(text, encoding="utf-8")
        print(f"wrote {DOC.relative_to(ROOT)}")


def check():
    problems = faults()
    text = render()
    if not DOC.exists():
        problems.append(f"{DOC.relative_to(ROOT)} is missing: run tools/kyscreengen/kyscreengen.py")
    elif DOC.read_text(encoding="utf-8") != text:
        held = DOC.read_text(encoding="utf-8").split("\n")
        new = text.split("\n")
        line = next((i for i, (a, b) in enumerate(zip(held, new)) if a != b), min(len(held), len(new)))
        problems.append(f"{DOC.relative_to(ROOT)} differs from the projects from its line {line + 1}: "
                        "run tools/kyscreengen/kyscreengen.py")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(check() if "--check" in sys.argv[1:] else write() or 0)

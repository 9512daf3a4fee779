#!/usr/bin/env python3
"""The screen map's reading of the wiring and its checks, on small sets of
screens written to a temporary folder; and the committed docs/front-end.md
against the sample screens (run by ctest as FrontEndScreenMap)."""
import json
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import kyscreens_map as screen_map  # noqa: E402


def wire(*plugs):
    out = {}
    for plug, target, target_plug in plugs:
        out.setdefault(plug, {"Connections": []})["Connections"].append(
            {"EntityName": "Root/" + target, "PlugName": target_plug})
    return {"KyScriptComponent": {"Plugs": out}}


def entity(kind, name, props=None, plugs=()):
    data = {}
    if props:
        data["Properties"] = props
    if plugs:
        data["Components"] = wire(*plugs)
    return {"type": kind, "name": name, "data": data}


def pad(name, channel, target):
    return entity("KyUIGamePadInputEntity", name, {"Channel": channel, "Down": True}, [("Trigger", target, "Trigger")])


def button(name, target):
    return entity("KyGameButtonEntity", name, plugs=[("Pressed", target, "Trigger")])


def focus(target):
    return entity("KyOnProjectInitializedEntity", "Focus", plugs=[("Trigger", target, "SetFocus")])


def push(name, screen):
    return entity("KyPushScreenUIAction", name, {"Screen": screen})


def pop():
    return entity("KyPopScreenUIAction", "GoBack")


class ScreenSet:
    """A data folder holding the given screens and the databases the map reads."""

    def __init__(self, screens):
        self.dir = tempfile.TemporaryDirectory()
        root = Path(self.dir.name)
        (root / "Data" / "DBs").mkdir(parents=True)
        (root / "Data" / "AssetLists").mkdir(parents=True)
        (root / "Projects" / "Screens").mkdir(parents=True)
        (root / "Data" / "DBs" / "ConstantDB.json").write_text(json.dumps({"ScreenStacks": {}}))
        (root / "Data" / "DBs" / "InputDB.json").write_text(json.dumps({"DefaultMapping": {"Steam": {
            "GamePad": {"Buttons": {"Select": "Button/A", "Back": "Button/B"}},
            "Keyboard": {"Buttons": {"Select": "Key/ENTER", "Back": "Key/ESCAPE"}}}}}))
        lists = {}
        for name, children in screens.items():
            lists["Screens/" + name] = {"File": f"Projects/Screens/{name}.kyprj"}
            doc = {"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": children}}}
            (root / "Projects" / "Screens" / (name + ".kyprj")).write_text(json.dumps(doc))
        (root / "Data" / "AssetLists" / "Projects.json").write_text(json.dumps(lists))
        self.root = root

    def close(self):
        self.dir.cleanup()


def title(*more):
    return [button("Start", "ToMenu"), entity("KySetScreenUIAction", "ToMenu", {"Screen": "Screens/Menu"}),
            focus("Start"), *more]


class ScreenMapChecks(unittest.TestCase):
    def faults(self, screens):
        data = ScreenSet(screens)
        try:
            return screen_map.faults(data.root), screen_map.render(data.root)
        finally:
            data.close()

    def test_faults_by_screen(self):
        menu = [button("Play", "ToPlay"), push("ToPlay", "Screens/Play"), pad("Back", "Back", "GoBack"), pop(),
                focus("Play")]
        cases = [
            # (what, the Play screen's entities, the fault expected or None)
            ("Back and a focus", [pad("Back", "Back", "GoBack"), pop(), focus("List")], None),
            ("Select for the whole screen", [pad("Back", "Back", "GoBack"), pop(), pad("Go", "Select", "GoBack")],
             None),
            ("no input leaves", [focus("List")], "Screens/Play: a dead end, no input leaves it"),
            ("only a button leaves", [button("Done", "GoBack"), pop(), focus("Done")],
             "Screens/Play: Back (Escape, pad B) does not leave it"),
            ("Back leaves through an if", [pad("Back", "Back", "Check"), pop(), focus("List"),
                                           entity("KyIfEntity", "Check", plugs=[("False", "GoBack", "Trigger")])],
             None),
            ("nothing focused", [pad("Back", "Back", "GoBack"), pop()],
             "Screens/Play: nothing has the focus under pad and keyboard"),
            ("a player's own panel", [entity("KySplitScreenConfigEntity", "Panel",
                                             plugs=[("OnLeaveBegin", "GoBack", "Trigger")]), pop()], None),
        ]
        for what, play, expected in cases:
            with self.subTest(what):
                found, _ = self.faults({"Title": title(), "Menu": menu, "Play": play})
                self.assertEqual(found, [expected] if expected else [])

    def test_a_missing_screen_and_an_unreached_one(self):
        found, text = self.faults({"Title": title(), "Menu": [push("ToGone", "Screens/Gone"), button("Go", "ToGone"),
                                                               pad("Back", "Back", "GoBack"), pop(), focus("Go")],
                                   "Lost": [focus("X")]})
        self.assertEqual(found, ["Screens/Gone: no project"])
        self.assertIn("## Not reached from the title\n\nProjects of screens that no input of the map opens "
                      "(the game or a tool shows them):\n\nLost.", text)

    def test_rows_name_widget_input_and_target(self):
        _, text = self.faults({"Title": title(), "Menu": [button("Play", "ToPlay"), push("ToPlay", "Screens/Play"),
                                                          pad("Back", "Back", "GoBack"), pop(), focus("Play")],
                               "Play": [pad("Back", "Back", "GoBack"), pop(), focus("X")]})
        self.assertIn("| Start (button) | Select on it, a click | replaced by [Screens/Menu](#screensmenu) |", text)
        self.assertIn("| Play (button) | Select on it, a click | opens [Screens/Play](#screensplay) |", text)
        self.assertIn("| the screen | Back (Escape, pad B) | back |", text)


class SampleScreens(unittest.TestCase):
    def test_committed_map_is_current_and_every_screen_has_back_and_focus(self):
        self.assertEqual(screen_map.faults(), [])
        doc = screen_map.DOC
        self.assertTrue(doc.exists(), "docs/front-end.md is missing: run tools/kyscreengen/kyscreengen.py")
        self.assertEqual(doc.read_text(encoding="utf-8"), screen_map.render(),
                         "docs/front-end.md is not what the projects say: run tools/kyscreengen/kyscreengen.py")


if __name__ == "__main__":
    unittest.main()

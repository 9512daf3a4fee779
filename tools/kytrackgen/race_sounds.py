"""The sample race's sounds for the player's own race: a bell as the
player's boat starts its last lap (a trigger plane across the start line,
its Y axis against the course, passes human racers to a lap filter) and a
fanfare when the player finishes on the podium (the generic event
"PlayerFinished", which the race sends when a local player crosses the
finish, asks for the player's place)."""

from script_nodes import script_node

LAST_LAP_SFX = "Game/LastLap"
PODIUM_SFX = "Game/Podium"


def race_sounds(radius, gate_width, transform):
    base = "Root/RaceSounds/"

    def node(kind, name, properties=None, plugs=None, components=None):
        return script_node(base, kind, name, properties, plugs, components)

    line = transform((radius, 0.0, 0.0), 180.0, (gate_width / 2, 1.0, 10.0))
    children = [
        node("KyTriggerPlaneEntity", "Line", {"Trigger Type": "Any Racer"}, {"OnEnter": [("Player", "In")]}, line),
        node("KyHumanFilterEntity", "Player", plugs={"Out": [("Lap", "In")]}),
        node("KyIsLapFilterEntity", "Lap", plugs={"LastLap": [("Bell", "Start")]}),
        node("KyAudioEventEntity", "Bell", {"Event Name": LAST_LAP_SFX}),
        node("KyGenericEventEntity", "Finished", {"Event Name": "PlayerFinished"},
             {"OnReceived": [("Result", "Trigger")]}),
        node("KyPlayerResultEntity", "Result",
             plugs={"1": [("Fanfare", "Start")], "2": [("Fanfare", "Start")], "3": [("Fanfare", "Start")]}),
        node("KyAudioEventEntity", "Fanfare", {"Event Name": PODIUM_SFX}),
    ]
    return {"type": "KyContainerEntity", "name": "RaceSounds", "data": {"ChildEntities": children}}

#!/usr/bin/env python3
"""Writes the sample race level "Games/Sample_Race" and its slalom variant
"Games/Sample_Slalom" into data/.

The course is a closed loop of AI waypoints round a circle, anticlockwise:
gate 0 is the start, finish and lap line, two gates a third of the way
round are checkpoints, every gate is 40 m wide. Eight "Standard" grid slots
stand in two columns behind the line, facing along the course. The output
is deterministic (fixed layout, sorted keys, rounded numbers), so running
the script again changes nothing unless the layout below changes.

Static marker buoys float at both ends of the start line and of each
checkpoint. The slalom variant runs the same loop (one lap) with a chain of
slalom gates between the waypoints, alternately left-hand (outside the
racing line, so a boat on the line passes to the gate's left) and
right-hand (inside), each marked by a buoy.

The race (not the slalom) has a police spawner beside the course after the
first checkpoint; a trigger plane a little further on puts its police boat
into play when the first racer crosses it, chasing that racer.

Both have the day sky, drawn round the camera, and the start lights: a
gantry over the start line with one lamp per step of ConstantDB
"StartLightSequence" on its beam, facing the grid. Entering the pre-game
state lights the first lamp red, each step but the last the next one, and
the last step turns them all green. A jetty outside the line and two rocks
inside the course stand clear of the racing line; none of this scenery has
a collision body, so the boats' laps are the same as without it. Smoke
rises from the jetty's far end, and a trigger plane on the start and finish
line fires a burst over the line whenever a racer crosses it.

Reeds grow in rings round the rocks and along both sides of the jetty,
casting shadows, a tree (trunk, leaf crown and impostor, which the water
reflects) stands on each rock, and floating
debris and foam patches drift either side of the racing line all the way
round; none of it touches the boats.

Gulls wheel over the bay ahead of the start and a second flock perches on
the jetty; each step of the start lights scares a bird of both, and the
jetty's birds put up their neighbours. Cars drive a road along the far
shore ahead of the start, outside the course, with their lamps lit. Bolts jump between the
gantry's masts at each step of the lights and whenever a racer crosses the
line, and a zapper plane a sixth of the way round brings racers that cross
it too slowly up to its zap speed, a bolt from a buoy beside it marking
each one.

Usage: generate_sample_race.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import math
import os
import sys

RADIUS = 150.0       # m, centre of the corridor
GATE_COUNT = 12
GATE_WIDTH = 40.0    # m, the X scale of every gate
CHECKPOINTS = (4, 8)
GRID_SLOTS = 8
GRID_ROW_SPACING = 8.0   # m between rows, behind the line
GRID_COLUMN_OFFSET = 6.0  # m either side of the racing line
SPEED_HINT = 60.0    # mph
MARKER_MODEL = "MarkerBuoy"
SKY_MODEL = "SkyDay"
SLALOM_GATES = 10
SLALOM_OFFSET = 6.0      # m from the racing line
SLALOM_LOOKAHEAD = 3
POLICE_SPAWN_ANGLE = 125.0    # degrees round the circle, after checkpoint 4 (120)
POLICE_SPAWN_OFFSET = 18.0    # m outside the racing line
POLICE_TRIGGER_ANGLE = 135.0
POLICE_STAT_LEVEL = 1
POLICE_INITIAL_SPEED = 30.0   # mph
GANTRY_MODEL = "StartGantry"    # posts 26 m either side of its centre, beam 7..8 m up
LAMP_MODEL = "StartLamp"        # 1.6 m square, 0.4 m deep
LAMP_SPACING = 4.0              # m between lamp centres along the beam
LAMP_HEIGHT = 7.5               # m, the beam's middle
LAMP_Y = -0.6                   # m, on the beam's grid side
LAMP_OFF = (50, 50, 50)
LAMP_RED = (255, 30, 20)
LAMP_GREEN = (30, 255, 60)
JETTY_SMOKE = "Level/JettySmoke"
JETTY_SMOKE_POSITION = (182.0, 17.0, 0.8)   # the far end of the jetty's deck
FINISH_BURST = "Level/FinishBurst"
FINISH_BURST_HEIGHT = 3.0                   # m, under the gantry's beam
# (model, position, heading, scale), all outside the gates' 40 m corridor.
SCENERY = (
    ("Jetty", (182.0, 10.0, 0.0), 0.0, 1.0),
    ("Rock", (114.0, 14.0, 0.0), 20.0, 1.0),
    ("Rock", (108.0, -10.0, 0.0), 75.0, 0.8),
)


REED_TEXTURE = "Foliage/Reeds"
LEAF_TEXTURE = "Foliage/Leaves"
IMPOSTOR_TEXTURE = "Foliage/TreeImpostor"
TRUNK_MODEL = "TreeTrunk"
FLOTSAM_TEXTURES = ("Foliage/Debris", "Foliage/Foam")
REEDS_PER_ROCK = 12
REEDS_PER_JETTY_SIDE = 8
LEAVES_PER_TREE = 20
FLOTSAM_PIECES = 24
FLOTSAM_OFFSET = 12.0   # m either side of the racing line, inside the 20 m corridor
BIRD_TEXTURE = "Birds/Gull"
BAY_FLOCK_CENTRE = (150.0, 70.0, 22.0)     # over the bay ahead of the start
BAY_FLOCK_BOUNDS = (70.0, 60.0, 16.0)
JETTY_FLOCK_POSITION = (182.0, 10.0, 0.7)  # perched on the jetty's deck
JETTY_FLOCK_BOUNDS = (40.0, 40.0, 14.0)
SHORE_ROAD = ((330.0, 262.0, 0.6), (240.0, 270.0, 0.6), (150.0, 266.0, 0.6), (60.0, 258.0, 0.6),
              (-30.0, 246.0, 0.6))   # the far shore, ahead of the start beyond the course's 170 m edge
MAST_HEIGHT = 6.0          # m, below the gantry's beam
MAST_OFFSET = 26.0         # m either side of the gantry's centre
ZAPPER_ANGLE = 60.0        # degrees round the circle, before the rise to the first checkpoint
# Texture coordinates run from a picture's top row down, and a quad's V0 is
# at its foot: V0 1, V1 0 stand the pictures upright.
UPRIGHT = {"V0": 1.0, "V1": 0.0}


def num(x):
    """Rounded so that the written text does not depend on float noise."""
    r = round(x, 4)
    return 0.0 if r == 0 else r


def transform(position, heading_deg, scale=(1.0, 1.0, 1.0)):
    return {"KyTransformComponent": {"Properties": {
        "Position": {"X": num(position[0]), "Y": num(position[1]), "Z": num(position[2])},
        "Rotation": {"X": 0.0, "Y": 0.0, "Z": num(heading_deg)},
        "Scale": {"X": num(scale[0]), "Y": num(scale[1]), "Z": num(scale[2])},
    }}}


def gate_name(i):
    return "Waypoint%02d" % i


def waypoint(i):
    # Heading 0 faces +Y; at angle phi on the circle the anticlockwise
    # tangent is (-sin phi, cos phi), which is heading phi.
    phi = 360.0 * i / GATE_COUNT
    rad = math.radians(phi)
    position = (RADIUS * math.cos(rad), RADIUS * math.sin(rad), 0.0)
    props = {"Speed Hint": SPEED_HINT}
    if i == 0:
        props.update({"Start": True, "Finish": True, "LapPoint": True})
    if i in CHECKPOINTS:
        props["CheckPoint"] = True
    components = transform(position, phi, (GATE_WIDTH, 1.0, 1.0))
    components["KyScriptComponent"] = {
        "Refs": {"NextA": "Root/Course/" + gate_name((i + 1) % GATE_COUNT)}}
    return {"type": "KyAiWaypointEntity", "name": gate_name(i),
            "data": {"Properties": props, "Components": components}}


def grid_slot(i):
    row, column = divmod(i, 2)
    x = RADIUS + (-GRID_COLUMN_OFFSET if column == 0 else GRID_COLUMN_OFFSET)
    y = -GRID_ROW_SPACING * (row + 1)
    return {"type": "KyGridPositionEntity", "name": "Grid%02d" % (i + 1),
            "data": {"Properties": {"Type": "Standard"},
                     "Components": transform((x, y, 0.0), 0.0)}}


def water_surface(slalom):
    # Flat 1024 m water at z 0 under the whole course, centred on the origin,
    # normal-mapped, reflecting, refracting and shadowed; the race's water
    # takes the sample colour ramp too.
    properties = {"X Size": "1024", "Y Size": "1024", "Max Wave Depth": 5, "Max Wave Height": 5}
    if not slalom:
        properties["ColorRampTextureAsset"] = "Water/ColorRamp"
    return {"type": "KyWaterSurfaceEntity", "name": "Water",
            "data": {"Properties": properties, "Components": transform((0.0, 0.0, 0.0), 0.0)}}


def buoy(name, position):
    components = transform(position, 0.0)
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": MARKER_MODEL}}
    return {"type": "KyStaticModelEntity", "name": name, "data": {"Components": components}}


def line_markers():
    markers = []
    for i in (0,) + CHECKPOINTS:
        rad = math.radians(360.0 * i / GATE_COUNT)
        for side, r in (("In", RADIUS - GATE_WIDTH / 2), ("Out", RADIUS + GATE_WIDTH / 2)):
            markers.append(buoy("Buoy%02d%s" % (i, side), (r * math.cos(rad), r * math.sin(rad), 0.0)))
    return markers


def slalom_gate_name(k):
    return "Gate%02d" % k


def slalom_position(k):
    # Half way between waypoints k and k + 1, starting after the line; even
    # gates are left-hand ones outside the line, odd ones right-hand inside.
    phi = 360.0 * (k + 0.5) / GATE_COUNT
    left = k % 2 == 0
    r = RADIUS + (SLALOM_OFFSET if left else -SLALOM_OFFSET)
    rad = math.radians(phi)
    return (r * math.cos(rad), r * math.sin(rad), 0.0), phi, left


def slalom_gate(k):
    position, heading, left = slalom_position(k)
    components = transform(position, heading)
    if k + 1 < SLALOM_GATES:
        components["KyScriptComponent"] = {"Refs": {"NextGate": "Root/Slalom/" + slalom_gate_name(k + 1)}}
    props = {"Is Left Hand Gate": left, "Gate Lookahead": SLALOM_LOOKAHEAD}
    return {"type": "KySlalomGateEntity", "name": slalom_gate_name(k),
            "data": {"Properties": props, "Components": components}}


def police():
    # The plane's Y axis points against the course: crossing along the
    # course enters it.
    rad = math.radians(POLICE_SPAWN_ANGLE)
    r = RADIUS + POLICE_SPAWN_OFFSET
    spawner = {"type": "KyNuisanceSpawnerEntity", "name": "Spawner",
               "data": {"Properties": {"Opponent": "Police", "Stat Level": POLICE_STAT_LEVEL,
                                       "Initial Speed": POLICE_INITIAL_SPEED},
                        "Components": transform((r * math.cos(rad), r * math.sin(rad), 0.0),
                                                POLICE_SPAWN_ANGLE)}}
    rad = math.radians(POLICE_TRIGGER_ANGLE)
    components = transform((RADIUS * math.cos(rad), RADIUS * math.sin(rad), 0.0), POLICE_TRIGGER_ANGLE + 180.0,
                           (GATE_WIDTH / 2, 1.0, 10.0))
    components["KyScriptComponent"] = {"Plugs": {"OnEnter": {"Connections": [
        {"EntityName": "Root/Police/Spawner", "PlugName": "Spawn"}]}}}
    trigger = {"type": "KyTriggerPlaneEntity", "name": "Trigger",
               "data": {"Properties": {"Trigger Type": "Any Racer"}, "Components": components}}
    return {"type": "KyContainerEntity", "name": "Police", "data": {"ChildEntities": [spawner, trigger]}}


def sky():
    return {"type": "KySkyBoxEntity", "name": "Sky", "data": {"Properties": {"Model Asset": SKY_MODEL}}}


def color(rgb):
    return {"R": rgb[0], "G": rgb[1], "B": rgb[2], "A": 255}


def plugs(name, targets):
    return {"KyScriptComponent": {"Plugs": {name: {"Connections": [
        {"EntityName": entity, "PlugName": plug} for entity, plug in targets]}}}}


def static_model(name, model, position, heading=0.0, scale=1.0):
    components = transform(position, heading, (scale, scale, scale))
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": model}}
    return {"type": "KyStaticModelEntity", "name": name, "data": {"Components": components}}


def start_lights(steps):
    """The gantry, its lamps (props, dark until set) and the script that
    colours them: "OnPreGameEnter" and every step but the last light the
    next lamp red, the last step all of them green."""
    base = "Root/StartLights/"
    count = len(steps)
    children = [static_model("Gantry", GANTRY_MODEL, (RADIUS, 0.0, 0.0))]
    for k in range(count):
        x = RADIUS + (k - (count - 1) / 2.0) * LAMP_SPACING
        components = transform((x, LAMP_Y, LAMP_HEIGHT), 0.0)
        components["Ky3dDrawStaticModelComponent"] = {"Properties": {
            "Model Asset": LAMP_MODEL, "Color": color(LAMP_OFF), "Ambient Color": color(LAMP_OFF)}}
        children.append({"type": "KyPropEntity", "name": "Lamp%d" % (k + 1), "data": {"Components": components}})

    def setter(name, rgb, lamps):
        return {"type": "KySetPropColorEntity", "name": name,
                "data": {"Properties": {"Color": color(rgb), "Ambient Color": color(rgb)},
                         "Components": plugs("Set", [(base + "Lamp%d" % k, "SetColor") for k in lamps])}}
    children += [setter("Red%d" % k, LAMP_RED, [k]) for k in range(1, count + 1)]
    children.append(setter("Green", LAMP_GREEN, range(1, count + 1)))
    children.append({"type": "KyOnPreGameEnterEntity", "name": "PreGame",
                     "data": {"Components": plugs("Trigger", [(base + "Red1", "Trigger")])}})
    sequence = {}
    for k, step in enumerate(steps):
        target = base + ("Green" if k == count - 1 else "Red%d" % (k + 2))
        sequence.setdefault(step, []).append((target, "Trigger"))
    children.append({"type": "KyStartLightsEntity", "name": "Sequence",
                     "data": {"Components": {"KyScriptComponent": {"Plugs": {
                         step: {"Connections": [{"EntityName": e, "PlugName": p} for e, p in targets]}
                         for step, targets in sequence.items()}}}}})
    return {"type": "KyContainerEntity", "name": "StartLights", "data": {"ChildEntities": children}}


def scenery():
    models = [static_model("%s%d" % (model, k + 1), model, position, heading, scale)
              for k, (model, position, heading, scale) in enumerate(SCENERY)]
    models.append({"type": "KyStaticPfxEntity", "name": "JettySmoke",
                   "data": {"Properties": {"Effect Name": JETTY_SMOKE},
                            "Components": transform(JETTY_SMOKE_POSITION, 0.0)}})
    return {"type": "KyContainerEntity", "name": "Scenery", "data": {"ChildEntities": models}}


def finish_burst():
    """A one-shot effect over the finish line and a trigger plane across the
    line (its Y axis against the course) that fires it for every racer."""
    burst = {"type": "KyOneShotPfxEntity", "name": "Burst",
             "data": {"Properties": {"Effect Name": FINISH_BURST},
                      "Components": transform((RADIUS, 0.0, FINISH_BURST_HEIGHT), 0.0)}}
    components = transform((RADIUS, 0.0, 0.0), 180.0, (GATE_WIDTH / 2, 1.0, 10.0))
    components.update(plugs("OnEnter", [("Root/Finish/Burst", "Start")]))
    trigger = {"type": "KyTriggerPlaneEntity", "name": "Trigger",
               "data": {"Properties": {"Trigger Type": "Any Racer"}, "Components": components}}
    return {"type": "KyContainerEntity", "name": "Finish", "data": {"ChildEntities": [burst, trigger]}}


def spread(i, seed):
    """A repeatable value in [0, 1) for the i-th item of a layout."""
    h = (i * 374761393 + seed * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(1 << 24)


def reed(name, position, height):
    components = transform(position, 0.0, (0.6, 0.6, height))
    components["Ky3dDrawComponent"] = {"Properties": {"Shadow": True}}
    return {"type": "KyFoliageEntity", "name": name,
            "data": {"Properties": dict(UPRIGHT, **{"Texture Asset": REED_TEXTURE, "Draw Distance": 160.0}),
                     "Components": components}}


def leaf(k):
    # Leaves on a squashed sphere round the crown's centre, 5 m up the trunk.
    a = 2.0 * math.pi * spread(k, 31)
    z = spread(k, 37) * 2.0 - 1.0
    r = 2.2 * math.sqrt(max(0.0, 1.0 - z * z))
    props = dict(UPRIGHT, **{"Flip U": k % 2 == 1})
    return {"type": "KyLeafEntity", "name": "Leaf%02d" % k,
            "data": {"Properties": props,
                     "Components": transform((r * math.cos(a), r * math.sin(a), 5.2 + 1.5 * z), 0.0,
                                             (0.9, 0.9, 0.9))}}


def tree(name, position, scale):
    components = transform(position, 0.0, (scale, scale, scale))
    # Reflected: the water's reflection pass shows the tree's impostor.
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": TRUNK_MODEL, "Reflect": True}}
    properties = {"Leaf Texture": LEAF_TEXTURE, "Impostor Texture": IMPOSTOR_TEXTURE,
                  "Impostor Scale X": 3.2, "Impostor Scale Y": 3.5,
                  "Impostor UV0": {"X": 0.0, "Y": 1.0}, "Impostor UV1": {"X": 1.0, "Y": 0.0}}
    return {"type": "KyTreeEntity", "name": name,
            "data": {"Properties": properties, "Components": components,
                     "ChildEntities": [leaf(k) for k in range(LEAVES_PER_TREE)]}}


def foliage():
    """Reeds round the rocks and the jetty, a tree on every rock."""
    children = []
    rocks = [(position, scale) for model, position, _, scale in SCENERY if model == "Rock"]
    for r, (position, scale) in enumerate(rocks):
        for k in range(REEDS_PER_ROCK):
            a = 2.0 * math.pi * (k + 0.5 * spread(k, 11 + r)) / REEDS_PER_ROCK
            d = (3.0 + 1.5 * spread(k, 13 + r)) * scale
            children.append(reed("Reed%d_%02d" % (r + 1, k),
                                 (position[0] + d * math.cos(a), position[1] + d * math.sin(a), -0.2),
                                 0.7 + 0.4 * spread(k, 17 + r)))
        children.append(tree("Tree%d" % (r + 1), (position[0], position[1], 1.3 * scale), scale))
    jetty = [position for model, position, _, _ in SCENERY if model == "Jetty"][0]
    for side in (-1, 1):
        for k in range(REEDS_PER_JETTY_SIDE):
            y = jetty[1] - 7.0 + 14.0 * (k + spread(k, 19)) / REEDS_PER_JETTY_SIDE
            x = jetty[0] + side * (2.2 + 0.8 * spread(k, 23 + side))
            children.append(reed("JettyReed%s%02d" % ("W" if side < 0 else "E", k), (x, y, -0.2),
                                 0.6 + 0.4 * spread(k, 29 + side)))
    return {"type": "KyContainerEntity", "name": "Foliage", "data": {"ChildEntities": children}}


def flotsam():
    """Debris and foam either side of the racing line, all the way round."""
    children = []
    for k in range(FLOTSAM_PIECES):
        phi = 2.0 * math.pi * (k + 0.3 + 0.4 * spread(k, 41)) / FLOTSAM_PIECES
        side = -1 if k % 2 == 0 else 1
        r = RADIUS + side * FLOTSAM_OFFSET * (0.6 + 0.4 * spread(k, 43))
        foam = k % 3 == 2
        size = (0.9, 0.9, 0.35) if foam else (0.7, 0.7, 0.25)
        props = dict(UPRIGHT, **{"Texture Asset": FLOTSAM_TEXTURES[1 if foam else 0], "Draw Distance": 80.0,
                                 "Offset Z": 0.1})
        children.append({"type": "KyFlotsamEntity", "name": "Flotsam%02d" % k,
                         "data": {"Properties": props,
                                  "Components": transform((r * math.cos(phi), r * math.sin(phi), 0.0), 0.0, size)}})
    return {"type": "KyContainerEntity", "name": "Flotsam", "data": {"ChildEntities": children}}


def start_cue(name, steps, targets):
    """A start-lights listener firing `targets` at every step of the lights."""
    return {"type": "KyStartLightsEntity", "name": name,
            "data": {"Components": {"KyScriptComponent": {"Plugs": {
                step: {"Connections": [{"EntityName": e, "PlugName": p} for e, p in targets]}
                for step in steps}}}}}


def flocks(steps):
    """Gulls wheeling over the bay and a second flock perched on the jetty;
    every step of the start lights scares a bird of each, and the jetty's
    frightened birds put up their neighbours."""
    bay = {"type": "KyFlockEntity", "name": "Bay",
           "data": {"Properties": {"Flocker Count": 160, "FlockBounds": {"X": BAY_FLOCK_BOUNDS[0],
                                   "Y": BAY_FLOCK_BOUNDS[1], "Z": BAY_FLOCK_BOUNDS[2]},
                                   "Bird Texture": BIRD_TEXTURE, "Bird Color 1": color((235, 235, 230)),
                                   "Bird Color 2": color((150, 150, 160)), "Min Speed": 18.0, "Max Speed": 26.0,
                                   "Bird Scale Min": 1.1, "Bird Scale Max": 1.5},
                    "Components": transform(BAY_FLOCK_CENTRE, 0.0)}}
    jetty = {"type": "KyFlockEntity", "name": "Jetty",
             "data": {"Properties": {"Flocker Count": 24, "Initial State": "PERCHED",
                                     "FlockBounds": {"X": JETTY_FLOCK_BOUNDS[0], "Y": JETTY_FLOCK_BOUNDS[1],
                                                     "Z": JETTY_FLOCK_BOUNDS[2]},
                                     "Placement Pos": {"X": JETTY_FLOCK_POSITION[0], "Y": JETTY_FLOCK_POSITION[1],
                                                       "Z": JETTY_FLOCK_POSITION[2]},
                                     "Placement Bounds": {"X": 2.4, "Y": 14.0},
                                     "Bird Texture": BIRD_TEXTURE, "Bird Color 1": color((60, 60, 66)),
                                     "Bird Color 2": color((110, 105, 100)), "Min Speed": 20.0, "Max Speed": 28.0},
                      "Components": transform((JETTY_FLOCK_POSITION[0], JETTY_FLOCK_POSITION[1], 8.0), 0.0)}}
    cue = start_cue("Cue", steps, [("Root/Flocks/Bay", "ScareBirds"), ("Root/Flocks/Jetty", "ScareBirds")])
    return {"type": "KyContainerEntity", "name": "Flocks", "data": {"ChildEntities": [bay, jetty, cue]}}


def shore_traffic():
    """Cars driving the far shore's road, in the shore-car type's paints."""
    nodes = [{"type": "KyTrafficNodeEntity", "name": "Node%02d" % k, "data": {"Components": transform(p, 0.0)}}
             for k, p in enumerate(SHORE_ROAD)]
    return {"type": "KyTrafficEntity", "name": "ShoreRoad",
            "data": {"Properties": {"Vehicle Type 1": "ShoreCar", "Vehicle Count": 12, "Vehicle Speed": 40.0,
                                    "Min Spawn Dist": 40.0, "Max Spawn Dist": 90.0},
                     "ChildEntities": nodes}}


def gantry_lightning(steps):
    """Bolts between the gantry's masts, each mast throwing one at the other,
    at every step of the start lights and whenever a racer crosses the line."""
    base = "Root/Lightning/"
    masts = []
    for name, other, x in (("MastA", "MastB", RADIUS - MAST_OFFSET), ("MastB", "MastA", RADIUS + MAST_OFFSET)):
        components = transform((x, 0.0, MAST_HEIGHT), 0.0)
        components["KyScriptComponent"] = {"Refs": {"Target": base + other}}
        masts.append({"type": "KyLightningEntity", "name": name,
                      "data": {"Properties": {"Min Duration": 0.5, "Max Duration": 0.9, "FPS": 20.0,
                                              "Displacement": 6.0, "Width": 0.35,
                                              "Color": color((150, 190, 255))},
                               "Components": components}})
    targets = [(base + "MastA", "Trigger"), (base + "MastB", "Trigger")]
    components = transform((RADIUS, 0.0, 0.0), 180.0, (GATE_WIDTH / 2, 1.0, 10.0))
    components.update(plugs("OnEnter", targets))
    line = {"type": "KyTriggerPlaneEntity", "name": "Line",
            "data": {"Properties": {"Trigger Type": "Any Racer"}, "Components": components}}
    return {"type": "KyContainerEntity", "name": "Lightning",
            "data": {"ChildEntities": masts + [line, start_cue("Cue", steps, targets)]}}


def zapper():
    """A zapper plane across the course (its Y axis along the course) and the
    effect on a buoy beside it that zaps every racer crossing it."""
    rad = math.radians(ZAPPER_ANGLE)
    centre = (RADIUS * math.cos(rad), RADIUS * math.sin(rad), 0.0)
    components = transform(centre, ZAPPER_ANGLE, (GATE_WIDTH / 2, 1.0, 10.0))
    components.update(plugs("OnEnter", [("Root/Zapper/Effect", "Trigger")]))
    plane = {"type": "KyZapperTriggerEntity", "name": "Plane",
             "data": {"Properties": {"Trigger Type": "Any Racer"}, "Components": components}}
    r = RADIUS + GATE_WIDTH / 2 + 2.0
    post = (r * math.cos(rad), r * math.sin(rad), 3.0)
    effect = {"type": "KyZapperEffectEntity", "name": "Effect",
              "data": {"Properties": {"Duration": 0.6, "Color": color((255, 240, 120)), "Width": 0.25},
                       "Components": transform(post, ZAPPER_ANGLE)}}
    return {"type": "KyContainerEntity", "name": "Zapper",
            "data": {"ChildEntities": [plane, effect, buoy("ZapperBuoy", (post[0], post[1], 0.0))]}}


def project(steps, slalom=False):
    course = [waypoint(i) for i in range(GATE_COUNT)]
    grid = [grid_slot(i) for i in range(GRID_SLOTS)]
    markers = line_markers()
    children = [
        {"type": "KyContainerEntity", "name": "Course", "data": {"ChildEntities": course}},
        {"type": "KyContainerEntity", "name": "Grid", "data": {"ChildEntities": grid}},
        water_surface(slalom),
        sky(),
    ]
    if not slalom:
        children.append(police())
    if slalom:
        gates = [slalom_gate(k) for k in range(SLALOM_GATES)]
        children.append({"type": "KyContainerEntity", "name": "Slalom", "data": {"ChildEntities": gates}})
        markers += [buoy("Buoy" + slalom_gate_name(k), slalom_position(k)[0]) for k in range(SLALOM_GATES)]
    children.append({"type": "KyContainerEntity", "name": "Markers", "data": {"ChildEntities": markers}})
    children.append(start_lights(steps))
    children.append(scenery())
    children.append(finish_burst())
    children.append(foliage())
    children.append(flotsam())
    children.append(flocks(steps))
    children.append(shore_traffic())
    children.append(gantry_lightning(steps))
    children.append(zapper())
    return {"RootEntity": {"type": "KyContainerEntity", "data": {"ChildEntities": children}}}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    with open(os.path.join(data, "Data", "DBs", "ConstantDB.json"), encoding="utf-8") as f:
        steps = [step["Event"] for step in json.load(f)["StartLightSequence"]]
    for name, slalom in (("Sample_Race", False), ("Sample_Slalom", True)):
        out = os.path.join(data, "Projects", "Games", name + ".kyprj")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w", encoding="utf-8", newline="\n") as f:
            json.dump(project(steps, slalom), f, indent=1, sort_keys=True)
            f.write("\n")
        print(out)


if __name__ == "__main__":
    main()

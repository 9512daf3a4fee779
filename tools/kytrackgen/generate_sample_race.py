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
checkpoint, orange course buoys at both ends of every other gate and either
side of the line half way between gates (course_markers). The slalom variant runs the same loop (one lap) with a chain of
slalom gates between the waypoints, alternately left-hand (outside the
racing line, so a boat on the line passes to the gate's left) and
right-hand (inside). Each gate is a buoy that floats on one sphere, held
in place across the water and upright by its anchors, and glows while it
is lit, its label carrying the gate's side.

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
line fires a burst over the line, and fireworks beside it, whenever a racer
crosses it.

The lamps glow in their colour once lit, every line marker carries an
amber beacon, an invisible shed on the jetty hides the glows behind it
from the camera, and a low sun ahead of the grid glares with its lens
flare; boats and the shed hide the glows and the sun. The water mirrors the
gantry, its lamps, the glows and the sun.
A hot exhaust on the jetty's deck makes the air shimmer above it (an
invisible heat-haze column), and a spray curtain hangs across the course a
sixth of the way round: falling spray, and a lens-water emitter that runs
drops down the lens of every camera passing under it.
The race ends on the podium scene of podium.py once the player finishes;
during its intro the recorded run of intro_ghost.py sweeps up the start
straight as a ghost.
The race opens on an intro cinematic started when the level is
initialised: a camera flies a "Basis Spline" path in from outside the
course to the grid, looking at the start gantry all the way, fading in at
the start and out before its end. The race's intro waits while a cinematic
camera plays, so the start lights follow it. While it plays a flag waves
on a mast over the gantry's east post (blending a long wave into a quick
flutter, its banner in a box body) with a glow on the mast's top, a horn
sounds and a burst goes up under the gantry, a ring runs out on the water
ahead of the low camera, and the marker buoy at the line's outer end is
lifted clear of the water and set down where it stood.

Reeds grow in rings round the rocks and along both sides of the jetty,
casting shadows, a tree (trunk, leaf crown and impostor, which the water
reflects) stands on each rock, and floating
debris and foam patches drift either side of the racing line all the way
round; none of it touches the boats.

Along the far side of the loop a current pushes slow boats along the course
up to its "Max Speed" (racing boats are faster and pass it untouched); a
whirlpool turns outside the course beside the second checkpoint's bend, a
grind rail runs along the jetty and a ramp with a half pipe stands outside
the line near the start. Out-of-bounds boxes cover the beach well outside
the course. A searchlight on the gantry spins and leans, and a trigger
plane shortly before the line swaps the sky of the viewport following the
boat that crosses it to dusk.
Gulls wheel over the bay ahead of the start and a second flock perches on
the jetty; each step of the start lights scares a bird of both, and the
jetty's birds put up their neighbours. Cars drive south, their lamps lit,
on a causeway outside the course right of the start straight. Bolts jump between the
gantry's masts at each step of the lights and whenever a racer crosses the
line, and a zapper plane a sixth of the way round brings racers that cross
it too slowly up to its zap speed, a bolt from a buoy beside it marking
each one.

A label over the first bend names the track (an AR overlay drawn where the
bend projects on each player's screen, its panel opening and its text
typing out from the moment that player's boat comes near), and a green
arrow turns over the jump once its player's boat has crossed a trigger
plane just after the line.
The player's last lap rings a bell and a podium finish plays a fanfare
(race_sounds.py).

Usage: generate_sample_race.py [DATA_DIR]   (default: ../../data beside this script)
"""
import json
import math
import os
import sys

from intro_ghost import intro_ghost, write_recording
from podium import podium
from race_sounds import race_sounds

RADIUS = 150.0       # m, centre of the corridor
GATE_COUNT = 12
GATE_WIDTH = 40.0    # m, the X scale of every gate
CHECKPOINTS = (4, 8)
GRID_SLOTS = 8
GRID_ROW_SPACING = 8.0   # m between rows, behind the line
GRID_COLUMN_OFFSET = 6.0  # m either side of the racing line
SPEED_HINT = 60.0    # mph
MARKER_MODEL = "MarkerBuoy"
COURSE_BUOY_MODEL = "CourseBuoy"   # orange, 1 m across at the water, 1.5 m tall
SKY_MODEL = "SkyDay"
SLALOM_GATES = 10
SLALOM_OFFSET = 6.0      # m from the racing line
SLALOM_LOOKAHEAD = 3
GATE_BUOY_MODEL = "MarkerBuoy"   # the course marker: 1 m across, 1.6 m tall
GATE_BUOY_RADIUS = 0.6   # m, the body's and the buoyancy sphere's
GATE_BUOY_MASS = 80.0
GATE_GLOW_LEFT = (255, 120, 40)
GATE_GLOW_RIGHT = (60, 160, 255)
GLOW_TEXTURE = "Corona/Glow"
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
GLOWS = "Root/Glows/"
GLOW_TEXTURE = "Corona/Glow"
BEACON_HEIGHT = 1.1                         # m, just over a marker buoy's top
JETTY_SHED_POSITION = (182.0, 4.0, 1.6)     # on the jetty's near end
JETTY_SHED_SIZE = (3.0, 4.0, 2.6)           # m
SUN_ELEVATION = 9.0     # degrees over the horizon
SUN_AZIMUTH = 20.0      # degrees left of the grid's heading (+Y)
SUN_FLARE = "Sun"       # LensFlareDB entry
FINISH_BURST_HEIGHT = 3.0                   # m, under the gantry's beam
JETTY_HAZE_MODEL = "HeatHazeColumn"      # radius 1, 1 m tall, scaled below
JETTY_HAZE_POSITION = (182.0, 7.0, -0.3)    # over the jetty's deck from just below it
JETTY_HAZE_SCALE = (1.5, 1.5, 5.5)
JETTY_HAZE_DRAW_DISTANCE = 220.0
SPRAY_CURTAIN = "Level/SprayCurtain"
SPRAY_CURTAIN_ANGLE = 60.0                  # degrees round the circle, out of the grid's view
SPRAY_CURTAIN_RADIUS = 16.0                 # m round the curtain where cameras get drops
SPRAY_CURTAIN_DROPS_PER_SECOND = 64.0
SPRAY_CURTAIN_HEIGHT = 3.0                  # m, about the chase camera's height
FIREWORKS = "Level/Fireworks"
# m: outside the corridor's outer edge, down the course from the line (so
# racers crossing the line see them ahead), and the height above the water.
FIREWORKS_OFFSET = (4.0, 60.0, 1.0)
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
CURRENT_ANGLE = 180.0          # degrees round the circle, the far side of the loop
CURRENT_SIZE = (20.0, 30.0, 4.0)   # half extents: corridor width, along the course, depth
CURRENT_MAX_SPEED = 20.0       # m/s
WHIRLPOOL_ANGLE = 240.0
WHIRLPOOL_OFFSET = 50.0        # m outside the racing line, clear of the corridor
RAIL_SIZE = (1.0, 7.0, 1.5)    # half extents along the jetty's deck
RAMP_POSITION = (196.0, -30.0, -0.5)   # outside the line, beside the grid
RAMP_PITCH = 15.0              # degrees, the ramp's rise
BEACH_BOXES = (((300.0, 0.0, 0.0), (40.0, 120.0, 20.0)), ((0.0, 300.0, 0.0), (120.0, 40.0, 20.0)))
BEACH_RECOVER_TIME = 1.5
SEARCHLIGHT_POSITION = (RADIUS + 14.0, 0.0, 9.1)   # on top of the gantry's beam, east of the start lamps
DUSK_SKY_MODEL = "SkyDusk"
DUSK_TRIGGER_ANGLE = 340.0     # degrees round the circle, shortly before the line
AR_LABEL_ANGLE = 35.0          # degrees round the circle: the first bend after the start
AR_LABEL_HEIGHT = 5.0          # m over the racing line
# UI units (of 1080) the label's panel's top stands above the bend's point
# (below it when negative): low enough that it leaves the start lamps on
# the gantry's beam in view of the grid's chase cameras, and the flag over
# the gantry in the intro's.
AR_LABEL_RAISE = -20
AR_LABEL_COLOR = (130, 20, 200)   # the label's panel: a purple nothing else on the course has, neither
                                  # red nor green to the lamp shots nor magenta like the intro's flag
AR_ARROW_HEIGHT = 4.0          # m over the jump, the arrow's tip
AR_ARROW_TRIGGER_ANGLE = 8.0   # degrees round the circle, just after the line


BIRD_TEXTURE = "Birds/Gull"
BAY_FLOCK_CENTRE = (150.0, 70.0, 22.0)     # over the bay ahead of the start
BAY_FLOCK_BOUNDS = (70.0, 60.0, 16.0)
JETTY_FLOCK_POSITION = (182.0, 10.0, 0.7)  # perched on the jetty's deck
JETTY_FLOCK_BOUNDS = (40.0, 40.0, 14.0)
# The cars' road runs south on a causeway outside the start straight, 50 to 60 m
# right of the racing line and clear of the course's 170 m edge, towards the
# grid, whose cameras see their headlamps; it ends short of the ramp, a few
# metres past the jetty. Its legs are those of the far shore road it once was,
# turned a quarter turn: the same lengths, so the same cars spawn at the same
# times and take the same random numbers.
SHORE_ROAD = ((186.0, 355.0, 0.6), (198.0, 265.0, 0.6), (206.0, 175.0, 0.6), (210.0, 85.0, 0.6),
              (202.0, -5.0, 0.6))
CAUSEWAY_MODEL = "Causeway"     # the jetty's 3 x 16 m deck 0.6 m high on piles, in asphalt, stretched under each leg
CAUSEWAY_WIDTH = 12.0           # m
CAUSEWAY_OVERLAP = 6.0          # m each leg runs on past its ends, closing the joints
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


def buoy(name, position, model=MARKER_MODEL):
    components = transform(position, 0.0)
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": model}}
    return {"type": "KyStaticModelEntity", "name": name, "data": {"Components": components}}


def course_buoy(name, position):
    """An orange course buoy: its position alone (no turn, no scale)."""
    components = {"KyTransformComponent": {"Properties": {
        "Position": {"X": num(position[0]), "Y": num(position[1]), "Z": num(position[2])}}}}
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": COURSE_BUOY_MODEL}}
    return {"type": "KyStaticModelEntity", "name": name, "data": {"Components": components}}


def gate_ends(gate):
    """The (left, right) ends of a waypoint entity's gate, as seen along its
    heading: its position plus or minus half its width (its X scale) across."""
    props = gate["data"]["Components"]["KyTransformComponent"]["Properties"]
    p, heading, half = props["Position"], math.radians(props["Rotation"]["Z"]), props["Scale"]["X"] / 2
    right = (math.cos(heading), math.sin(heading))
    return tuple((p["X"] + s * half * right[0], p["Y"] + s * half * right[1], 0.0) for s in (-1.0, 1.0))


def course_markers(course, line_gates):
    """Buoys outlining a closed course of waypoint entities: one at both ends
    of every gate and one each side half way to the next gate, so that the
    racing line runs between two rows of buoys. The gates of `line_gates`
    (start and checkpoints) keep the white marker buoys "BuoyNNIn" (left)
    and "BuoyNNOut" (right); the others, and the buoys between the gates
    ("BuoyNNMidIn", "BuoyNNMidOut"), are orange course buoys."""
    markers = []
    for i, gate in enumerate(course):
        ends = gate_ends(gate)
        following = gate_ends(course[(i + 1) % len(course)])
        end = buoy if i in line_gates else course_buoy
        for k, side in enumerate(("In", "Out")):
            markers.append(end("Buoy%02d%s" % (i, side), ends[k]))
            mid = tuple((a + b) / 2 for a, b in zip(ends[k], following[k]))
            markers.append(course_buoy("Buoy%02dMid%s" % (i, side), mid))
    return markers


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
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": GATE_BUOY_MODEL}}
    components["KyRigidBodyComponent"] = {"Properties": {
        "Collision Type": "sphere", "Collision Radius": GATE_BUOY_RADIUS, "Linear Damping": 0.1,
        "Angular Damping": 0.3, "Initially Active": True}}
    components["KyTimelineComponent"] = gate_label(left)
    props = {"Is Left Hand Gate": left, "Gate Lookahead": SLALOM_LOOKAHEAD, "Mass": GATE_BUOY_MASS,
             "Fluids Radius": GATE_BUOY_RADIUS, "Fluids Density": 0.5, "Linear Anchor": True,
             "Angular Anchor": True, "Anchor Spring Coeff": 0.6, "Anchor Damping Coeff": 0.8,
             "AR Offset": {"X": 0.0, "Y": 0.0, "Z": 3.0}, "AR Near Draw Dist": 8.0, "AR Near Fade Dist": 12.0}
    props.update(glow(GATE_GLOW_LEFT if left else GATE_GLOW_RIGHT, 12.0, 1.8))
    return {"type": "KySlalomGateEntity", "name": slalom_gate_name(k),
            "data": {"Properties": props, "Components": components}}


def glow(rgb, size, height):
    return {"Corona Texture": GLOW_TEXTURE, "Corona Texture Size": size,
            "Corona Texture Color": {"R": rgb[0], "G": rgb[1], "B": rgb[2], "A": 255},
            "Corona Offset Model": {"X": 0.0, "Y": 0.0, "Z": height}, "Corona Offset Eye": -0.5}


def gate_label(left):
    # The label's timeline: a panel in the side's colour with the side's
    # text swings in from above the buoy over its first half second and
    # rests there. Its actors stand round the middle of the UI (810, 540),
    # where the buoy's point lands on the screen.
    drop = -40 if left else 40
    rgb = GATE_GLOW_LEFT if left else GATE_GLOW_RIGHT
    swing = [{"KeyType": "KyTimelineVector2PropertyKey", "Time": 0.0, "Value": {"X": drop, "Y": -60}},
             {"KeyType": "KyTimelineVector2PropertyKey", "Time": 0.5, "Value": {"X": 0, "Y": 0}}]

    def swung(guid):
        return [{"TrackType": "KyTimelineVector2PropertyTrack", "Guid": guid, "Name": "SwingIn",
                 "Property Name": "Position", "Keys": swing}]

    panel = {"LayerType": "KyUICinematicImageActor", "Guid": "GateLabel.Panel", "Name": "Panel",
             "Color": {"R": rgb[0], "G": rgb[1], "B": rgb[2], "A": 220},
             "Rect": {"X": 810 - 90, "Y": 540 - 90, "W": 180, "H": 56},
             "Tracks": swung("GateLabel.Panel.Position")}
    side = {"LayerType": "KyUICinematicTextActor", "Guid": "GateLabel.Side", "Name": "Side", "Depth": -1,
            "String ID": "Slalom_KeepLeft" if left else "Slalom_KeepRight", "Font": "PopupButton",
            "Horizontal Alignment": "center", "Vertical Alignment": "center",
            "Rect": {"X": 810 - 90, "Y": 540 - 90, "W": 180, "H": 56},
            "Tracks": swung("GateLabel.Side.Position")}
    return {"Total Time": 1.0, "Layers": [panel, side]}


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


def static_model(name, model, position, heading=0.0, scale=1.0, reflect=False):
    components = transform(position, heading, (scale, scale, scale))
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": model}}
    if reflect:
        components["Ky3dDrawStaticModelComponent"]["Properties"]["Reflect"] = True
    return {"type": "KyStaticModelEntity", "name": name, "data": {"Components": components}}


def start_lights(steps, line_x=RADIUS):
    """The gantry over the start line at (line_x, 0), its lamps (props, dark
    until set) and the script that colours them: "OnPreGameEnter" and every
    step but the last light the next lamp red, the last step all of them
    green."""
    base = "Root/StartLights/"
    count = len(steps)
    # The gantry and its lamps stand over the water, which mirrors them.
    children = [static_model("Gantry", GANTRY_MODEL, (line_x, 0.0, 0.0), reflect=True)]
    for k in range(count):
        x = line_x + (k - (count - 1) / 2.0) * LAMP_SPACING
        components = transform((x, LAMP_Y, LAMP_HEIGHT), 0.0)
        components["Ky3dDrawStaticModelComponent"] = {"Properties": {
            "Model Asset": LAMP_MODEL, "Color": color(LAMP_OFF), "Ambient Color": color(LAMP_OFF), "Reflect": True}}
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


def lamp_glow_name(k, green):
    return "Lamp%d%s" % (k, "Green" if green else "Red")


def lamp_glow_switches(k, count, green):
    """What lighting lamp k (red) or all lamps (green) does to the glows."""
    if not green:
        return [(GLOWS + lamp_glow_name(k, False), "Show")]
    return ([(GLOWS + lamp_glow_name(j, False), "Hide") for j in range(1, count + 1)] +
            [(GLOWS + lamp_glow_name(j, True), "Show") for j in range(1, count + 1)])


def lamp_glow_sequence(steps):
    """The glows follow the start lights' own sequence: entering the
    pre-game state and every step but the last light the next lamp's red
    glow, the last step swaps them all for green ones."""
    count = len(steps)
    children = [{"type": "KyOnPreGameEnterEntity", "name": "PreGame",
                 "data": {"Components": plugs("Trigger", lamp_glow_switches(1, count, False))}}]
    sequence = {}
    for k, step in enumerate(steps):
        switches = lamp_glow_switches(count, count, True) if k == count - 1 else lamp_glow_switches(k + 2, count, False)
        sequence.setdefault(step, []).extend(switches)
    children.append({"type": "KyStartLightsEntity", "name": "Sequence",
                     "data": {"Components": {"KyScriptComponent": {"Plugs": {
                         step: {"Connections": [{"EntityName": e, "PlugName": p} for e, p in targets]}
                         for step, targets in sequence.items()}}}}})
    return children


# The glows and the sun show in the water's reflection too.
REFLECTED = {"Ky3dDrawComponent": {"Properties": {"Reflect": True}}}


def corona(name, position, heading, props):
    props = dict({"Texture Name": GLOW_TEXTURE}, **props)
    components = transform(position, heading)
    components.update(REFLECTED)
    return {"type": "KyCoronaEntity", "name": name, "data": {"Properties": props, "Components": components}}


def sun_rotations():
    """The Euler angles (degrees) of the sun's corona, whose -Y axis points
    at the sun, and of its flare, whose Z axis does."""
    elevation, azimuth = math.radians(SUN_ELEVATION), math.radians(SUN_AZIMUTH)
    d = (-math.sin(azimuth) * math.cos(elevation), math.cos(azimuth) * math.cos(elevation), math.sin(elevation))
    heading = math.degrees(math.atan2(d[0], -d[1]))
    # Rows of X, then Z rotations (row vectors): Y = (-sin z cos x, cos z cos x, sin x),
    # Z = (sin z sin x, -cos z sin x, cos x).
    z = math.radians(heading)
    sun_x, flare_x = -SUN_ELEVATION, 90.0 - SUN_ELEVATION
    y_row = (-math.sin(z) * math.cos(math.radians(sun_x)), math.cos(z) * math.cos(math.radians(sun_x)),
             math.sin(math.radians(sun_x)))
    z_row = (math.sin(z) * math.sin(math.radians(flare_x)), -math.cos(z) * math.sin(math.radians(flare_x)),
             math.cos(math.radians(flare_x)))
    assert all(abs(a + b) < 1e-9 for a, b in zip(y_row, d)), (y_row, d)
    assert all(abs(a - b) < 1e-9 for a, b in zip(z_row, d)), (z_row, d)
    return (sun_x, heading), (flare_x, heading)


def glows(steps):
    """The lamps' glows (a red and a green one per lamp, both dark until the
    start lights switch them), a beacon on every line marker, an invisible
    shed on the jetty that hides the glows behind it, and the low sun ahead
    of the grid with its lens flare."""
    count = len(steps)
    children = lamp_glow_sequence(steps)
    for k in range(count):
        x = RADIUS + (k - (count - 1) / 2.0) * LAMP_SPACING
        for green in (False, True):
            # Facing the grid (heading 180 turns the cone's Y axis to -Y).
            children.append(corona(lamp_glow_name(k + 1, green), (x, LAMP_Y - 0.4, LAMP_HEIGHT), 180.0, {
                "Initially Visible": False, "Query Radius": 0.5, "Cone Angle": 150.0, "Penumbra Angle": 30.0,
                "Texture Size": 9.0, "Texture Color": color(LAMP_GREEN if green else LAMP_RED)}))
    for marker in line_markers():
        p = marker["data"]["Components"]["KyTransformComponent"]["Properties"]["Position"]
        children.append(corona(marker["name"] + "Beacon", (p["X"], p["Y"], BEACON_HEIGHT), 0.0, {
            "Query Radius": 0.4, "Draw Distance": 260.0, "Fade Distance": 60.0, "Texture Size": 3.0,
            "Texture Color": {"R": 255, "G": 190, "B": 60, "A": 230}}))
    shed = transform(JETTY_SHED_POSITION, 0.0)
    shed["KyRigidBodyComponent"] = {"Properties": {"Collision Type": "box", "Collision Size": {
        "X": JETTY_SHED_SIZE[0], "Y": JETTY_SHED_SIZE[1], "Z": JETTY_SHED_SIZE[2]}}}
    children.append({"type": "KyCoronaOccluderEntity", "name": "JettyShed", "data": {"Components": shed}})
    (sun_x, heading), (flare_x, _) = sun_rotations()
    sun = {"KyTransformComponent": {"Properties": {"Rotation": {"X": num(sun_x), "Y": 0.0, "Z": num(heading)}}}}
    sun.update(REFLECTED)
    children.append({"type": "KyDirectionalCoronaEntity", "name": "Sun",
                     "data": {"Properties": {"Texture Name": GLOW_TEXTURE, "Texture Size": 14.0,
                                             "Texture Color": {"R": 255, "G": 236, "B": 190, "A": 255}},
                              "Components": sun}})
    flare = {"KyTransformComponent": {"Properties": {"Rotation": {"X": num(flare_x), "Y": 0.0, "Z": num(heading)}}}}
    children.append({"type": "KyLensFlareEntity", "name": "SunFlare",
                     "data": {"Properties": {"Type": SUN_FLARE}, "Components": flare}})
    return {"type": "KyContainerEntity", "name": "Glows", "data": {"ChildEntities": children}}
INTRO_TIME = 3.0          # s
INTRO_FADE = 0.5          # s
# (time, position) of the camera's path; the gantry's beam is 7..8 m up.
INTRO_PATH = ((0.0, (235.0, -70.0, 28.0)), (1.0, (205.0, -52.0, 16.0)),
              (2.0, (172.0, -38.0, 9.0)), (3.0, (152.0, -30.0, 5.5)))
INTRO_LOOK_AT = (RADIUS, 0.0, 7.5)


def position_key(guid, time, position):
    return {"KeyType": "KyTimelinePositionKey", "Guid": guid, "Time": time,
            "Pos X": num(position[0]), "Pos Y": num(position[1]), "Pos Z": num(position[2])}


# The gantry's flag, on a mast over its east post: an animated banner that
# waves on two blended clips (a long wave dying into a quick flutter as the
# camera closes in), with a glow on the mast's top and a box body round the
# banner while it is shown.
FLAG_MODEL = "GantryFlag"       # mast 4.2 m, banner 3 x 1.6 m from 4 m up, flying along +X
FLAG_POSITION = (RADIUS + MAST_OFFSET, 0.0, 8.0)
FLAG_BOX = ((3.0, 0.3, 1.6), (1.5, 0.0, 3.2))   # size and offset round the banner
FLAG_GLOW = (90, 255, 255)
FLAG_GLOW_HEIGHT = 4.35                          # m over the mast's foot, above the body
INTRO_BURST_TIME = 1.5    # s: the horn sounds and a burst goes up under the gantry
INTRO_WAVE_TIME = 2.0     # s: a ring runs out on the water ahead of the low camera
INTRO_WAVE_POSITION = (153.0, -20.0, 0.0)
# The marker buoy at the outer end of the start line, lifted clear of the
# water and set down again where it stands.
INTRO_BUOY = "Root/Markers/Buoy00Out"
INTRO_BUOY_LIFT = ((0.3, 0.0), (1.2, 2.5), (2.0, 2.5), (2.8, 0.0))   # (time, height)


def note_track(guid, keys):
    return {"TrackType": "KyTimelineNoteTrack", "Guid": guid,
            "Keys": [{"KeyType": kind, "Guid": "%s-%d" % (guid, k), "Time": t} for k, (kind, t) in enumerate(keys)]}


def still(guid, position):
    return {"TrackType": "KyTimelinePositionTrack", "Guid": guid,
            "Keys": [position_key(guid + "-key", 0.0, position)]}


def vector(v):
    return {"X": num(v[0]), "Y": num(v[1]), "Z": num(v[2])}


def intro_flag():
    """The flag and the glow on its mast."""
    def animation(guid, clip, blend):
        keys = [{"KeyType": "KyCinematicStartAnimationKey", "Guid": guid + "-start", "Time": 0.0, "Looping": True}]
        keys += [{"KeyType": "KyCinematicBlendAnimationKey", "Guid": "%s-blend-%d" % (guid, k), "Time": t,
                  "Weight": w} for k, (t, w) in enumerate(blend)]
        return {"TrackType": "KyCinematicAnimationTrack", "Guid": guid, "Animation": clip, "Keys": keys}
    size, offset = FLAG_BOX
    flag = {"LayerType": "KyCinematicSkinnedPropActor", "Guid": "intro-flag", "Name": "Flag",
            "Model": FLAG_MODEL, "Collision Type": "box", "Collision Size": vector(size),
            "Collision Offset": vector(offset),
            "Tracks": [still("intro-flag-pos", FLAG_POSITION),
                       animation("intro-flag-wave", "FlagWave", ((0.5, 1.0), (2.5, 0.2))),
                       animation("intro-flag-flutter", "FlagFlutter", ((0.5, 0.0), (2.5, 0.8)))]}
    glow_at = (FLAG_POSITION[0], FLAG_POSITION[1], FLAG_POSITION[2] + FLAG_GLOW_HEIGHT)
    glow = {"LayerType": "KyCinematicCoronaActor", "Guid": "intro-flag-glow", "Name": "FlagGlow",
            "Texture Name": GLOW_TEXTURE, "Query Radius": 0.25, "Texture Size": 5.0,
            "Texture Color": color(FLAG_GLOW), "Tracks": [still("intro-flag-glow-pos", glow_at)]}
    return [flag, glow]


def intro_effects():
    """The horn and the burst under the gantry, the ring on the water and
    the marker buoy's lift."""
    under_gantry = (RADIUS, 0.0, FINISH_BURST_HEIGHT)
    horn = {"LayerType": "KyCinematicSfxActor", "Guid": "intro-horn", "Name": "Horn", "Sfx Name": "Engine/Horn",
            "Tracks": [still("intro-horn-pos", (RADIUS, 0.0, 8.0)),
                       note_track("intro-horn-notes", [("KyCinematicNoteStart", INTRO_BURST_TIME)])]}
    burst = {"LayerType": "KyCinematicPfxActor", "Guid": "intro-burst", "Name": "Burst", "Pfx Name": FINISH_BURST,
             "Tracks": [still("intro-burst-pos", under_gantry),
                        note_track("intro-burst-notes", [("KyCinematicNoteStart", INTRO_BURST_TIME)])]}
    ring = {"LayerType": "KyCinematicPointWaveActor", "Guid": "intro-ring", "Name": "Ring",
            "Magnitude": 1.5, "Falloff Time": 3.0, "Range Start": 1.0, "Range End": 24.0, "Speed": 12.0,
            "Tracks": [still("intro-ring-pos", INTRO_WAVE_POSITION),
                       note_track("intro-ring-notes", [("KyCinematicNoteStart", INTRO_WAVE_TIME)])]}
    at = [p for p in line_markers() if "Root/Markers/" + p["name"] == INTRO_BUOY][0]
    p = at["data"]["Components"]["KyTransformComponent"]["Properties"]["Position"]
    lift = {"TrackType": "KyTimelinePositionTrack", "Guid": "intro-buoy-pos", "Curve Type": "Linear",
            "Keys": [position_key("intro-buoy-pos-%d" % k, t, (p["X"], p["Y"], p["Z"] + h))
                     for k, (t, h) in enumerate(INTRO_BUOY_LIFT)]}
    buoy = {"LayerType": "KyCinematicEntityActor", "Guid": "intro-buoy", "Name": "Buoy", "Entity Name": INTRO_BUOY,
            "Tracks": [lift]}
    return [horn, burst, ring, buoy]


def intro():
    """The intro cinematic and the node that starts it with the level. The
    gantry's layer comes first, so the camera looks at this frame's place."""
    gantry = {"LayerType": "KyTimelineTransformLayer", "Guid": "intro-gantry", "Name": "Gantry",
              "Tracks": [{"TrackType": "KyTimelinePositionTrack", "Guid": "intro-gantry-pos",
                          "Keys": [position_key("intro-gantry-key", 0.0, INTRO_LOOK_AT)]}]}
    path = {"TrackType": "KyTimelinePositionTrack", "Guid": "intro-path", "Curve Type": "Basis Spline",
            "Keys": [position_key("intro-path-%d" % k, t, p) for k, (t, p) in enumerate(INTRO_PATH)]}
    aim = {"TrackType": "KyTimelineRotLookAtTrack", "Guid": "intro-aim",
           "Keys": [{"KeyType": "KyTimelineSetLookAtTargetKey", "Guid": "intro-aim-key", "Time": 0.0,
                     "Target": "Gantry"}]}
    camera = {"LayerType": "KyCinematicCameraActor", "Guid": "intro-camera", "Name": "Camera",
              "Near Plane": 0.5, "Far Plane": 1000.0, "Vertical FOV": 60.0, "Tracks": [path, aim]}
    cinematic = {"type": "KyCinematicEntity", "name": "Intro",
                 "data": {"Properties": {"Fade In": True, "Fade Out": True, "Fade Time": INTRO_FADE},
                          "Components": {"KyTimelineComponent": {"Total Time": INTRO_TIME,
                                                                 "Layers": [gantry, camera] + intro_flag() +
                                                                           intro_effects()}}}}
    trigger = {"type": "KyOnProjectInitializedEntity", "name": "IntroStart",
               "data": {"Components": plugs("Trigger", [("Root/Intro", "Start")])}}
    return [cinematic, trigger]


# Which scene complexities keep each kind of scenery model: the rocks from
# the middle level up, the jetty only at the highest.
SCENERY_FILTERS = (("Rock", "Rocks", "Standard"), ("Jetty", "Jetty", "Ultra Only"))


def scenery():
    models = [static_model("%s%d" % (model, k + 1), model, position, heading, scale)
              for k, (model, position, heading, scale) in enumerate(SCENERY)]
    children = []
    for model, name, level_filter in SCENERY_FILTERS:
        kept = [m for m, entry in zip(models, SCENERY) if entry[0] == model]
        children.append({"type": "KyLodContainerEntity", "name": name,
                         "data": {"Properties": {"Filter": level_filter}, "ChildEntities": kept}})
    children.append({"type": "KyStaticPfxEntity", "name": "JettySmoke",
                     "data": {"Properties": {"Effect Name": JETTY_SMOKE},
                              "Components": transform(JETTY_SMOKE_POSITION, 0.0)}})
    return {"type": "KyContainerEntity", "name": "Scenery", "data": {"ChildEntities": children}}


def finish_burst():
    """One-shot effects at the finish line (a burst under the gantry, and
    fireworks launched beside the course a little beyond it) and a trigger plane
    across the line (its Y axis against the course) that fires both for
    every racer."""
    burst = {"type": "KyOneShotPfxEntity", "name": "Burst",
             "data": {"Properties": {"Effect Name": FINISH_BURST},
                      "Components": transform((RADIUS, 0.0, FINISH_BURST_HEIGHT), 0.0)}}
    fireworks = {"type": "KyOneShotPfxEntity", "name": "Fireworks",
                 "data": {"Properties": {"Effect Name": FIREWORKS},
                          "Components": transform((RADIUS + GATE_WIDTH / 2 + FIREWORKS_OFFSET[0],
                                                   FIREWORKS_OFFSET[1], FIREWORKS_OFFSET[2]), 0.0)}}
    components = transform((RADIUS, 0.0, 0.0), 180.0, (GATE_WIDTH / 2, 1.0, 10.0))
    components.update(plugs("OnEnter", [("Root/Finish/Burst", "Start"), ("Root/Finish/Fireworks", "Start")]))
    trigger = {"type": "KyTriggerPlaneEntity", "name": "Trigger",
               "data": {"Properties": {"Trigger Type": "Any Racer"}, "Components": components}}
    return {"type": "KyContainerEntity", "name": "Finish", "data": {"ChildEntities": [burst, fireworks, trigger]}}


def heat_and_spray():
    """The jetty's hot exhaust (an invisible haze column, drawn only into the
    heat haze's amount map) and the spray curtain across the course: the
    falling spray, its local X across the course, and the lens-water
    emitter at about the chase camera's height."""
    haze = {"type": "KyHeatHazeEntity", "name": "JettyExhaust",
            "data": {"Properties": {"Model Asset": JETTY_HAZE_MODEL, "Draw Distance": JETTY_HAZE_DRAW_DISTANCE},
                     "Components": transform(JETTY_HAZE_POSITION, 0.0, JETTY_HAZE_SCALE)}}
    rad = math.radians(SPRAY_CURTAIN_ANGLE)
    at = (RADIUS * math.cos(rad), RADIUS * math.sin(rad))
    spray = {"type": "KyStaticPfxEntity", "name": "SprayCurtain",
             "data": {"Properties": {"Effect Name": SPRAY_CURTAIN},
                      "Components": transform((at[0], at[1], 0.0), SPRAY_CURTAIN_ANGLE)}}
    drops = {"type": "KyLensWaterEmitterEntity", "name": "SprayDrops",
             "data": {"Properties": {"Radius": SPRAY_CURTAIN_RADIUS,
                                     "Drops Per Second": SPRAY_CURTAIN_DROPS_PER_SECOND},
                      "Components": transform((at[0], at[1], SPRAY_CURTAIN_HEIGHT), SPRAY_CURTAIN_ANGLE)}}
    return {"type": "KyContainerEntity", "name": "Effects", "data": {"ChildEntities": [haze, spray, drops]}}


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


# Physical props: breakable crates across the racing line a sixth of a lap
# in and on the jetty's deck, anchored barrels afloat in the bay inside the
# line, and a figure standing in front of each grid column just past the
# line that goes limp when a boat hits it.
CRATE_ANGLE = 60.0                 # degrees round the circle
CRATE_OFFSETS = (-6.0, 0.0, 6.0)   # m across the line
JETTY_CRATES = ((181.0, 15.0), (183.0, 15.5))
JETTY_DECK_Z = 0.8
BARREL_ANGLES = (95.0, 100.0, 105.0, 110.0)
BARREL_OFFSET = -16.0              # m inside the line, in the corridor's edge
FIGURE_AHEAD = 12.0                # m past the line, in front of each grid column


def on_line(angle_deg, offset, z=0.0):
    """`offset` metres outward from the racing line, `angle_deg` round it."""
    return on_circle(angle_deg, RADIUS + offset, z)


def rigid_body(kind, **extra):
    props = {"Collision Type": kind}
    props.update(extra)
    return {"Properties": props}


def crate(name, position, heading):
    components = transform(position, heading)
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": "Crate"}}
    components["Ky3dDrawBreakableModelComponent"] = {"Properties": {
        "Model Asset": "CratePieces", "Fade Delay": 1.5, "Fade Time": 1.0}}
    components["KyRigidBodyComponent"] = rigid_body(
        "box", **{"Collision Size": {"X": 1.0, "Y": 1.0, "Z": 0.5}, "Collision Offset": {"X": 0, "Y": 0, "Z": 0.25}})
    return {"type": "KyBreakableGamePropEntity", "name": name,
            "data": {"Properties": {"Type": "Crate", "Pfx Name": "Impact/Rock"}, "Components": components}}


def barrel(name, position):
    components = transform(position, 0.0)
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": "Barrel"}}
    components["KyRigidBodyComponent"] = rigid_body(
        "cylinder z", **{"Collision Radius": 0.3, "Collision Height": 0.9, "Linear Damping": 0.1,
                         "Angular Damping": 0.3, "Initially Active": True})
    properties = {"Type": "Barrel", "Mass": 60.0, "Fluids Radius": 0.45, "Fluids Density": 0.4,
                  "Linear Anchor": True, "Angular Anchor": True, "Anchor Spring Coeff": 0.5,
                  "Anchor Damping Coeff": 0.8, "Splash Pfx Name": "BigSplash"}
    return {"type": "KyDynamicGamePropEntity", "name": name, "data": {"Properties": properties,
                                                                     "Components": components}}


def figure(name, position, heading):
    components = transform(position, heading)
    components["Ky3dDrawAnimatedModelComponent"] = {"Properties": {"Model Asset": "Driver"}}
    components["Ky3dDrawRagdollComponent"] = {"Properties": {"Ragdoll Type": "Default"}}
    components["KyRigidBodyComponent"] = rigid_body(
        "box", **{"Collision Size": {"X": 0.6, "Y": 0.4, "Z": 1.8}, "Collision Offset": {"X": 0, "Y": 0, "Z": 0.9}})
    return {"type": "KyAnimatedBreakableRagdollEntity", "name": name,
            "data": {"Properties": {"Type": "Figure"}, "Components": components}}


def props():
    children = [crate("LineCrate%d" % (k + 1), on_line(CRATE_ANGLE, offset), CRATE_ANGLE + 15.0 * k)
                for k, offset in enumerate(CRATE_OFFSETS)]
    children += [crate("JettyCrate%d" % (k + 1), (x, y, JETTY_DECK_Z), 10.0 * k)
                 for k, (x, y) in enumerate(JETTY_CRATES)]
    children += [barrel("Barrel%d" % (k + 1), on_line(angle, BARREL_OFFSET)) for k, angle in enumerate(BARREL_ANGLES)]
    children += [figure("Figure%d" % (k + 1), (RADIUS + side * GRID_COLUMN_OFFSET, FIGURE_AHEAD, 0.2), 90.0)
                 for k, side in enumerate((-1, 1))]
    return {"type": "KyContainerEntity", "name": "Props", "data": {"ChildEntities": children}}


def on_circle(angle_deg, r, z=0.0):
    rad = math.radians(angle_deg)
    return (r * math.cos(rad), r * math.sin(rad), z)


def current():
    """A force affector along the course on the far side of the loop (its Y
    axis along the course)."""
    return {"type": "KyRectangularDirectionalForceAffectorEntity", "name": "Current",
            "data": {"Properties": {"Max Speed": CURRENT_MAX_SPEED},
                     "Components": transform(on_circle(CURRENT_ANGLE, RADIUS), CURRENT_ANGLE, CURRENT_SIZE)}}


def whirlpool():
    return {"type": "KyGameWhirlpoolEntity", "name": "Whirlpool",
            "data": {"Properties": {"Angular Speed": 8.0, "Linear Speed": 2.0, "Height": 6.0},
                     "Components": transform(on_circle(WHIRLPOOL_ANGLE, RADIUS + WHIRLPOOL_OFFSET), 0.0)}}


def rail_and_ramp():
    jetty = [position for model, position, _, _ in SCENERY if model == "Jetty"][0]
    rail = {"type": "KyGrindRailEntity", "name": "JettyRail",
            "data": {"Components": transform((jetty[0], jetty[1], 1.0), 0.0, RAIL_SIZE)}}
    components = transform(RAMP_POSITION, 0.0)
    components["KyTransformComponent"]["Properties"]["Rotation"]["X"] = RAMP_PITCH
    components["KyRigidBodyComponent"] = {"Properties": {
        "Collision Type": "box", "Collision Size": {"X": 8.0, "Y": 14.0, "Z": 1.0}}}
    ramp = {"type": "KyRampEntity", "name": "Ramp",
            "data": {"Properties": {"Angle Threshold": 30.0, "Half Pipe": True}, "Components": components}}
    return {"type": "KyContainerEntity", "name": "Stunts", "data": {"ChildEntities": [rail, ramp]}}


def beach():
    boxes = [{"type": "KyOutOfBoundsBoxEntity", "name": "Beach%d" % (k + 1),
              "data": {"Properties": {"Recover Time": BEACH_RECOVER_TIME},
                       "Components": transform(position, 0.0, half)}}
             for k, (position, half) in enumerate(BEACH_BOXES)]
    return {"type": "KyContainerEntity", "name": "Beach", "data": {"ChildEntities": boxes}}


def searchlight():
    """A lamp prop on the gantry, spun and leant by a light-spin motion."""
    components = transform(SEARCHLIGHT_POSITION, 0.0, (1.2, 3.0, 1.2))
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {
        "Model Asset": LAMP_MODEL, "Color": color((255, 240, 180)), "Ambient Color": color((255, 240, 180))}}
    lamp = {"type": "KyGamePropEntity", "name": "Lamp", "data": {"Components": components}}
    spin = {"type": "KyLightSpinMotionEntity", "name": "Spin",
            "data": {"Properties": {"Initially Active": True, "Base Rate": 0.25, "Lean Rate": 0.1,
                                    "Min Lean Angle": 20.0, "Max Lean Angle": 70.0},
                     "Components": {"KyScriptComponent": {"Refs": {"Entity": "Root/Searchlight/Lamp"}}}}}
    return {"type": "KyContainerEntity", "name": "Searchlight", "data": {"ChildEntities": [lamp, spin]}}


def dusk():
    """A trigger plane across the course (its Y axis against it) that turns
    the crossing boat's sky to dusk."""
    swap = {"type": "KySwapSkyBoxEntity", "name": "Swap", "data": {"Properties": {"Model Asset": DUSK_SKY_MODEL}}}
    components = transform(on_circle(DUSK_TRIGGER_ANGLE, RADIUS), DUSK_TRIGGER_ANGLE + 180.0,
                           (GATE_WIDTH / 2, 1.0, 10.0))
    components.update(plugs("OnEnter", [("Root/Dusk/Swap", "Trigger")]))
    trigger = {"type": "KyTriggerPlaneEntity", "name": "Trigger",
               "data": {"Properties": {"Trigger Type": "Any Boat"}, "Components": components}}
    return {"type": "KyContainerEntity", "name": "Dusk", "data": {"ChildEntities": [swap, trigger]}}


# Floating lanterns in the bay inside the line, round the barrels, two of
# them on the racing line itself, where the first boats shatter them.
LANTERN_SPOTS = ((88.0, -10.0), (92.0, -30.0), (98.0, -9.0), (104.0, 0.0), (112.0, -12.0), (116.0, 1.0))
LANTERN_GLOW = (255, 200, 120)


def lantern(name, position):
    components = transform(position, 0.0, (0.5, 0.5, 0.5))
    components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": GATE_BUOY_MODEL}}
    components["Ky3dDrawBreakableModelComponent"] = {"Properties": {
        "Model Asset": "CratePieces", "Fade Delay": 1.0, "Fade Time": 1.0}}
    props = {"Pfx Name": "Impact/Rock", "GamePad Vibration": 0.3}
    props.update(glow(LANTERN_GLOW, 6.0, 0.8))
    return {"type": "KyFloatingLanternEntity", "name": name, "data": {"Properties": props, "Components": components}}


def lanterns():
    children = [lantern("Lantern%d" % (k + 1), on_line(angle, offset)) for k, (angle, offset) in enumerate(LANTERN_SPOTS)]
    return {"type": "KyContainerEntity", "name": "Lanterns", "data": {"ChildEntities": children}}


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


def causeway():
    """The road's deck: one stretched jetty deck under each leg of the road,
    without a body, so the boats never meet it."""
    legs = []
    for k, (a, b) in enumerate(zip(SHORE_ROAD, SHORE_ROAD[1:])):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) + 2 * CAUSEWAY_OVERLAP
        components = transform(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0.0), math.degrees(math.atan2(-dx, dy)),
                               (CAUSEWAY_WIDTH / 3.0, length / 16.0, 1.0))
        components["Ky3dDrawStaticModelComponent"] = {"Properties": {"Model Asset": CAUSEWAY_MODEL}}
        legs.append({"type": "KyStaticModelEntity", "name": "Leg%d" % (k + 1), "data": {"Components": components}})
    return {"type": "KyContainerEntity", "name": "Causeway", "data": {"ChildEntities": legs}}


def shore_traffic():
    """Cars driving the causeway's road, in the shore-car type's paints."""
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


def ar_track_label():
    """A 2D AR overlay over the first bend: a purple panel that opens out and the
    track's name typing out in it (a smaller depth stands in front). Its actors are authored round the middle
    of the UI (810, 540), where the bend's point lands on the screen; the
    panel's top stands AR_LABEL_RAISE above it."""
    cx, cy = 810, 540
    panel_open = {"TrackType": "KyTimelineRectPropertyTrack", "Guid": "ar-label-panel-open", "Name": "Open",
                  "Property Name": "Rect",
                  "Keys": [{"KeyType": "KyTimelineRectPropertyKey", "Time": 0.0,
                            "Value": {"X": cx - 10, "Y": cy - AR_LABEL_RAISE, "W": 20, "H": 80}},
                           {"KeyType": "KyTimelineRectPropertyKey", "Time": 0.5,
                            "Value": {"X": cx - 260, "Y": cy - AR_LABEL_RAISE, "W": 520, "H": 80}}]}
    panel = {"LayerType": "KyUICinematicImageActor", "Guid": "ar-label-panel", "Name": "Panel",
             "Color": {"R": AR_LABEL_COLOR[0], "G": AR_LABEL_COLOR[1], "B": AR_LABEL_COLOR[2], "A": 230},
             "Rect": {"X": cx - 10, "Y": cy - AR_LABEL_RAISE, "W": 20, "H": 80}, "Tracks": [panel_open]}
    typing = {"TrackType": "KyTimelineIntPropertyTrack", "Guid": "ar-label-typing", "Name": "Typing",
              "Property Name": "Random Length",
              "Keys": [{"KeyType": "KyTimelineIntPropertyKey", "Time": 0.3, "Value": 1},
                       {"KeyType": "KyTimelineIntPropertyKey", "Time": 1.2, "Value": 24}]}
    name = {"LayerType": "KyUICinematicTextActor", "Guid": "ar-label-name", "Name": "Name",
            "String ID": "AR_TrackLabel", "Font": "Toast", "Depth": -1,
            "Horizontal Alignment": "center", "Vertical Alignment": "center",
            "Rect": {"X": cx - 250, "Y": cy - AR_LABEL_RAISE, "W": 500, "H": 80}, "Random Length": 1,
            "Tracks": [typing]}
    components = transform(on_line(AR_LABEL_ANGLE, 0.0, AR_LABEL_HEIGHT), AR_LABEL_ANGLE)
    components["KyTimelineComponent"] = {"Total Time": 1.5, "Layers": [panel, name]}
    return {"type": "Ky2dAREntity", "name": "TrackLabel",
            "data": {"Properties": {"Visibility Radius": 3.0}, "Components": components}}


def ar_jump_arrow():
    """A 3D AR overlay over the jump: an arrow that drops in and turns,
    started for a player by a trigger plane across the course just after
    the line."""
    drop = {"TrackType": "KyTimelinePositionTrack", "Guid": "ar-arrow-drop", "Name": "Drop",
            "Keys": [position_key("ar-arrow-drop-%d" % k, t, (0.0, 0.0, z))
                     for k, (t, z) in enumerate(((0.0, 12.0), (0.6, 0.0), (0.8, 1.0), (1.0, 0.0)))]}
    turn = {"TrackType": "KyTimelineRotationTrack", "Guid": "ar-arrow-turn", "Name": "Turn",
            "Keys": [{"KeyType": "KyTimelineRotationKey", "Guid": "ar-arrow-turn-%d" % k, "Time": t,
                      "Rot X": 0.0, "Rot Y": 0.0, "Rot Z": a}
                     for k, (t, a) in enumerate(((0.0, 0.0), (2.0, 180.0), (4.0, 360.0)))]}
    arrow = {"LayerType": "KyARCinematicPropActor", "Guid": "ar-arrow", "Name": "Arrow",
             "Model": "ARArrow", "Tracks": [drop, turn]}
    ramp = (RAMP_POSITION[0], RAMP_POSITION[1], AR_ARROW_HEIGHT)
    components = transform(ramp, 0.0)
    components["KyTimelineComponent"] = {"Total Time": 4.0, "Layers": [arrow]}
    overlay = {"type": "Ky3dAREntity", "name": "Arrow",
               "data": {"Properties": {"Behavior": "Viewport Trigger", "Visibility Radius": 8.0},
                        "Components": components}}
    # The plane's Y axis points against the course: crossing along it enters.
    components = transform(on_line(AR_ARROW_TRIGGER_ANGLE, 0.0), AR_ARROW_TRIGGER_ANGLE + 180.0,
                           (GATE_WIDTH / 2, 1.0, 10.0))
    components.update(plugs("OnEnter", [("Root/JumpArrow/Arrow", "Trigger")]))
    trigger = {"type": "KyTriggerPlaneEntity", "name": "Trigger",
               "data": {"Properties": {"Trigger Type": "Any Racer"}, "Components": components}}
    return {"type": "KyContainerEntity", "name": "JumpArrow", "data": {"ChildEntities": [overlay, trigger]}}


# The stunt achievements' watchers: the "LogRoll" box past the ramp, where a
# log roll that clipped the ramp lands, and the rogue-wave watcher, which
# needs no place.
LOGROLL_BOX_POSITION = (RAMP_POSITION[0], RAMP_POSITION[1] - 24.0, 2.0)
LOGROLL_BOX_SIZE = (10.0, 16.0, 6.0)   # half extents


def stunt_achievements():
    box = {"type": "KyLumberjackAchievementEntity", "name": "LogRoll",
           "data": {"Components": transform(LOGROLL_BOX_POSITION, 0.0, LOGROLL_BOX_SIZE)}}
    wave = {"type": "KyRogueWaveAchievementEntity", "name": "RogueWave", "data": {}}
    return {"type": "KyContainerEntity", "name": "StuntAchievements", "data": {"ChildEntities": [box, wave]}}


def project(steps, slalom=False):
    course = [waypoint(i) for i in range(GATE_COUNT)]
    grid = [grid_slot(i) for i in range(GRID_SLOTS)]
    markers = course_markers(course, (0,) + CHECKPOINTS)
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
    children.append({"type": "KyContainerEntity", "name": "Markers", "data": {"ChildEntities": markers}})
    children.append(start_lights(steps))
    children.append(glows(steps))
    children.append(scenery())
    children.append(finish_burst())
    children.append(foliage())
    children.append(flotsam())
    if not slalom:
        children.append(props())
        children.append(lanterns())
    children.append(heat_and_spray())
    if not slalom:
        children += intro()
        children += podium()
        children += intro_ghost()
        children += [current(), whirlpool(), rail_and_ramp(), beach(), searchlight(), dusk()]
        children += [ar_track_label(), ar_jump_arrow()]
        children.append(stunt_achievements())
        children.append(race_sounds(RADIUS, GATE_WIDTH, transform))
    children.append(flocks(steps))
    children.append(shore_traffic())
    children.append(causeway())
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
    print(write_recording(data))


if __name__ == "__main__":
    main()

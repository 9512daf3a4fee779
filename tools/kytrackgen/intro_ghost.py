"""A recorded run for the sample race's intro: a ghost boat that sweeps up
the start straight between the grid's two columns while the intro camera
flies in, and the cinematic that replays it from the level's start.

The recording is written the way the game's ghost recorder writes one
(version 2: the header of boat, stat levels, driver, decal and paint, then
frames of time, packed position, packed rotation and the engine, water and
stunt bytes, then an empty event list), so the ghost actor reads it as any
recorded run. Its frames are 0.1 s apart, the boat heading +Y at GHOST_SPEED.
"""
import math
import os
import struct

GHOST_ASSET = "Ghosts/IntroGhost"
GHOST_FILE = "Data/Ghosts/IntroGhost.bin"
GHOST_START = (150.0, -70.0, 0.2)   # behind the grid's last row, on the racing line
GHOST_SPEED = 30.0                  # m/s
GHOST_TIME = 4.0                    # s recorded
GHOST_STEP = 0.1                    # s between frames
GHOST_PLAYBACK_START = 0.5          # s of the run skipped at the intro's start
GHOST_SKIN = "Ocean"
GHOST_NUMBER = 7
INTRO_GHOST_TIME = 3.0              # s, as long as the intro


def position_field(v, bias, max_field):
    f = v * 256.0 + bias
    return int(min(max(f, 0.0), float(max_field)))


def pack_position(p):
    x = position_field(p[0], 2097152.0, (1 << 22) - 1)
    y = position_field(p[1], 2097152.0, (1 << 22) - 1)
    z = position_field(p[2], 524288.0, (1 << 20) - 1)
    return x << 42 | y << 20 | z


def pack_angle(angle, steps):
    t = angle / (2.0 * math.pi) + 0.5
    return int((t - math.floor(t)) * steps) % steps


def pack_rotation(e):
    return pack_angle(e[0], 1024) << 22 | pack_angle(e[1], 2048) << 11 | pack_angle(e[2], 2048)


def ratio(v):
    return int(min(max(v, 0.0), 1.0) * 255.0 + 0.5)


def text(s):
    return s.encode("utf-8") + b"\0"


def recording():
    """The bytes of the run."""
    out = bytearray([2])
    out += text("Sample") + struct.pack("<4i", 5, 5, 5, 5) + text("Default") + text("Chicken")
    out += struct.pack("<i", GHOST_NUMBER)
    out += bytes([24, 72, 200, 255, 110, 180, 240, 255, 255, 255, 255, 255])  # Blue, Sky, White
    out += struct.pack("<6f", *GHOST_START, 0.0, 0.0, 0.0)
    count = int(round(GHOST_TIME / GHOST_STEP)) + 1
    out += bytes([2]) + struct.pack("<I", count)
    for k in range(count):
        t = k * GHOST_STEP
        p = (GHOST_START[0], GHOST_START[1] + GHOST_SPEED * t, GHOST_START[2])
        out += struct.pack("<fQI", t, pack_position(p), pack_rotation((0.0, 0.0, 0.0)))
        # steering 0, rpm, load, nozzle, half under water, no flags, no stunt
        out += bytes([0, ratio(0.85), ratio(0.7), ratio(0.5), ratio(0.5), 0, 0, 0, 0])
    out += struct.pack("<I", 0)
    return bytes(out)


def write_recording(data_dir):
    path = os.path.join(data_dir, GHOST_FILE)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(recording())
    return path


def intro_ghost():
    """The ghost's cinematic, started with the level as the intro is."""
    ghost = {"LayerType": "KyCinematicGhostActor", "Guid": "intro-ghost", "Name": "Ghost",
             "Recording": GHOST_ASSET, "Skin": GHOST_SKIN, "DecalNumber": GHOST_NUMBER,
             "PlaybackStartTime": GHOST_PLAYBACK_START}
    cinematic = {"type": "KyCinematicEntity", "name": "IntroGhost",
                 "data": {"Components": {"KyTimelineComponent": {"Total Time": INTRO_GHOST_TIME,
                                                                 "Layers": [ghost]}}}}
    start = {"type": "KyOnProjectInitializedEntity", "name": "IntroGhostStart",
             "data": {"Components": {"KyScriptComponent": {"Plugs": {"Trigger": {"Connections": [
                 {"EntityName": "Root/IntroGhost", "PlugName": "Start"}]}}}}}}
    return [cinematic, start]

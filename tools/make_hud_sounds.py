#!/usr/bin/env python3
"""The race HUD's boost-chain sounds, added to the engine's sound bank
sources (data/Data/Audio/Engine.bank and Engine.strings.bank):

  event:/Gameplay/boost_x1 ... boost_x8   one short rising chime per unit
                                          of boost a stunt earns, a whole
                                          tone higher each, on "bus:/game"
                                          (so a pausing message box holds
                                          them)
  event:/Gameplay/stunt_crash             the stunt chain's crash: a falling
                                          buzz
  event:/Gameplay/stunt_success           the stunt chain's landing: a
                                          bright rising chime

Samples and events the bank already holds keep their lines; new ones go
after the last of their kind. Run from anywhere; the output is committed.

    tools/make_hud_sounds.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
AUDIO = os.path.join(HERE, "..", "data", "Data", "Audio")
BASE_FREQUENCY = 523.25  # C5
UNITS = 8


def samples():
    out = {}
    for i in range(1, UNITS + 1):
        f = BASE_FREQUENCY * 2 ** (2 * (i - 1) / 12)
        out[f"boost_x{i}"] = (f'    "boost_x{i}": {{"Synth": {{"Wave": "Sine", "Frequency": {f:.1f}, '
                              f'"EndFrequency": {f * 1.5:.1f}, "Duration": 0.18, "Attack": 0.004, '
                              f'"Release": 0.12, "Gain": 0.45, "Harmonics": [0.3, 0.1]}}}}')
    out["stunt_crash"] = ('    "stunt_crash": {"Synth": {"Wave": "Saw", "Frequency": 220.0, "EndFrequency": 70.0, '
                          '"Duration": 0.45, "Attack": 0.005, "Release": 0.2, "Gain": 0.35, "Harmonics": [0.4, 0.2]}}')
    out["stunt_success"] = ('    "stunt_success": {"Synth": {"Wave": "Triangle", "Frequency": 784.0, "EndFrequency": 1568.0, '
                            '"Duration": 0.35, "Attack": 0.004, "Release": 0.2, "Gain": 0.4, "Harmonics": [0.3, 0.15]}}')
    return out


STUNT_SOUNDS = ("stunt_crash", "stunt_success")


def events():
    out = {f"event:/Gameplay/boost_x{i}": f'    "event:/Gameplay/boost_x{i}": {{"Sample": "boost_x{i}", "Bus": "bus:/game"}}'
           for i in range(1, UNITS + 1)}
    for name in STUNT_SOUNDS:
        out[f"event:/Gameplay/{name}"] = f'    "event:/Gameplay/{name}": {{"Sample": "{name}", "Bus": "bus:/game"}}'
    return out


def insert_members(lines, section, new_lines):
    """Adds `new_lines` at the end of the object that starts at the line
    `  "<section>": {`."""
    if not new_lines:
        return lines
    start = next(i for i, line in enumerate(lines) if line.startswith(f'  "{section}": {{'))
    depth, end = 0, start
    for end in range(start, len(lines)):
        depth += lines[end].count("{") - lines[end].count("}")
        if depth == 0:
            break
    last = end - 1
    if not lines[last].rstrip().endswith(","):
        lines[last] = lines[last].rstrip() + ","
    return lines[:end] + [line + "," for line in new_lines[:-1]] + [new_lines[-1]] + lines[end:]


def main():
    bank_path = os.path.join(AUDIO, "Engine.bank")
    with open(bank_path, encoding="utf-8") as f:
        text = f.read()
    bank = json.loads(text)
    lines = text.rstrip("\n").split("\n")
    lines = insert_members(lines, "Samples", [v for k, v in samples().items() if k not in bank["Samples"]])
    lines = insert_members(lines, "Events", [v for k, v in events().items() if k not in bank["Events"]])
    new_text = "\n".join(lines) + "\n"
    json.loads(new_text)
    if new_text != text:
        with open(bank_path, "w", encoding="utf-8") as f:
            f.write(new_text)

    strings_path = os.path.join(AUDIO, "Engine.strings.bank")
    with open(strings_path, encoding="utf-8") as f:
        strings = json.load(f)
    names = sorted(set(strings["Strings"]) | set(events()))
    if names != strings["Strings"]:
        with open(strings_path, "w", encoding="utf-8") as f:
            f.write(json.dumps({"Strings": names}) + "\n")


if __name__ == "__main__":
    main()

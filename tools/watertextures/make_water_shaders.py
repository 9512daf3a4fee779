#!/usr/bin/env python3
"""Writes the water programs' shader descriptions and their asset-list lines.

A water surface's program is named by its look: a family ("Simple" without
the normal map, "Complex" without shadows, "Shadow", or "ShadowSSS" with a
colour ramp) followed by its variants ("Refract" in the shadow families,
"Reflect", "Decal"), or "Basic" when there are none. Every name is one
description under Data/Shaders/Water/<Family>/<Variant>.json over the one
GLSL source (Glsl/Water.vert, Glsl/Water.frag), whose switches the
description turns on as hidden parameters. A description lists only the
constants and samplers its switches read, so the rest answer null and -1.
Each program has a foam-free twin, "<Variant>NoFoam", for draws none of
whose vertices carry foam: it reads no foam texture.

Every family without "Reflect" reflects the surface's cube (the simple one
along the wave's own normal, with no normal map to bend it).

Usage: make_water_shaders.py [data directory] (default data)
"""
import itertools
import json
import os
import sys

FAMILIES = ["Simple", "Complex", "Shadow", "ShadowSSS"]

VERTEX = [("gTransform", 0), ("gViewProjMatrix", 64), ("gSurfaceSize", 128), ("gEyeWorld", 144),
          ("gFoamCenter", 160), ("gFoamTextureSize", 168), ("gNormalTextureSize", 172)]
VERTEX_SIZE = 176
PIXEL = [("gAmbientColor", 0), ("gDiffuseColor", 16), ("gFoamAmbientColor", 32), ("gFoamDiffuseColor", 48),
         ("gFogColor", 64), ("gFogStart", 80), ("gFogInvRange", 84), ("gFoamTextureShift", 88),
         ("gWaterZ", 92), ("gReflectionMapOffset", 96), ("gReflectionMapScale", 104),
         ("gDecalAmbientColor", 112), ("gDecalDiffuseColor", 128), ("gScreenSize", 144),
         ("gShadowTextureMatrices", 160)]
PIXEL_SIZE = 416
SAMPLERS = [("gFoamTexture", 0), ("gFoamRampTexture", 1), ("NormalTexture", 2), ("gFresnelTexture", 3),
            ("ReflectionTexture", 4), ("RefractionTexture", 5), ("gShadowMap", 6), ("DecalTexture", 7),
            ("gColorRampTexture", 8)]

# Which switch each constant and sampler needs (none: every program reads it).
NEEDS = {
    "gNormalTextureSize": ["NormalMap"], "NormalTexture": ["NormalMap"],
    "gWaterZ": ["Reflect"], "gReflectionMapOffset": ["Reflect"], "gReflectionMapScale": ["Reflect"],
    "gFresnelTexture": ["Reflect", "ReflectCube"], "ReflectionTexture": ["Reflect", "ReflectCube"],
    "gScreenSize": ["Reflect", "Refract"], "RefractionTexture": ["Refract"],
    "gShadowTextureMatrices": ["Shadows"], "gShadowMap": ["Shadows"],
    "gDecalAmbientColor": ["Decal"], "gDecalDiffuseColor": ["Decal"], "DecalTexture": ["Decal"],
    "gColorRampTexture": ["ColorRamp"],
}
# What the foam-free twins leave out.
NOT_WITHOUT_FOAM = {"gFoamTexture"}


def program_names():
    """Every (family, variant) a look can name, in a fixed order."""
    for family in FAMILIES:
        shadowed = family.startswith("Shadow")
        for refract, reflect, decal in itertools.product([False, True], repeat=3):
            if refract and not shadowed:
                continue
            variant = ("Refract" if refract else "") + ("Reflect" if reflect else "") + ("Decal" if decal else "")
            yield family, variant or "Basic"


def switches(family, variant):
    on = []
    if family != "Simple":
        on.append("NormalMap")
    if family.startswith("Shadow"):
        on.append("Shadows")
    if family == "ShadowSSS":
        on.append("ColorRamp")
    if "Refract" in variant:
        on.append("Refract")
    if "Reflect" in variant:
        on.append("Reflect")
    else:
        on.append("ReflectCube")
    if "Decal" in variant:
        on.append("Decal")
    return on


def wanted(name, on):
    if "NoFoam" in on and name in NOT_WITHOUT_FOAM:
        return False
    needs = NEEDS.get(name)
    return needs is None or any(n in on for n in needs)


def description(family, variant, no_foam=False):
    on = switches(family, variant) + (["NoFoam"] if no_foam else [])
    constants = [{"Name": n, "Stage": 0, "Buffer": 0, "Offset": o} for n, o in VERTEX if wanted(n, on)]
    constants += [{"Name": n, "Stage": 1, "Buffer": 0, "Offset": o} for n, o in PIXEL if wanted(n, on)]
    return {
        "Parameters": [{"Type": "BoolParameter", "Name": s, "Default": True, "Hidden": True} for s in on],
        "VertexDeclaration": ["Position", "Normal", "Color0"],
        "Vertex": "Data/Shaders/Glsl/Water.vert",
        "Pixel": "Data/Shaders/Glsl/Water.frag",
        "VertexBuffers": [VERTEX_SIZE],
        "PixelBuffers": [PIXEL_SIZE],
        "Constants": constants,
        "Samplers": [{"Name": n, "Slot": s} for n, s in SAMPLERS if wanted(n, on)],
    }


def write_asset_list(path, entries):
    """Replaces the water programs' lines of the shaders' asset list, where
    the first of them stood (or at the end), keeping every other line."""
    with open(path) as f:
        lines = f.read().splitlines()
    body = [l for l in lines[1:-1] if l.strip()]
    kept, at = [], None
    for line in body:
        if line.strip().startswith('"Engine/Water/'):
            if at is None:
                at = len(kept)
            continue
        kept.append(line.rstrip(","))
    if at is None:
        at = len(kept)
    water = ['  "%s": {"File": "%s"}' % (name, file) for name, file in entries]
    merged = kept[:at] + water + kept[at:]
    with open(path, "w") as f:
        f.write("{\n" + ",\n".join(merged) + "\n}\n")


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else "data"
    entries = []
    for family, variant in program_names():
        folder = os.path.join(data, "Data", "Shaders", "Water", family)
        os.makedirs(folder, exist_ok=True)
        for twin in (variant, variant + "NoFoam"):
            with open(os.path.join(folder, twin + ".json"), "w") as f:
                json.dump(description(family, variant, twin != variant), f, indent=2)
                f.write("\n")
            entries.append(("Engine/Water/%s/%s" % (family, twin), "Data/Shaders/Water/%s/%s.json" % (family, twin)))
    write_asset_list(os.path.join(data, "Data", "AssetLists", "Shaders.json"), entries)


if __name__ == "__main__":
    main()

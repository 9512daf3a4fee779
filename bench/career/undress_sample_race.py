#!/usr/bin/env python3
"""Takes the world entities out of a copy of the sample race level:
undress_sample_race.py DATA_DIR rewrites DATA_DIR/Projects/Games/Sample_Race.kyprj
without its breakable crates, floating barrels and lanterns, current,
whirlpool, ramp, flocks, traffic, lightning and AR overlays, and prints how
many entities of each kind it took out. The career benchmark races the
package baked from such a copy as the undressed baseline."""
import collections
import json
import os
import sys

WORLD_TYPES = {
    "KyBreakableGamePropEntity", "KyDynamicGamePropEntity", "KyFloatingLanternEntity",
    "KyRectangularDirectionalForceAffectorEntity", "KyGameWhirlpoolEntity", "KyRampEntity",
    "KyFlockEntity", "KyTrafficEntity", "KyTrafficNodeEntity", "KyLightningEntity",
    "Ky2dAREntity", "Ky3dAREntity",
}


def strip(entity, removed):
    children = entity.get("data", {}).get("ChildEntities")
    if children is None:
        return
    kept = []
    for child in children:
        if child.get("type") in WORLD_TYPES:
            removed[child["type"]] += 1
            continue
        strip(child, removed)
        kept.append(child)
    entity["data"]["ChildEntities"] = kept


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: undress_sample_race.py DATA_DIR")
    path = os.path.join(sys.argv[1], "Projects", "Games", "Sample_Race.kyprj")
    with open(path) as f:
        level = json.load(f)
    removed = collections.Counter()
    strip(level["RootEntity"], removed)
    with open(path, "w") as f:
        json.dump(level, f, indent=1, sort_keys=True)
    for kind in sorted(removed):
        print("undressed: %d %s" % (removed[kind], kind))


if __name__ == "__main__":
    main()

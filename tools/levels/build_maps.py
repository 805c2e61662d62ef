#!/usr/bin/env python3
"""Builds the deathmatch maps ricochet_halls, lava_islands and key_gates in assets/Levels/.

Maps are drawn as rows of characters, top row first, with the tile characters of the story
level script ("W" wall, "L" lava, "s" spikes, "B" barrel, "R" ricochet wall, "r" "g" "b" "y"
gates, "." floor) and these entities: "0" to "7" player spawn points (the number is the spawn's
player id), "Q" power-up spawn point, "k" and "j" the red and the green key (spawned once, a
second into the match). Each map is checked by `tanks-tool validate` before it is written. Run: python3 tools/levels/build_maps.py [--check]
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import build_levels  # noqa: E402  (entity(), facing() and the checker call)

ROOT = build_levels.ROOT
TILES = set("WLsBRrgby")
SPAWN = "Player;False;0;1;True;True;True;True;%d"
SUPPLY = "PowerUp;False;%g;1;True;True;True;True;0"
KEYS = {"k": "KeyRed", "j": "KeyGreen"}

MAPS = {}

# Ricochet halls: three long halls lined with ricochet blocks; shots bounce round every corner.
MAPS["ricochet_halls"] = [
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "W0.........RR.........1W",
    "W..RR...............RR.W",
    "W......R........R......W",
    "W..........Q...........W",
    "WRRRRRR...RRRRRR...RRRRW",
    "W......................W",
    "W...R......RR......R...W",
    "W...R......RR......R...W",
    "W......................W",
    "WRRRR...RRRRRR...RRRRRRW",
    "W...........Q..........W",
    "W......R........R......W",
    "W.RR...............RR..W",
    "W2.........RR.........3W",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
]

# Lava islands: four islands in a lava lake, joined by narrow bridges; the middle island holds
# the supplies.
MAPS["lava_islands"] = [
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "W.....LLLLLLLLLLLL.....W",
    "W.0...LLLLLLLLLLLL...1.W",
    "W.....LLLLL..LLLLL.....W",
    "W......................W",
    "W.....LLLLL..LLLLL.....W",
    "WLL.LLLLL......LLLLL.LLW",
    "WLL.LLLL...QQ...LLLL.LLW",
    "WLL.LLLL........LLLL.LLW",
    "WLL.LLLLL......LLLLL.LLW",
    "W.....LLLLL..LLLLL.....W",
    "W......................W",
    "W.....LLLLL..LLLLL.....W",
    "W.2...LLLLLLLLLLLL...3.W",
    "W.....LLLLLLLLLLLL.....W",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
]

# Key gates: the supplies sit in two vaults; the red and green keys lie in the open middle, and
# whoever takes one opens that vault for everybody.
MAPS["key_gates"] = [
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "W.....W..........W.....W",
    "W..Q..r....0.....g..Q..W",
    "W.....W..........W.....W",
    "WWWWWWW...WWWW...WWWWWWW",
    "W......................W",
    "W...WW....B..B....WW...W",
    "W1..W......k.......W..2W",
    "W...W.......j......W...W",
    "W...WW....B..B....WW...W",
    "W......................W",
    "WWWWWWW...WWWW...WWWWWWW",
    "W......................W",
    "W...Q......3.......Q...W",
    "W......................W",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
]


def build(rows):
    w, h = len(rows[0]), len(rows)
    problems = ["row %d is %d wide, not %d" % (k, len(r), w) for k, r in enumerate(rows)
                if len(r) != w]
    if problems:
        return None, problems
    grid = list(reversed(rows))
    tiles, spawns, others = [], [], []
    middle = (w / 2, h / 2)
    for y in range(h):
        line = []
        for x in range(w):
            c = grid[y][x]
            if c in TILES:
                line.append(c)
                continue
            line.append("E")
            if c.isdigit():
                spawns.append((int(c), build_levels.entity(
                    "Respawn", x, y, SPAWN % int(c), build_levels.facing((x, y), middle))))
            elif c == "Q":
                others.append(build_levels.entity("Respawn", x, y, SUPPLY % 12))
            elif c in KEYS:
                others.append(build_levels.entity(
                    "Respawn", x, y, "%s;True;1;1;False;False;False;False;0" % KEYS[c]))
            elif c != ".":
                problems.append("unknown character %r at (%d, %d)" % (c, x, y))
        tiles.append("".join(line))
    entities = [e for _, e in sorted(spawns, key=lambda s: s[0])] + others
    return {"size": {"x": w, "y": h}, "offset": {"x": 0, "y": 0, "z": 0}, "tiles": tiles,
            "entities": entities}, problems


def main():
    check_only = "--check" in sys.argv
    failed, written = False, []
    for name, rows in MAPS.items():
        doc, problems = build(rows)
        for p in problems:
            print("%s: %s" % (name, p))
        if problems:
            failed = True
            continue
        path = os.path.join("/tmp" if check_only else build_levels.OUT, name + ".json")
        with open(path, "w") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
        written.append(path)
    if written and not build_levels.validate(written):
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

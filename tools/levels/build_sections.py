#!/usr/bin/env python3
"""Builds the section pieces of generated co-operative levels, assets/Levels/Sections/*.json.

A section is 8 x 8 tiles. Corridor piece hall_M is walled all round and open (tiles 1 to 6 of an
edge) towards each neighbour whose bit is set in M: 1 up, 2 right, 4 down, 8 left. Corners are
always wall, so two open edges side by side join into one passage. Every other piece is laid on
top of a corridor piece and holds only entities (spawn points), except the gate pieces, which are
a row or column of six gate tiles that the generator lays across a branch's opening.

Run it from anywhere: python3 tools/levels/build_sections.py
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Levels", "Sections")
SIDE = 8
LOOKS = ["up", "right", "down", "left"]
# Heading in degrees (counter-clockwise, 0 = up) of a piece facing each way.
HEADING = {"up": 0, "right": -90, "down": 180, "left": 90}
# One step the way a piece faces.
STEP = {"up": (0, 1), "right": (1, 0), "down": (0, -1), "left": (-1, 0)}


def rotation(look):
    half = math.radians(HEADING[look]) / 2
    return {"x": 0, "y": 0, "z": round(math.sin(half), 7), "w": round(math.cos(half), 7)}


def spawn_point(x, y, look, record):
    return {"tag": "Respawn", "position": {"x": x, "y": y, "z": 0}, "rotation": rotation(look),
            "data": record}


def document(rows, entities):
    """rows: bottom row first."""
    width = max((len(r) for r in rows), default=0)
    return {"size": {"x": width, "y": len(rows)}, "offset": {"x": 0, "y": 0, "z": 0},
            "tiles": rows, "entities": entities}


def corridor(mask):
    grid = [["E"] * SIDE for _ in range(SIDE)]  # grid[y][x], y = 0 at the bottom
    for i in range(SIDE):
        grid[0][i] = grid[SIDE - 1][i] = grid[i][0] = grid[i][SIDE - 1] = "W"
    for i in range(1, SIDE - 1):
        if mask & 1:
            grid[SIDE - 1][i] = "E"
        if mask & 2:
            grid[i][SIDE - 1] = "E"
        if mask & 4:
            grid[0][i] = "E"
        if mask & 8:
            grid[i][0] = "E"
    return document(["".join(r) for r in grid], [])


def write(name, doc):
    path = os.path.join(OUT, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def main():
    for mask in range(16):
        write("hall_%d" % mask, corridor(mask))

    centre = SIDE / 2
    for look in LOOKS:
        # The players start in a square round the middle, one point per client id.
        starts = [(2.5, 2.5), (5.5, 2.5), (2.5, 5.5), (5.5, 5.5)]
        write("spawn_look_" + look, document([], [
            spawn_point(x, y, look, "Player;False;0;1;True;True;True;True;%d" % i)
            for i, (x, y) in enumerate(starts)]))

        # Enemy posts: the tanks come a few seconds in, side by side across the hall. Their
        # power-ups are the generator's to give.
        sx, sy = STEP[look]
        across = (abs(sy), abs(sx))
        enemy = "Enemy;True;3;1;False;False;False;False;0"
        for count, offsets in (("one", [0]), ("two", [-1.5, 1.5]), ("three", [-2, 0, 2])):
            write("Enemies/%s_look_%s" % (count, look), document([], [
                spawn_point(centre + across[0] * o, centre + across[1] * o, look, enemy)
                for o in offsets]))

        # Rooms at dead ends: what they hold stands towards the back wall.
        back = (centre - sx * 1.5, centre - sy * 1.5)
        write("power_up_look_" + look, document([], [
            spawn_point(back[0], back[1], look, "PowerUp;False;10;1;True;True;True;True;0")]))
        for colour, kind in (("red", "KeyRed"), ("green", "KeyGreen"), ("yellow", "KeyYellow")):
            write("%s_key_look_%s" % (colour, look), document([], [
                spawn_point(back[0], back[1], look, "%s;True;0;1;True;True;True;True;0" % kind)]))

    write("end", document([], [
        spawn_point(centre, centre, "up", "Checkpoint;True;0;1;True;True;True;True;0")]))
    for colour, tile in (("red", "r"), ("green", "g"), ("yellow", "y")):
        write(colour + "_gate_updown", document([tile * (SIDE - 2)], []))
        write(colour + "_gate_leftright", document([tile] * (SIDE - 2), []))


if __name__ == "__main__":
    main()

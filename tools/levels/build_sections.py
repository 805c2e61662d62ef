#!/usr/bin/env python3
"""Builds the section pieces of generated co-operative levels, assets/Levels/Sections/*.json.

A section is 8 x 8 tiles. Corridor piece hall_M is walled all round and open (tiles 1 to 6 of an
edge) towards each neighbour whose bit is set in M: 1 up, 2 right, 4 down, 8 left. Corners are
always wall, so two open edges side by side join into one passage. Every other piece is laid on
top of a corridor piece and holds only entities (spawn points), except the gate pieces, which are
a row or column of six gate tiles that the generator lays across a branch's opening, and the
hazard pieces under Hazards/: 6 x 6 blocks laid over the inside of a plain corridor section
(from tile (1, 1)), one per layout and corridor mask, "Hazards/<layout>_<mask>". Hazards stand
against the section's closed walls or on the four posts round its middle, so a passage at least two
tiles wide always joins the openings and the middle. Masks 0 and 15 (no open or no closed edge)
get none. The layouts and the kinds of hazard each holds are listed in
game/generation/section_pieces.cpp as well, which the generator picks from by difficulty.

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


# --- hazard pieces ---------------------------------------------------------------------------
# Section tiles: x, y in 0..7; the inside is 1..6. A side is a mask bit (1 up, 2 right, 4 down,
# 8 left); `along` runs 0..5 along the side, `depth` 0 is the row against its wall.
SIDES = (8, 2, 4, 1)  # left, right, down, up: the order a layout looks for a closed wall
OPPOSITE = {1: 4, 4: 1, 2: 8, 8: 2}


def side_cell(side, along, depth=0):
    if side == 1:
        return (1 + along, 6 - depth)
    if side == 4:
        return (1 + along, 1 + depth)
    if side == 2:
        return (6 - depth, 1 + along)
    return (1 + depth, 1 + along)


def closed_sides(mask):
    return [s for s in SIDES if not mask & s]


# The corner of the inside between two sides, and its two neighbours along them.
def corner_cells(a, b):
    x = 1 if 8 in (a, b) else 6
    y = 1 if 4 in (a, b) else 6
    dx = 1 if x == 1 else -1
    dy = 1 if y == 1 else -1
    return [(x, y), (x + dx, y), (x, y + dy)]


POSTS = [(2, 2), (5, 2), (2, 5), (5, 5)]  # round the middle, clear of every wall


def barrels(mask, cells):
    """Three barrels in each corner between two closed walls; two halfway along a closed wall
    that meets no other."""
    closed = closed_sides(mask)
    done = set()
    for a in closed:
        for b in closed:
            if a < b and OPPOSITE[a] != b:
                for c in corner_cells(a, b):
                    cells[c] = "B"
                done |= {a, b}
    for s in closed:
        if s not in done:
            cells[side_cell(s, 2)] = cells[side_cell(s, 3)] = "B"


def pool_side(mask):
    """The closed wall a lava pool lies against: one whose far side is closed too (a corridor's
    flank) when there is one."""
    closed = closed_sides(mask)
    for s in closed:
        if OPPOSITE[s] in closed:
            return s
    return closed[0]


def lava_pool(mask, cells):
    s = pool_side(mask)
    for along in range(1, 5):
        for depth in (0, 1):
            cells[side_cell(s, along, depth)] = "L"
    return s


def layout_barrel_corners(mask, cells):
    barrels(mask, cells)


def layout_ricochet_banks(mask, cells):
    for s in closed_sides(mask):
        for along in range(1, 5):
            cells[side_cell(s, along)] = "R"


def layout_spike_walls(mask, cells):
    for s in closed_sides(mask):
        for along in range(1, 5):
            cells[side_cell(s, along)] = "s"


def layout_spike_posts(mask, cells):
    for c in POSTS:
        cells[c] = "s"


def layout_ricochet_posts(mask, cells):
    # Bouncing posts with barrels between them: a shot off a post may set a barrel off.
    for i, c in enumerate(POSTS):
        cells[c] = "R" if i in (0, 3) else "B"


def layout_lava_pool(mask, cells):
    lava_pool(mask, cells)


def layout_lava_barrels(mask, cells):
    s = lava_pool(mask, cells)
    far = OPPOSITE[s]
    cells[side_cell(far, 0)] = cells[side_cell(far, 5)] = "B"


def layout_lava_spikes(mask, cells):
    # Spikes against the wall at both ends of the pool.
    s = lava_pool(mask, cells)
    cells[side_cell(s, 0)] = cells[side_cell(s, 5)] = "s"


def layout_spike_gauntlet(mask, cells):
    layout_spike_walls(mask, cells)
    layout_spike_posts(mask, cells)


LAYOUTS = [
    ("barrel_corners", layout_barrel_corners),
    ("ricochet_banks", layout_ricochet_banks),
    ("ricochet_posts", layout_ricochet_posts),
    ("spike_walls", layout_spike_walls),
    ("spike_posts", layout_spike_posts),
    ("spike_gauntlet", layout_spike_gauntlet),
    ("lava_pool", layout_lava_pool),
    ("lava_barrels", layout_lava_barrels),
    ("lava_spikes", layout_lava_spikes),
]


def hazard_piece(mask, layout):
    cells = {}
    layout(mask, cells)
    rows = []
    for y in range(1, 7):
        rows.append("".join(cells.get((x, y), "E") for x in range(1, 7)))
    return document(rows, [])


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
    for name, layout in LAYOUTS:
        for mask in range(1, 15):
            write("Hazards/%s_%d" % (name, mask), hazard_piece(mask, layout))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Builds the story level documents assets/Levels/level_4.json ... level_30.json.

Each level is drawn below as rows of characters, top row first (the document stores the bottom
row first; the script turns them over). Tile characters are the game's own ("W" wall, "L" lava,
"s" spikes, "B" barrel, "R" ricochet wall, "r" "g" "b" "y" gates); "." is floor. Entities stand
on floor and are drawn with these characters:

  @ player start      C checkpoint          Z boss
  x enemy             X enemy with the fan of bullets       H enemy with an extra life
  1 2 3 4 red, green, blue, yellow key
  h p u o power-up: extra life, speed, fan of bullets, bombs
  S enemy spawn point (one reinforcement)   Q power-up spawn point (comes back when taken)

Run it from anywhere: python3 tools/levels/build_levels.py [--check]
With --check it only reports problems and writes nothing. Every level is checked by the game's
own checker, `tanks-tool validate` (a build in build/ or the tool named by TANKS_TOOL).
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Levels")

NO_POWERS = "False,False,False,False,"
GATES = {"r": "Red", "g": "Green", "b": "Blue", "y": "Yellow"}
KEYS = {"1": "Red", "2": "Green", "3": "Blue", "4": "Yellow"}
POWER_UPS = {"h": "HEALTH,1", "p": "SPEED,1", "u": "BULLET,1", "o": "BOMBS,1"}
TILES = set("WLsBRrgby")

# Per level: the map and, optionally, the delay of its enemy spawn points and the kinds its
# power-up spawn points draw from (HEALTH, SPEED, BULLET, BOMBS).
LEVELS = {}


def level(n, rows, spawn_delay=10.0, supply=(True, True, True, True), supply_delay=12.0):
    LEVELS[n] = dict(rows=rows, spawn_delay=spawn_delay, supply=supply,
                     supply_delay=supply_delay)


# ---- Chapter 2: one new thing at a time -------------------------------------------------

# 4. The red gate again, in a small house of two rooms: take the key, open the way.
level(4, [
    "WWWWWWWWWWWWWWWWWWWW",
    "W.........W........W",
    "W..x......W....C...W",
    "W.........W........W",
    "W....WW...W........W",
    "W....WW...WWWWrWWWWW",
    "W..................W",
    "W..................W",
    "WWWWWW....WWWW.....W",
    "W.........W........W",
    "W..@......W.....x..W",
    "W.........W........W",
    "W.........W....1...W",
    "WWWWWWWWWWWWWWWWWWWW",
])

# 5. Barrels: the guards stand beside their own powder. One shot clears the way.
level(5, [
    "WWWWWWWWWWWWWWWWWWWWWW",
    "W.......W............W",
    "W...C...W...BB..x....W",
    "W.......W...B........W",
    "W.......r............W",
    "WWWWWWWWW.....WWWW...W",
    "W.............W......W",
    "W.............W..1...W",
    "W..@..........W......W",
    "W.......BB....W..x.B.W",
    "W.......B..x.....BBB.W",
    "W....................W",
    "W....................W",
    "WWWWWWWWWWWWWWWWWWWWWW",
])

# 6. Lava: a river of it splits the map; the bridge is wide, the banks are not.
level(6, [
    "WWWWWWWWWWWWWWWWWWWWWW",
    "W.........LL.........W",
    "W..@......LL......x..W",
    "W.........LL.........W",
    "W....................W",
    "W....................W",
    "W.........LL.........W",
    "WLLLL.....LL.....WgWWW",
    "WLLLL.....LL.....W...W",
    "W.........LL.....W.C.W",
    "W..2......LLL....W...W",
    "W........LLLL..x.W...W",
    "W........LLL.....W...W",
    "W.........LL.....WWWWW",
    "W.........LL.....x...W",
    "WWWWWWWWWWWWWWWWWWWWWW",
])

# 7. Spikes: spike walls line the hall, loose spikes dot the yard. Keep to the middle.
level(7, [
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "W......W.......W.......W",
    "W..@...W...s...W...x...W",
    "W......W.......W.......W",
    "W..............W.......W",
    "W......W...s...W.......W",
    "WWW..WWWWWWWWWWWWWW..WWW",
    "W.s....s....s....s.....W",
    "W......................W",
    "W.s....s....s....s.....W",
    "WWWWWWWWWWW..WWWWWWWbWWW",
    "W.........W..W.........W",
    "W..3..x...W..W.....C...W",
    "W.........s..W.........W",
    "W............W.....x...W",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
])

# 8. Ricochet walls: bullets come back off the grey blocks. Shoot round corners.
level(8, [
    "WWWWWWWWWWWWWWWWWWWWWWWW",
    "W..........W...........W",
    "W..@.......W....x......W",
    "W..........W...........W",
    "W....RR....R....RR.....W",
    "W..........R...........W",
    "W..........W...........W",
    "WWWWW..WWWWWWWWW..WWWWWW",
    "W..........R...........W",
    "W.R........R..x...x..R.W",
    "W..........R...........W",
    "W.....................4W",
    "WWWWWWWWWWWyWWWWWWWWWWWW",
    "W......R.......R.......W",
    "W..........C...........W",
    "WWWWWWWWWWWWWWWWWWWWWWWW",
])

# 9. The extra life: take the heart on your way and one hit will not end the run.
level(9, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W.......W........W.......W",
    "W..@....W...x....W...C...W",
    "W.......W........W.......W",
    "W..h....r........g.......W",
    "W.......W....2...W.......W",
    "WWWW..WWWWWWWWWWWWWWWWWWWW",
    "W........................W",
    "W....LLL.........LLL.....W",
    "W....LLL....x....LLL.....W",
    "W........................W",
    "WW..WWWWWWWWWWWWWWWWWWWWWW",
    "W...........W............W",
    "W..1....x...W.....x......W",
    "W...........W............W",
    "W........................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# 10. Speed: a long road around a lava lake; the boots make it short.
level(10, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W............................W",
    "W..@..p.........x............W",
    "W............................W",
    "W....LLLLLLLLLLLLLLLLLLLL....W",
    "W....LLLLLLLLLLLLLLLLLLLL....W",
    "W....LL................LL....W",
    "W....LL...WWWWWWWWWW...LL....W",
    "W....LL...W...3....W...LL....W",
    "W....LL...W........W...LL....W",
    "W....LL...WWWWW..WWW...LL....W",
    "W....LL................LL.x..W",
    "W....LLLLLLLLL..LLLLLLLLL....W",
    "W....LLLLLLLLL..LLLLLLLLL....W",
    "W..x..................WWWWbWWW",
    "W..........x..........W......W",
    "W.....................W...C..W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# 11. The fan of bullets: one open yard, five guards. Take the fan first.
level(11, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W..........................W",
    "W..@...u..............x....W",
    "W..........................W",
    "W.....WW.....WW.....WW.....W",
    "W.....WW.....WW.....WW.....W",
    "W..........................W",
    "W.......x..........x.......W",
    "W.......................x..W",
    "W.....WW.....WW.....WW.....W",
    "W.....WW.....WW.....WW.....W",
    "W..........................W",
    "W....4.........x...........W",
    "W..........................W",
    "WWWWWWWWWWWWWyyWWWWWWWWWWWWW",
    "W............C.............W",
    "W..........................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# 12. Bombs: exploding shells reach the guards crouched behind the ricochet blocks.
level(12, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W........W.........W.......W",
    "W..@..o..W....x....W...3...W",
    "W........W.........W.......W",
    "W........W..RRRRR..W.......W",
    "W..................r.......W",
    "W..................W....x..W",
    "WWWWWWWW..WWWWWWWWWWWWWWWWWW",
    "W...........x..............W",
    "W...RRR........x.....RRR...W",
    "W....x................x.1..W",
    "W..........................W",
    "WWWWWWWWWWWWWbbWWWWWWWWWWWWW",
    "W........R.........R.......W",
    "W.............C............W",
    "W..........................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# 13. Reinforcements: the red rings call in tanks a little after you arrive.
level(13, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W.........W........W.......W",
    "W..@......W....x...W...S...W",
    "W.........W........W.......W",
    "W.........W........g.......W",
    "W..................W.......W",
    "W..................W...C...W",
    "WWWWWW..WWWWWWWWWWWWWWWWWWWW",
    "W..........................W",
    "W..........................W",
    "W................x.........W",
    "W......BB..........BB......W",
    "W......B.....2......B..x...W",
    "W.......................S..W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=8.0)

# 14. Supply drop: the yellow ring keeps handing out power-ups; fight around it.
level(14, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W.........W..........W.......W",
    "W..@......W....x.....W...4...W",
    "W.........W..........W.......W",
    "W.........r..................W",
    "W.........W..........W.......W",
    "WWWW..WWWWWWWWWWWWWWWWWWWWWWWW",
    "W............................W",
    "W.......RR.....Q......RR.....W",
    "W............................W",
    "W.....................x......W",
    "W.......LL..........LL.......W",
    "W.1.....LL....x.....LL.......W",
    "W.........................x..W",
    "WWWWWWWWWWWWWWyyWWWWWWWWWWWWWW",
    "W............................W",
    "W.............C..............W",
    "W............................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], supply=(True, True, True, True), supply_delay=8.0)

# 15. Keys in order: the red room keeps the green key, the green room the blue one.
level(15, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W........W.........W.........W",
    "W..@.....W....2....W....3....W",
    "W........W.........W.........W",
    "W........W..x......W......x..W",
    "W........W.........W.........W",
    "WWW..WWWWWWWWrrWWWWWWWWgWWWWWW",
    "W............................W",
    "W...............B.......x....W",
    "W...............B............W",
    "W.............x..............W",
    "WWWWWWbWWWWWWWWWWWWWWWWW..WWWW",
    "W............W...........1...W",
    "W......C.....W...............W",
    "W............W.....x.........W",
    "W............W...............W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# ---- Chapter 3: bigger places, the lessons mixed -----------------------------------------

# 16. Lava maze: paths between pools, a tank coming out of the back room.
level(16, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W..............................W",
    "W..@.....LLLL.......LLLL....x..W",
    "W........LLLL.......LLLL.......W",
    "W..............................W",
    "W..............................W",
    "WLLL..........LLLL....x.....LLLW",
    "WLLL..........LLLL..........LLLW",
    "W............x.................W",
    "W..............................W",
    "W..1.....LLLL.......LLLL....h..W",
    "W........LLLL.......LLLL.......W",
    "W..............................W",
    "WWWWWWWWWWWWWWrrWWWWWWWWWWWWWWWW",
    "W.......W..............W.......W",
    "W...2...W......x.......W...C...W",
    "W.......W..............W.......W",
    "W............LLLLLL....W.......W",
    "W.......W....LLLLLL....W.......W",
    "WWWWWWWWW..............WWWggWWWW",
    "W..............................W",
    "W......x...............S.......W",
    "W..............................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=12.0)

# 17. Spike halls: long halls lined with spike walls, yards between them.
level(17, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W.......W..s...s...s...W.......W",
    "W..@....W..............W...x...W",
    "W.......W..............W.......W",
    "W..........................3...W",
    "W.......W..s...s...s...W.......W",
    "WWWWW..WWWWWWWWWWWWWWWWWWW..WWWW",
    "Wsss....sssssssssssssssss....ssW",
    "W..............................W",
    "W..............................W",
    "Wssssssssss....ssssssss....ssssW",
    "WWWWWWWWWWWW..WWWWWWWWWWbbWWWWWW",
    "W.........W....W...............W",
    "W..x......W....W......x........W",
    "W.........s....s...............W",
    "W..4...................x.......W",
    "W.........s....s...............W",
    "WWWWWWWWWWW....WWWWWWyyWWWWWWWWW",
    "W..............W...............W",
    "W..p...........W.......C.......W",
    "W..............W...............W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# 18. The ricochet hall: blocks to bank shots off, barrels by the doors, three colours.
level(18, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W..........W..........W..........W",
    "W..@.......W....x.....W.....3....W",
    "W...R..R...W...R..R...W...R..R...W",
    "W..........W..........W..........W",
    "W..........r..........g..........W",
    "W..........W..........W..........W",
    "WWWWW..WWWWWWWWWWWWWWWWWWWWWWbWWWW",
    "W................................W",
    "W..R....R....R....R....R....R....W",
    "W.......x..................x.....W",
    "W..R....R....R....R....R....R....W",
    "W................................W",
    "WWWWWWWWWWWW..WWWWWWWWWWWWWWWWWWWW",
    "W.........W....W.........W.......W",
    "W..1......W....W....2....W.......W",
    "W.........W....W.........W...C...W",
    "W...BB....W.x..W......x..W.......W",
    "W...B.........BB.........b.......W",
    "W........................W.......W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# 19. The fort: a walled keep in the middle, gates on two sides, the yard around it.
level(19, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W................................W",
    "W..@............x.......S........W",
    "W................................W",
    "W....WWWWWWWWWWWWWWWWWWWWWWWW....W",
    "W....W......................W....W",
    "W....W..R..............R....W....W",
    "W....W.......WWWWWWWW.......W..x.W",
    "W....W.......W......W.......W....W",
    "W.h..W.......W..C...y.......W....W",
    "W....W.......W......W.......W....W",
    "W....W.......WWWWWWWW.......W....W",
    "W....W..R.......x......R....W....W",
    "W....W......................W....W",
    "W....WWWWWWWWWWWrrWWWWWWWWWWW....W",
    "W................................W",
    "W..x........BB.......BB.......x..W",
    "W...........B.........B..........W",
    "W......1.......S..........4......W",
    "W................................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=15.0)

# 20. Four colours: four wings around a hall, each key behind the gate before it.
level(20, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W..........W............W..........W",
    "W....2.....W.....x......W.....3....W",
    "W..........W............W..........W",
    "W......x...W............W...x......W",
    "W..........W....LLLL....W..........W",
    "WWWWWrWWWWWW....LLLL....WWWWWgWWWWWW",
    "W..................................W",
    "W..@...............................W",
    "W.........R..............R.........W",
    "W..................................W",
    "W.............x.................x..W",
    "W..................................W",
    "WWWWW..WWWWW....LLLL....WWWWWbWWWWWW",
    "W..........W....LLLL....W..........W",
    "W....1.....W............W.....4....W",
    "W..........W......x.....W.......x..W",
    "W..........W............W..........W",
    "W..........W............WWWWWyWWWWWW",
    "W..........W............W.....C....W",
    "W..........W............W..........W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# ---- Chapter 4: the long campaign ---------------------------------------------------------

# 21. Lava islands: stepping from island to island over narrow causeways.
level(21, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W.......LLLLLLLLLLLLLLLLLLLL.......W",
    "W..@....LLLLLLLLLLLLLLLLLLLL...x...W",
    "W.......LLL..............LLL.......W",
    "W..........................o.......W",
    "W.......LLL......x.......LLL.......W",
    "W.......LLLLLLL......LLLLLLL.......W",
    "WLL..LLLLLLLLLL......LLLLLLLLLL..LLW",
    "WLL..LLLLLLLLLL......LLLLLLLLLL..LLW",
    "W.........LLLL........LLLL.........W",
    "W.........LLLL........LLLL.....1...W",
    "W.................S................W",
    "W.......x..........................W",
    "W....LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLW",
    "W....LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLW",
    "W.........W............W...........W",
    "W..2......W.....x......r.......x...W",
    "W.........W............W...........W",
    "W.........g............W...........W",
    "W.........W............W.....C.....W",
    "W.........W..x.........W...........W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=10.0)

# 22. The barrel depot: rows of powder between the guards. Careful where you miss.
level(22, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W..........W.............W.........W",
    "W..@.......W..B..B..B..B.W....x....W",
    "W..........W.............W.........W",
    "W.....u....W..B..x..B..B.W..BB.....W",
    "W..........W.............W..B...3..W",
    "W..........y.............b.........W",
    "WWWWW..WWWWWWWWWWWWWWWWWWWWWWW..WWWW",
    "W..................................W",
    "W...BBB......x.........BBB.....x...W",
    "W...B..................B...........W",
    "W..................................W",
    "W....x.......BBB...........BB......W",
    "W............B.............B.......W",
    "W..................................W",
    "WWWWWWWWWWWWWWW..WWWWWWWWWWWWWWrWWWW",
    "W.............W..W.................W",
    "W...4....x....W..W.....x........C..W",
    "W.............W..W.................W",
    "W......1.........W.................W",
    "W................W.................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
])

# 23. The gauntlet: a spike-lined zigzag with guard posts at the bends.
level(23, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W......W..s.....s.....s.....s........W",
    "W..@...W.............................W",
    "W......W.............................W",
    "W.h........................x.........W",
    "W......W..s.....s.....s.....s........W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW....WWW",
    "W....................................W",
    "W..x...........................x.....W",
    "W....s....s....s....s....s....s......W",
    "W....WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "Ws...W...............................W",
    "W....W...2.....x.......S.......4.....W",
    "W....g...............................W",
    "W....W...............................W",
    "Ws...WWWWWWWWWWWWWWWWWWWWWWWWWW..WWWWW",
    "W....................................W",
    "W....x...............................W",
    "W...s.....s.....s.....s.....s.....x..W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWyWWWWWWWWWWWW",
    "W..........W........W................W",
    "W....C.....r.....1..W........x.......W",
    "W..........W........W................W",
    "W..........W........g................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=12.0)

# 24. The ricochet maze: grey walls everywhere, straight shots are rare.
level(24, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W...........R..........R.............W",
    "W..@........R....x.....R......x......W",
    "W...........R..........R.............W",
    "W...RRRR....R...RRRR...R...RRRR......W",
    "W....................................W",
    "W....................................W",
    "WRRRRRRR..RRRRRRRRRR..RRRRRRRRRR..RRRW",
    "W..............R.............R.......W",
    "W...x..........R......u......R...x...W",
    "W..............R.............R.......W",
    "W......RRRR....R....RRRR.....R.......W",
    "W....................................W",
    "WWWWWWWWWWWWWWWWWWrrWWWWWWWWWWWWWW..WW",
    "W.......W......................W.....W",
    "W...3...W...x.......R......x...W..1..W",
    "W.......W...........R..........W.....W",
    "W.......y...........R..........W.....W",
    "WWWWWWWWW......RRRRRRRRRR......W.....W",
    "W..............................W.....W",
    "W...........x.......S......4...W..x..W",
    "W..............................W.....W",
    "WWWWWWWWWWWWWWWWWWbbWWWWWWWWWWWWWWWWWW",
    "W........R.........C........R........W",
    "W....................................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=14.0)

# 25. Twin halls: two long halls joined at both ends, reinforcements in each.
level(25, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W.........W..........................S.W",
    "W..@......W...x.......BB.......x.......W",
    "W.........W...........B................W",
    "W..p...........R..........R............W",
    "W.........W............................W",
    "W.........W.....x..........LLL....x....W",
    "W.........W................LLL.........W",
    "WWWW..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW...W",
    "W..............W.......................W",
    "W..............W...........W...........W",
    "W..x...........W.....2.....W...x.......W",
    "W..............W...........W...........W",
    "W......................................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWggWWWW",
    "W..........W...........................W",
    "W..4.......W......x........LLL.....x...W",
    "W..........r...............LLL.........W",
    "W..........W.......R...........R...1...W",
    "W..........W...........................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWW....WWWWWWWW",
    "W.........................W........W...W",
    "W..S........x.......h.....W...x....W...W",
    "W.........................W........W.C.W",
    "W.......BB......LLL................y...W",
    "W.......B.......LLL.......W........W...W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=10.0)

# 26. The long road: a winding valley between lava and rock, posts all along it.
level(26, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W..........LLLLL.............LLLLL.......W",
    "W..@.......LLLLL.....x.......LLLLL...x...W",
    "W..........LLLLL.............LLLLL.......W",
    "W........................................W",
    "W..u.....................o...............W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW......W",
    "W..............s..........s.......W......W",
    "W..x..........................x...r......W",
    "W...........H.....................W......W",
    "W......LLLLLLL........LLLLLLL.....W......W",
    "W......LLLLLLL....1...LLLLLLL.....W......W",
    "W......WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW..W",
    "W......W.................................W",
    "W......W...x........RR.........x.....3...W",
    "W......W.................................W",
    "W......WWWWWWWWWWWWbWWWWWWWWWWWWWWWWWWWWWW",
    "W.......W....................W...........W",
    "W...S...W.......x............W.....C.....W",
    "W.......W.........BB.........y...........W",
    "W.....4.W.........B..........W...........W",
    "W............................W...........W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=12.0)

# 27. The citadel: rings of walls, a gate in each ring, the goal at the heart.
level(27, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W....................................W",
    "W..@...........x.......x.........S...W",
    "W....................................W",
    "W...WWWWWWWWWWWWWWWrrWWWWWWWWWWWWW...W",
    "W...W............................W...W",
    "W...W..x.......R.......R.....x...W...W",
    "W...W............................W...W",
    "W...W...WWWWWWWWWWWggWWWWWWWWW...W...W",
    "W...W...W....................W...W...W",
    "W...W...W..R..............R..W...W...W",
    "W...W...W......WWWbbWWW......W...W...W",
    "W.1.W...W......W......W...x..W...W.h.W",
    "W...W...W..3...W...C..W......W...W...W",
    "W...W...W......W......W......W...W...W",
    "W...W...W......WWWWWWWW......W...W...W",
    "W...W...W..R.....x........R..W...W...W",
    "W...W...W....................W...W...W",
    "W...W...WWWWWWWWWWWWWWWWWWWWWW...W...W",
    "W...W..x.........2...............W...W",
    "W...W........................x...W...W",
    "W...WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW...W",
    "W....................................W",
    "W...x.........S..........BB......x...W",
    "W........................B...........W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=15.0)

# 28. Everything burns: lava, spikes, barrels and grey walls in one valley.
level(28, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W........W.......................W.....W",
    "W..@.....W....x.......LLL...x....W..4..W",
    "W........W............LLL........W.....W",
    "W..h.....r.......BB..............b.....W",
    "W........W.......B.......R.......W.....W",
    "WWWW..WWWWWWWWWWWWWWWWWWWWWWWWW..WWWWWWW",
    "W......s.......s.......s...............W",
    "W..x...........................u...x...W",
    "W......LLLL........RR........LLLL......W",
    "W......LLLL..................LLLL......W",
    "W..............x...S...................W",
    "W......s.......s.......s.......s.......W",
    "WWWWWWWWWWWWWWWWWWgWWWWWWWWWWWWWWWWW..WW",
    "W...........W....................W.....W",
    "W..o....x...W.....x.......BB.....W..1..W",
    "W...........W.............B......W.....W",
    "W...........y....LLLL............W.....W",
    "W...........W....LLLL......x..3..W..2..W",
    "W...........W....................W.....W",
    "WWWWW..WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W......................................W",
    "W..x.....R.......x........R......x.....W",
    "W......................................W",
    "WWWWWWWWWWWWWWWWWWWrrWWWWWWWWWWWWWWWWWWW",
    "W..................C...................W",
    "W......................................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=12.0)

# 29. Last stand before the keep: the biggest field, every kind of trouble, waves of tanks.
level(29, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W.........W......................W.......W",
    "W..@......W.....x.........x......W...S...W",
    "W.........W......................W.......W",
    "W..h......W....RR..........RR....g...4...W",
    "W................................g.......W",
    "W.........W......................W.......W",
    "WWWWW..WWWWWWWWWWWWW....WWWWWWWWWWWWW..WWW",
    "W........................................W",
    "W..x.....LLLLL.....BB.......LLLLL....x...W",
    "W........LLLLL.....B........LLLLL........W",
    "W...................Q....................W",
    "W....s.........s.........s.........s.....W",
    "W..x...........................x.........W",
    "WWWWWWWWWWWWWWW..WWWWWWWWWW..WWWWWWWWWWWWW",
    "W.............W..W........W..W...........W",
    "W...1.........W..W...3....W..W.....2.....W",
    "W.............W..W........W..W...........W",
    "W......x......W..WWWWrWWWWW..W.....x.....W",
    "W.............................S..........W",
    "W........................................W",
    "WWWWWWWWWWWWWWWWWWWbbWWWWWWWWWWWWWWWWWWWWW",
    "W.........W..................W...........W",
    "W..o..x...W....R........R....W....x......W",
    "W.........W........x.........W...........W",
    "W............................W...........W",
    "W.........W.....LLLLLLLL.....W.....C.....W",
    "W.........W..................W...........W",
    "W.........W.......x..........y...........W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], spawn_delay=14.0, supply_delay=10.0)

# 30. The boss: an arena with cover, and behind the red gate the way home. The boss carries
# the red key; there is none lying in the level.
level(30, [
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "W..........W...........W...........W",
    "W..@.......W.....C.....W.......x...W",
    "W..........W...........W...........W",
    "W..h.......W...........W...........W",
    "W..........WWWWWrrWWWWWW...........W",
    "W..o...............................W",
    "W...........................x......W",
    "WWWWWWWWWWWWWW........WWWWWWWWWWWWWW",
    "W..................................W",
    "W...RR........................RR...W",
    "W...RR........................RR...W",
    "W..................................W",
    "W.........LL............LL.........W",
    "W.......WW................WW.......W",
    "W.......WW.......Z........WW.......W",
    "W.......WW................WW.......W",
    "W.........LL............LL.........W",
    "W..................................W",
    "W...RR........RR....RR........RR...W",
    "W...RR........RR....RR........RR...W",
    "W.Q..............................Q.W",
    "W..................................W",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
], supply=(True, False, False, True), supply_delay=15.0)


def quaternion(deg):
    half = math.radians(deg) / 2
    return {"x": 0, "y": 0, "z": round(math.sin(half), 7), "w": round(math.cos(half), 7)}


def entity(tag, x, y, data=None, rotation=0):
    e = {"tag": tag, "position": {"x": x + 0.5, "y": y + 0.5, "z": 0},
         "rotation": quaternion(rotation)}
    if data is not None:
        e["data"] = data
    return e


def facing(from_xy, to_xy):
    """The heading from one cell to another, snapped to a quarter turn."""
    dx, dy = to_xy[0] - from_xy[0], to_xy[1] - from_xy[1]
    if dx == 0 and dy == 0:
        return 0
    deg = math.degrees(math.atan2(dy, dx)) - 90
    return int(round(deg / 90.0)) * 90 % 360


def build(n, plan):
    rows = plan["rows"]
    problems = []
    w, h = len(rows[0]), len(rows)
    for k, r in enumerate(rows):
        if len(r) != w:
            problems.append("row %d is %d wide, not %d" % (k, len(r), w))
    if problems:
        return None, problems
    # Turn the rows over: the document's first row is the bottom one.
    grid = list(reversed(rows))
    player = None
    for y in range(h):
        for x in range(w):
            if grid[y][x] == "@":
                player = (x, y)
    tiles, entities = [], []
    players, checkpoints = [], []
    for y in range(h):
        line = []
        for x in range(w):
            c = grid[y][x]
            if c in TILES:
                line.append(c)
                continue
            line.append("E")
            if c == "@":
                players.append(entity("Player", x, y, NO_POWERS))
            elif c in "xXH":
                powers = {"x": NO_POWERS, "X": "False,False,True,False,",
                          "H": "True,False,False,False,"}[c]
                entities.append(entity("Enemy", x, y, powers, facing((x, y), player)))
            elif c == "Z":
                entities.append(entity("Boss", x, y, "", facing((x, y), player)))
            elif c == "C":
                checkpoints.append(entity("Checkpoint", x, y))
            elif c in KEYS:
                entities.append(entity("Key", x, y, KEYS[c]))
            elif c in POWER_UPS:
                entities.append(entity("PowerUp", x, y, POWER_UPS[c]))
            elif c == "S":
                entities.append(entity("Respawn", x, y, "Enemy;True;%g;1;False;False;False;False;0"
                                       % plan["spawn_delay"], facing((x, y), player)))
            elif c == "Q":
                kinds = ";".join("True" if k else "False" for k in plan["supply"])
                entities.append(entity("Respawn", x, y,
                                       "PowerUp;False;%g;1;%s;0" % (plan["supply_delay"], kinds)))
            elif c != ".":
                problems.append("unknown character %r at (%d, %d)" % (c, x, y))
        tiles.append("".join(line))
    doc = {"size": {"x": w, "y": h}, "offset": {"x": 0, "y": 0, "z": 0}, "tiles": tiles,
           "entities": players + entities + checkpoints}
    return doc, problems


def find_tool():
    """The content tool of a build in the worktree (build/ first), or TANKS_TOOL."""
    if os.environ.get("TANKS_TOOL"):
        return os.environ["TANKS_TOOL"]
    for folder in ("build", "build-san"):
        path = os.path.join(ROOT, folder, "app", "tanks-tool")
        if os.access(path, os.X_OK):
            return path
    return None


def validate(paths):
    """The game's own level checker (tanks-tool validate): closed walls, one start, every key
    reachable before its gate, the checkpoint reachable, everything on floor, no enemy that
    sees the start."""
    tool = find_tool()
    if tool is None:
        print("tanks-tool not found: build first (cmake --build build) or set TANKS_TOOL")
        return False
    return subprocess.call([tool, "--assets", os.path.join(ROOT, "assets"), "validate"] +
                           paths) == 0


def main():
    check_only = "--check" in sys.argv
    failed = False
    scratch = tempfile.mkdtemp(prefix="tanks-levels-")
    written = []
    for n in sorted(LEVELS):
        doc, problems = build(n, LEVELS[n])
        for p in problems:
            print("level %d: %s" % (n, p))
        if problems:
            failed = True
            continue
        # Checked before anything is written: a level the checker refuses never reaches assets.
        path = os.path.join(scratch, "level_%d.json" % n)
        with open(path, "w") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
        written.append(path)
    if written and not validate(written):
        failed = True
    if not failed and not check_only:
        for path in written:
            shutil.copy(path, os.path.join(OUT, os.path.basename(path)))
    shutil.rmtree(scratch)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Generates the stage maps in assets/maps, the map summary table and the tutorial pointer tables.

    tools/make_maps.py [--seed N] [--out DIR]

Seeded and deterministic: the same seed gives the same files, byte for byte. The default seed
is the one the shipped maps were made with; --out writes somewhere else than assets/ (the tests
compare two runs and the shipped files). Run it after changing the curve below and commit the
results; the game reads only the text files.

What comes from where:
- tools/maps/<n>_<T>.txt are hand-made set pieces, copied as they are over stage n.
- tools/maps/pictures.txt describes the Line stages' pictures; the generator adds hit points.
- Every other stage is generated from the curve of `design` and the kind schedule `KINDS`.

Map text: a header line "number,line,ball,baseHp,add,add_p,lineHp,idHp." then the block
section (top row first, the last line ends with "."), then the hit-point section in the
same shape (0 = the stage's base hit points).
"""
import argparse
import json
import math
import os
import random
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
PIECES = os.path.join(HERE, "maps")
SEED = 21

STAGES = 300
COLUMNS = 9
EMPTY_BOTTOM = 5  # rows 0..4 start empty: the field begins in the upper half
VISIBLE_TOP = 9   # the highest row shown when a stage opens
MAX_ROWS = 40     # the line hit-point tables have 40 rows

# Normal grid geometry, for the pointer tables (world units).
MIN_POINT = (-0.312, -0.39)
CELL = 0.78

# Bonus stages (quarter blocks on the fine grid) and Line stages (pictures) at a steady rhythm,
# each every 21 stages; every tenth other stage is a target stage.
BONUS_FIRST, LINE_FIRST, RHYTHM = 14, 28, 21


def is_bonus(n):
    return n >= BONUS_FIRST and (n - BONUS_FIRST) % RHYTHM == 0


def is_line(n):
    return n >= LINE_FIRST and (n - LINE_FIRST) % RHYTHM == 0


def is_target(n):
    return n % 10 == 0 and not is_bonus(n) and not is_line(n)


DEFULT, CIRCLE, FIX, TARGET = 1100, 1204, 1130, 1131
TRI = (1200, 1201, 1202, 1203)
PLAIN = (DEFULT,) + TRI + (CIRCLE,)
MINIS = tuple(range(1800, 1813))
SETS = (1123, 1124, 1125, 1126)
TETRAS = tuple(range(1132, 1151))
# Cells (width, height) of each tetromino's box, anchor top-left.
TETRA_SIZES = [(4, 1), (1, 4), (2, 2), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2), (2, 3),
               (2, 3), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2)]

# The kinds met in Normal stages, one new family per teaching stage (its first appearance), then a
# few in the stages after it: (first stage, kinds, count in a map, chance a later map holds them).
# Keys and locks, the large blocks and the barrier are placed by their own rules below.
KINDS = [
    (3, TRI, None, None),                # triangles mix with the plain blocks
    (5, (1501,), 3, 0.6),                # extra-ball pick-up
    (6, (CIRCLE,), None, None),          # circles mix with the plain blocks
    (7, (1400,), 2, 0.45),               # width ray
    (8, (1300,), 2, 0.4),                # width breaker
    (11, (1129,), 3, 0.4),               # chain
    (12, (FIX,), 1, 0.3),                # fixed post
    (13, (1111, 1112, 1113), 3, 0.35),   # blocks that open on a low line
    (15, (1120, 1121), 3, 0.35),         # ghosts
    (16, (1127, 1128), 3, 0.35),         # shutters
    (17, (1151,), 1, 0.3),               # width healer
    (18, (1301,), 2, 0.35),              # height breaker
    (19, (1305,), 1, 0.3),               # poison
    (21, (1401,), 2, 0.35),              # height ray
    (22, (1304,), 1, 0.3),               # rocket launcher
    (23, (1500,), 1, 0.3),               # direction changer
    (25, (1152,), 1, 0.25),              # height healer
    (27, (1302,), 1, 0.3),               # cross breaker
    (31, (1502,), 2, 0.4),               # double pick-up
    (33, (1600,), 1, 0.2),               # ruby (first try only)
    (34, (1402,), 1, 0.3),               # cross ray
    (36, (1303,), 1, 0.3),               # around breaker
    (37, (1153,), 1, 0.2),               # cross healer
    (39, (1154,), 1, 0.2),               # around healer
    (43, (1114, 1115, 1116, 1117, 1118, 1119), 3, 0.3),  # blocks that open on higher lines
]
KEYS_FROM = (9, 38, 41, 44, 47)  # key and lock pair n (1..5) is taught at this stage
SET_FROM = 24     # rotating two-by-two blocks
TETRA_FROM = 26   # tetrominoes
BIG_FROM = 29     # big blocks
ONE_WAY_FROM = 32  # the first-volley barrier
TEACH = sorted({k[0] for k in KINDS} | set(KEYS_FROM) | {SET_FROM, TETRA_FROM, BIG_FROM, ONE_WAY_FROM, 10})
NOT_BLOCKS = {1400, 1401, 1402, 1500, 1501, 1502, 1900}


def teaches(n):
    return n in TEACH


# ---- the curve ---------------------------------------------------------------------------------------

# Inside each ten the pressure rises and falls, so a hard stage is followed by a breather; the
# tenth (a target stage) is the peak. Teaching stages are gentler still.
WAVE = (0.96, 0.92, 0.98, 1.01, 0.95, 1.0, 1.03, 0.97, 1.02, 1.05)
TEACH_EASE = 0.85


def pressure(n):
    """Hit points per ball of stage n's blocks: the curve's one knob. The field also grows
    (rows, fill, special kinds) over the first hundred stages, so the ratio itself rises slowly
    and then hardly at all; the hit points keep growing with the balls."""
    growth = 0.34 + 0.16 * (1.0 - math.exp(-(n - 1) / 60.0)) + 0.0002 * n
    p = growth * WAVE[(n - 1) % 10]
    if teaches(n):
        p *= TEACH_EASE
    return p


def read_calibration():
    """Per-stage corrections measured with the bot (tools/stage_report --calibrate writes them):
    stage -> factor on the stage's hit points."""
    scales = {}
    path = os.path.join(PIECES, "calibration.txt")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].split()
                if len(line) == 2:
                    scales[int(line[0])] = float(line[1])
    return scales


CALIBRATION = read_calibration()


def design(n):
    """Stage n's shape: block rows, balls, base hit points, fill density."""
    rows = min(7 + n // 6 + (n % 3), 24)
    balls = 12 + int(n * 0.55)
    base = max(2, round(balls * pressure(n) * CALIBRATION.get(n, 1.0)))
    density = min(0.36 + n * 0.002, 0.56)
    if teaches(n):
        density -= 0.06
    return rows, balls, base, density


def line_table(n):
    """Odd stages from 31 on: upper rows (which come down later, when the player has gathered
    pick-ups) a little sturdier, 1% a row, from 150 on 1.5% a row."""
    if n < 31 or n % 2 == 0:
        return 0
    return 1 if n < 150 else 2


def kind_table(n):
    return 1 if n >= 21 else 0


def target_lines(n, cells):
    """The header's `line`: chosen so the target score (d x (d + 1) x 5 per d blocks) asks early
    for compliments on top of every block (d = 2), and for more later (d = 3)."""
    weight = {0: 0, 1800: 4, 1400: 0, 1401: 0, 1402: 0, 1500: 0, 1501: 0, 1502: 0}
    weight.update({k: 3 for k in range(1801, 1805)})
    weight.update({k: 2 for k in range(1805, 1809)})
    count = sum(weight.get(v if v <= 2000 else v - 1000, 1) for row in cells for v in row)
    d = 2 if n <= 15 else 3
    return max(1, int(count * 1.5 / d))


# ---- Normal stages ----------------------------------------------------------------------------------


class Grid:
    def __init__(self, total):
        self.total = total
        self.ids = [[0] * COLUMNS for _ in range(total)]
        self.hps = [[0] * COLUMNS for _ in range(total)]

    def plain_cells(self, lo, hi):
        return [(r, c) for r in range(lo, min(hi, self.total)) for c in range(COLUMNS)
                if self.ids[r][c] in PLAIN]

    def clear_box(self, top, left, width, height):
        """Empties the cells a large block covers (its anchor is the top-left cell)."""
        for r in range(top - height + 1, top + 1):
            for c in range(left, left + width):
                self.ids[r][c] = 0
                self.hps[r][c] = 0


def fill(n, rnd, grid, density, base):
    for r in range(EMPTY_BOTTOM, grid.total):
        wall = rnd.random() < 0.12
        for c in range(COLUMNS):
            if not (wall or rnd.random() < density):
                continue
            kind = DEFULT
            roll = rnd.random()
            if n >= 3 and roll < 0.10 + min(n, 30) * 0.003:
                kind = rnd.choice(TRI)
            elif n >= 6 and roll < 0.2:
                kind = CIRCLE
            grid.ids[r][c] = kind
            if n >= 4 and rnd.random() < 0.05:
                grid.ids[r][c] = kind + 1000  # double-strength cell
            # One draw each whatever the numbers, so the layout never depends on the hit points.
            sturdy, extra = rnd.random(), rnd.random()
            if sturdy < 0.2:
                grid.hps[r][c] = base + 1 + int(extra * max(2, base // 2))


def place_kinds(n, rnd, grid, taught):
    """The special families of KINDS: the one taught here in the visible rows (several of it),
    the earlier ones now and then."""
    for first, kinds, count, chance in KINDS:
        if count is None or n < first:
            continue
        teaching = n == first
        if not teaching and rnd.random() >= chance:
            continue
        lo, hi = (EMPTY_BOTTOM + 1, VISIBLE_TOP + 1) if teaching else (EMPTY_BOTTOM, grid.total)
        cells = grid.plain_cells(lo, hi)
        rnd.shuffle(cells)
        k = count + (1 if teaching else rnd.randint(0, 1))
        if kinds[0] == FIX and not teaching:
            k = 1
        # OPEN_01 opens only on the warning row: shown where it is taught, left out later.
        later = [v for v in kinds if v != 1111]
        for i, (r, c) in enumerate(cells[:k]):
            grid.ids[r][c] = kinds[i % len(kinds)] if teaching else rnd.choice(later)
            if teaching:
                taught.append((r, c))


def place_keys(n, rnd, grid, taught):
    pairs = [p for p, first in enumerate(KEYS_FROM) if n >= first]
    if not pairs:
        return
    if n in KEYS_FROM:
        pairs = [KEYS_FROM.index(n)]
    elif rnd.random() < 0.55:
        pairs = rnd.sample(pairs, min(len(pairs), 1 + n // 120))
    else:
        return
    for p in pairs:
        teaching = n == KEYS_FROM[p]
        cells = grid.plain_cells(EMPTY_BOTTOM, VISIBLE_TOP + 1 if teaching else grid.total)
        if len(cells) < 4:
            return
        rnd.shuffle(cells)
        locks = cells[:3]
        key = min(cells[3:], key=lambda rc: rc[0])  # the key low, where it can be reached
        grid.ids[key[0]][key[1]] = 1101 + 2 * p
        for r, c in locks:
            grid.ids[r][c] = 1102 + 2 * p
        if teaching:
            taught.append(key)


def unlock_orphans(grid):
    """A lock whose key a large block took would never open: it becomes a plain block."""
    keys = {v for row in grid.ids for v in row if 1101 <= v <= 1109 and v % 2 == 1}
    for row in grid.ids:
        for c, v in enumerate(row):
            if 1102 <= v <= 1110 and v % 2 == 0 and v - 1 not in keys:
                row[c] = DEFULT


def place_large(n, rnd, grid, taught):
    """Large blocks stand in the upper rows, where their cells are cleared for them."""
    top = min(grid.total - 1, VISIBLE_TOP)
    if n == BIG_FROM or (n > BIG_FROM and rnd.random() < 0.15):
        left = rnd.randrange(COLUMNS - 3)
        grid.clear_box(top, left, 4, 4)
        grid.ids[top][left] = 1700
        if n == BIG_FROM:
            taught.append((top - 1, left + 1))
    elif n == SET_FROM or (n > SET_FROM and rnd.random() < 0.25):
        for i, left in enumerate(rnd.sample(range(0, COLUMNS - 1, 2), 2)):
            grid.clear_box(top, left, 2, 2)
            grid.ids[top][left] = SETS[(n + i) % 4] if n == SET_FROM else rnd.choice(SETS)
            if n == SET_FROM:
                taught.append((top, left))
    if n == TETRA_FROM or (n > TETRA_FROM and rnd.random() < 0.45):
        for k in range(2):
            t = rnd.randrange(19) if n != TETRA_FROM else k * 7
            w, h = TETRA_SIZES[t]
            # The first ones side by side in view, later ones anywhere above the first rows.
            row = top if n == TETRA_FROM else rnd.randrange(EMPTY_BOTTOM + 3, grid.total)
            if row - h + 1 < EMPTY_BOTTOM:
                continue
            left = 5 * k if n == TETRA_FROM else rnd.randrange(COLUMNS - w + 1)
            grid.clear_box(row, left, w, h)
            grid.ids[row][left] = TETRAS[t]
            if n == TETRA_FROM:
                taught.append((row, left))
    if n == ONE_WAY_FROM or (n > ONE_WAY_FROM and rnd.random() < 0.2):
        c = rnd.randrange(COLUMNS)
        grid.ids[EMPTY_BOTTOM][c] = 1900
        if n == ONE_WAY_FROM:
            taught.append((2, 4))  # the barrier lies across line 2


def place_targets(n, rnd, grid, base, taught):
    """A target stage: two or three targets near the top, with a guard of fixed posts or shutters
    below them in later ones. Breaking the last target clears the field."""
    if n == 10:  # the first target stage shows its targets from the start
        grid.total = min(grid.total, VISIBLE_TOP + 1)
    top = grid.total - 1
    count = 2 if n < 100 else 3
    cols = rnd.sample(range(1, COLUMNS - 1), count)
    for c in cols:
        grid.ids[top][c] = TARGET
        grid.hps[top][c] = base * 3
        if n >= 40 and top - 1 > EMPTY_BOTTOM:
            grid.ids[top - 1][c] = rnd.choice((FIX, 1127, 1128, 1129)) if n >= 60 else 1129
    if n == 10:
        taught.extend((top, c) for c in cols)


def build_normal(n, rnd):
    rows, balls, base, density = design(n)
    total = min(EMPTY_BOTTOM + rows, MAX_ROWS)
    grid = Grid(total)
    fill(n, rnd, grid, density, base)
    taught = []
    place_kinds(n, rnd, grid, taught)
    place_keys(n, rnd, grid, taught)
    if n >= SET_FROM:
        place_large(n, rnd, grid, taught)
    if is_target(n):
        place_targets(n, rnd, grid, base, taught)
        grid.ids, grid.hps = grid.ids[:grid.total], grid.hps[:grid.total]
    unlock_orphans(grid)
    header = f"{n},{target_lines(n, grid.ids)},{balls},{base},0,1.0,{line_table(n)},{kind_table(n)}."
    text = "\n".join([header] + section(grid.ids) + section(grid.hps)) + "\n"
    return text, balls, taught


# ---- Bonus and Line stages --------------------------------------------------------------------------


def build_bonus(n, rnd):
    """A Bonus stage: quarter blocks on the fine grid in a mirrored pattern, a few pick-ups."""
    rows = 8 + min(n // 60, 4)
    total = EMPTY_BOTTOM + 2 + rows
    balls = 20 + n // 2
    base = max(3, round(balls * 0.22))
    ids = [[0] * COLUMNS for _ in range(total)]
    hps = [[0] * COLUMNS for _ in range(total)]
    mirror = {1801: 1802, 1802: 1801, 1803: 1804, 1804: 1803, 1807: 1808, 1808: 1807,
              1809: 1810, 1810: 1809, 1811: 1812, 1812: 1811}
    for r in range(EMPTY_BOTTOM + 2, total):
        for c in range(COLUMNS // 2 + 1):
            if rnd.random() < 0.7:
                v = 1800 if rnd.random() < 0.4 else rnd.choice(MINIS)
                ids[r][c] = v
                ids[r][COLUMNS - 1 - c] = mirror.get(v, v) if c != COLUMNS // 2 else v
    for _ in range(2):
        ids[rnd.randrange(EMPTY_BOTTOM + 2, total)][rnd.randrange(COLUMNS)] = 1501
    header = f"{n},{target_lines(n, ids)},{balls},{base},0,1.0,0,0."
    return "\n".join([header] + section(ids) + section(hps)) + "\n", balls


def read_pictures():
    """The Line stages' compositions: stage -> [(picture, column, row)] from pictures.txt."""
    layouts = {}
    with open(os.path.join(PIECES, "pictures.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, _, spec = line.partition(":")
            places = []
            for item in spec.split():
                picture, _, at = item.partition("@")
                c, r = (int(v) for v in at.split(","))
                places.append((picture, c, r))
            layouts[name.strip()] = places
    return layouts


# Middle of each picture's outline from its anchor, in fine cells (src/stage/field/ArtShapes.h).
PICTURE_MIDDLES = {"Heart": (2.5, 1.0), "Star": (2.5, 1.5), "Fish": (2.5, 1.0), "House": (2.0, 2.2)}


def build_line(n, rnd, layouts):
    """A Line stage: one of the compositions (in turn), each picture with hit points of the curve."""
    names = sorted(layouts)
    layout = layouts[names[((n - LINE_FIRST) // RHYTHM) % len(names)]]
    lines = ["# picture,column,row,hp (0: 100)"]
    for picture, c, r in layout[:3 + min(2, n // 80)]:
        hp = 100 + n + int(rnd.random() * 30)
        lines.append(f"{picture},{c},{r},{hp}")
    return "\n".join(lines) + "\n"


# ---- output ------------------------------------------------------------------------------------------


def section(grid):
    lines = []
    for r in range(len(grid) - 1, -1, -1):  # top row first
        lines.append(",".join(str(v) for v in grid[r]))
    lines[-1] += "."
    return lines


def first_of(text, kinds):
    """The lowest visible cell (row, column) of a map text holding one of `kinds`, or None."""
    body = [l for l in text.split("\n")[1:] if l]
    rows = []
    for line in body:
        rows.append([int(v.replace(".", "") or 0) for v in line.split(",") if v.strip(".")])
        if line.endswith("."):
            break
    rows.reverse()  # row 0 first
    for r, row in enumerate(rows[:VISIBLE_TOP + 1]):
        for c, v in enumerate(row):
            if (v - 1000 if v > 2000 else v) in kinds:
                return r, c
    return None


def pointer_table(cells, cell=CELL):
    """Turn 1 points at the first cell taught (its world centre)."""
    entries = []
    for r, c in cells[:1]:
        x = MIN_POINT[0] + cell / 2 + cell * c
        y = MIN_POINT[1] + cell / 2 + cell * r
        entries.append({"turn": 1, "position": [round(x, 3), round(y, 3)]})
    return json.dumps({"list": entries}, indent=2) + "\n"


def pieces():
    """Hand-made maps: stage number -> (file name, text)."""
    out = {}
    for name in sorted(os.listdir(PIECES)):
        stem, ext = os.path.splitext(name)
        if ext != ".txt" or "_" not in stem or not stem.split("_")[0].isdigit():
            continue
        with open(os.path.join(PIECES, name), encoding="utf-8") as f:
            out[int(stem.split("_")[0])] = (name, f.read())
    return out


def header_balls(text):
    return int(text.split("\n", 1)[0].split(",")[2])


def generate(seed, out):
    maps = os.path.join(out, "maps")
    pointers = os.path.join(out, "StagePointerTable")
    for folder in (maps, pointers):
        if os.path.isdir(folder):
            shutil.rmtree(folder)
        os.makedirs(folder)
    os.makedirs(os.path.join(out, "RawData"), exist_ok=True)
    hand = pieces()
    layouts = read_pictures()
    had = []
    for n in range(1, STAGES + 1):
        rnd = random.Random(seed * 100003 + n)
        taught = []
        if n in hand:
            name, text = hand[n]
            balls = header_balls(text) if not name.endswith("_A.txt") else 50
        elif is_line(n):
            name, text, balls = f"{n}_A.txt", build_line(n, rnd, layouts), 50
        elif is_bonus(n):
            name = f"{n}_B.txt"
            text, balls = build_bonus(n, rnd)
        else:
            name = f"{n}_N.txt"
            text, balls, taught = build_normal(n, rnd)
        with open(os.path.join(maps, name), "w", newline="\n") as f:
            f.write(text)
        had.append(f"{n},{balls},{line_table(n) if name.endswith('_N.txt') else 0}")
        cell = CELL
        # The first stages point at the block to aim for; the first triangles, circles, quarter
        # blocks and pictures at one of them.
        first = {1: PLAIN, 2: PLAIN, 3: TRI, 6: (CIRCLE,), BONUS_FIRST: MINIS}.get(n)
        if first and not taught:
            taught = [at] if (at := first_of(text, first)) else []
        if n == LINE_FIRST:
            # The first picture, pointed at its middle (its anchor is the lower-left cell).
            picture, c, r = layouts[sorted(layouts)[0]][0]
            dx, dy = PICTURE_MIDDLES[picture]
            taught, cell = [(r + dy, c + dx)], CELL / 2
        if taught:
            with open(os.path.join(pointers, f"{n}.asset"), "w", newline="\n") as f:
                f.write(pointer_table(taught, cell))
    with open(os.path.join(out, "RawData", "MapHadData.txt"), "w", newline="") as f:
        f.write("\r\n".join(had) + "\r\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, default=SEED, help="seed of the generated stages")
    ap.add_argument("--out", default=ASSETS, help="folder that receives maps/, RawData/ and StagePointerTable/")
    args = ap.parse_args()
    generate(args.seed, args.out)


if __name__ == "__main__":
    main()

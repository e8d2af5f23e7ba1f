#!/usr/bin/env python3
"""Generates the stage maps in assets/maps and the map summary table.

Deterministic: the same script gives the same files. Run it after changing the design
curve below and commit the results; the game reads only the text files.

Map text: a header line "number,line,ball,baseHp,add,add_p,lineHp,idHp." then the block
section (top row first, the last line ends with "."), then the hit-point section in the
same shape (0 = the stage's base hit points).
"""
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
COLUMNS = 9
EMPTY_BOTTOM = 5  # rows 0..4 start empty: the field begins in the upper half

DEFULT, TRI = 1100, (1200, 1201, 1202, 1203)
CIRCLE, FIX, TARGET = 1204, 1130, 1131
STAGES = 80
# Bonus stages (quarter blocks on the fine grid) and Line stages (pictures) along the curve.
BONUS_STAGES = (14, 35, 56, 77)
LINE_STAGES = (28, 49, 70)
PICTURES = ("Heart", "Star", "Fish", "House")

# The special kinds, each from the stage that introduces it, with how many a map holds
# (a few at first, a few more later). Field objects help; most blocks ask for a plan.
SPECIALS = [
    # (first stage, kinds to choose from, count at first, count later)
    (5, (1501,), 2, 3),                # extra-ball pick-up
    (7, (1400,), 1, 2),                # width ray
    (8, (1300, 1301), 1, 2),           # width and height breakers
    (11, (1129,), 2, 3),               # chain
    (13, (1112, 1113, 1114), 2, 3),    # blocks that open on lines 2 to 4
    (16, (1120, 1121), 2, 4),          # ghosts
    (17, (1127, 1128), 2, 4),          # shutters
    (18, (1151, 1152), 1, 2),          # healers
    (19, (1305,), 1, 2),               # poison
    (21, (1304,), 1, 2),               # rocket launcher
    (22, (1500,), 1, 2),               # direction changer
    (23, (1502, 1401, 1402), 1, 3),    # double pick-up, height and cross rays
    (27, (1302, 1303), 1, 2),          # cross and around breakers
    (31, (1153, 1154), 1, 1),          # cross and around healers
    (33, (1600,), 1, 1),               # ruby
]
KEY_FROM = 9          # keys and locks: pair 1 first, every pair from stage 30
SET_FROM = 24         # rotating two-by-two blocks
TETRA_FROM = 26       # tetrominoes
BIG_FROM = 29         # big blocks
ONE_WAY_FROM = 32     # the first-volley barrier, every fourth stage
TETRA_SIZES = [(4, 1), (1, 4), (2, 2), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2), (2, 3),
               (2, 3), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2), (2, 3), (3, 2)]


def design(n):
    """Curve of stage n: rows of blocks, balls, base hit points, fill density."""
    rows = 5 + min(4 + n // 2, 26)  # block rows above the empty bottom
    balls = 12 + n + n // 4
    # Hit points grow with the stage; the ball count grows too but no pick-ups exist yet, so the
    # curve stays gentle (measured with the autoplay bot: most stages clear, later ones less often).
    base = 3 + n
    density = min(0.30 + n * 0.008, 0.58)
    line_hp = 2 if n >= 31 else 0
    id_hp = 1 if n >= 21 else 0
    return rows, balls, base, density, line_hp, id_hp


def target_lines(n, cells):
    """The header's `line`: chosen so the target score (d x (d + 1) x 5 per d blocks) asks early
    for compliments on top of every block (d = 2), and for more later (d = 3)."""
    weight = {0: 0, 1800: 4, 1400: 0, 1401: 0, 1402: 0, 1500: 0, 1501: 0, 1502: 0}
    weight.update({k: 3 for k in range(1801, 1805)})
    weight.update({k: 2 for k in range(1805, 1809)})
    count = sum(weight.get(v if v <= 2000 else v - 1000, 1) for row in cells for v in row)
    d = 2 if n <= 15 else 3
    return max(1, int(count * 1.5 / d))


def build(n):
    rnd = random.Random(1000 + n)
    rows, balls, base, density, line_hp, id_hp = design(n)
    total = EMPTY_BOTTOM + rows
    ids = [[0] * COLUMNS for _ in range(total)]
    hps = [[0] * COLUMNS for _ in range(total)]
    for r in range(EMPTY_BOTTOM, total):
        pattern = rnd.random()
        for c in range(COLUMNS):
            if n <= 2:  # the first stages are tidy stripes
                filled = (r + c) % 3 != 0 if n == 1 else (r % 2 == 0 or c % 4 == 0)
            elif pattern < 0.15:  # a full wall row now and then
                filled = True
            else:
                filled = rnd.random() < density
            if not filled:
                continue
            kind = DEFULT
            roll = rnd.random()
            if n >= 3 and roll < 0.12 + min(n, 20) * 0.004:
                kind = rnd.choice(TRI)
            elif n >= 6 and roll < 0.24:
                kind = CIRCLE if rnd.random() < 0.35 else DEFULT
            ids[r][c] = kind
            if n >= 4 and rnd.random() < 0.07:
                ids[r][c] = kind + 1000  # double-strength cell
            if rnd.random() < 0.2:
                hps[r][c] = base + rnd.randint(1, max(2, base // 2))
    # Fixed blocks from stage 12: a post the field has to break around.
    if n >= 12 and n % 3 == 0:
        c = rnd.randrange(COLUMNS)
        r = EMPTY_BOTTOM + 2
        ids[r][c] = FIX
    # Target stages: breaking the last target clears the field.
    if n in (10, 20, 30, 50, 60):
        for c in (2, 6):
            ids[total - 1][c] = TARGET
            hps[total - 1][c] = base * 3
    place_specials(n, rnd, ids, total)
    return total, balls, base, line_hp, id_hp, ids, hps


def filled_cells(ids, lo, hi):
    return [(r, c) for r in range(lo, hi) for c in range(COLUMNS) if ids[r][c] in (DEFULT,) + TRI + (CIRCLE,)]


def clear_box(ids, top, left, width, height):
    """Empties the cells a large block covers (its anchor is the top-left cell)."""
    for r in range(top - height + 1, top + 1):
        for c in range(left, left + width):
            ids[r][c] = 0


def place_specials(n, rnd, ids, total):
    lo = EMPTY_BOTTOM
    for first, kinds, few, more in SPECIALS:
        if n < first:
            continue
        count = few if n < first + 15 else more
        cells = filled_cells(ids, lo, total)
        rnd.shuffle(cells)
        for r, c in cells[:count]:
            ids[r][c] = rnd.choice(kinds)
    if n >= KEY_FROM and n % 2 == 1:
        pairs = 1 if n < 30 else 1 + (n // 10) % 5
        for p in range(min(pairs, 5)):
            cells = filled_cells(ids, lo, total)
            rnd.shuffle(cells)
            if len(cells) < 3:
                break
            cells.sort()  # the key low, its locks above it
            key_cell, locks = cells[0], cells[-2:]
            ids[key_cell[0]][key_cell[1]] = 1101 + 2 * p
            for r, c in locks:
                ids[r][c] = 1102 + 2 * p
    # Large blocks stand in the top rows, where their cells are cleared for them.
    top = total - 2
    if n >= BIG_FROM and n % 5 == 4:
        left = rnd.randrange(COLUMNS - 3)
        clear_box(ids, top, left, 4, 4)
        ids[top][left] = 1700
    elif n >= SET_FROM and n % 3 == 0:
        for left in rnd.sample(range(0, COLUMNS - 1, 2), 2):
            clear_box(ids, top, left, 2, 2)
            ids[top][left] = rnd.choice((1123, 1124, 1125, 1126))
    if n >= TETRA_FROM and n % 2 == 0:
        for k in range(2):
            t = rnd.randrange(19)
            w, h = TETRA_SIZES[t]
            row = total - 7 - 3 * k
            if row - h + 1 < lo:
                continue
            left = rnd.randrange(COLUMNS - w + 1)
            clear_box(ids, row, left, w, h)
            ids[row][left] = 1132 + t
    if n >= ONE_WAY_FROM and n % 4 == 0:
        ids[lo][rnd.randrange(COLUMNS)] = 1900


def build_bonus(n):
    """A Bonus stage: every kind of quarter code on the fine grid, a few pick-ups."""
    rnd = random.Random(5000 + n)
    rows = 8
    total = EMPTY_BOTTOM + 2 + rows
    base = 4 + n // 6
    ids = [[0] * COLUMNS for _ in range(total)]
    hps = [[0] * COLUMNS for _ in range(total)]
    minis = list(range(1800, 1813))
    for r in range(EMPTY_BOTTOM + 2, total):
        for c in range(COLUMNS):
            if rnd.random() < 0.7:
                ids[r][c] = 1800 if rnd.random() < 0.4 else rnd.choice(minis)
    for _ in range(2):
        ids[rnd.randrange(EMPTY_BOTTOM + 2, total)][rnd.randrange(COLUMNS)] = 1501
    balls = 20 + n // 2
    return total, balls, base, 0, 0, ids, hps


def build_line(n):
    """A Line stage: pictures on the fine grid, placed apart."""
    rnd = random.Random(7000 + n)
    spots = [(1, 12), (10, 14), (2, 19), (11, 21), (6, 26)]
    count = 3 + min(2, n // 40)
    lines = ["# picture,column,row,hp (0: 100)"]
    for k in range(count):
        c, r = spots[k]
        hp = 60 + n + rnd.randrange(0, 40)
        lines.append(f"{rnd.choice(PICTURES)},{c},{r},{hp}")
    return "\n".join(lines) + "\n"


def section(grid):
    lines = []
    for r in range(len(grid) - 1, -1, -1):  # top row first
        lines.append(",".join(str(v) for v in grid[r]))
    lines[-1] += "."
    return lines


def main():
    folder = os.path.join(ROOT, "maps")
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.endswith(".txt"):
            os.remove(os.path.join(folder, old))
    had = []
    for n in range(1, STAGES + 1):
        if n in LINE_STAGES:
            with open(os.path.join(folder, f"{n}_A.txt"), "w", newline="\n") as f:
                f.write(build_line(n))
            had.append(f"{n},50,0")
            continue
        bonus = n in BONUS_STAGES
        total, balls, base, line_hp, id_hp, ids, hps = build_bonus(n) if bonus else build(n)
        header = f"{n},{target_lines(n, ids)},{balls},{base},0,1.0,{line_hp},{id_hp}."
        text = "\n".join([header] + section(ids) + section(hps)) + "\n"
        with open(os.path.join(folder, f"{n}_{'B' if bonus else 'N'}.txt"), "w", newline="\n") as f:
            f.write(text)
        had.append(f"{n},{balls},{line_hp}")
    with open(os.path.join(ROOT, "RawData", "MapHadData.txt"), "w", newline="") as f:
        f.write("\r\n".join(had) + "\r\n")


if __name__ == "__main__":
    main()

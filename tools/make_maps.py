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
    weight = {0: 0, 1800: 4}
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
    if n in (10, 20, 30):
        for c in (2, 6):
            ids[total - 1][c] = TARGET
            hps[total - 1][c] = base * 3
    return total, balls, base, line_hp, id_hp, ids, hps


def section(grid):
    lines = []
    for r in range(len(grid) - 1, -1, -1):  # top row first
        lines.append(",".join(str(v) for v in grid[r]))
    lines[-1] += "."
    return lines


def main():
    os.makedirs(os.path.join(ROOT, "maps"), exist_ok=True)
    had = []
    for n in range(1, 41):
        total, balls, base, line_hp, id_hp, ids, hps = build(n)
        header = f"{n},{target_lines(n, ids)},{balls},{base},0,1.0,{line_hp},{id_hp}."
        text = "\n".join([header] + section(ids) + section(hps)) + "\n"
        with open(os.path.join(ROOT, "maps", f"{n}_N.txt"), "w", newline="\n") as f:
            f.write(text)
        had.append(f"{n},{balls},{line_hp}")
    with open(os.path.join(ROOT, "RawData", "MapHadData.txt"), "w", newline="") as f:
        f.write("\r\n".join(had) + "\r\n")


if __name__ == "__main__":
    main()

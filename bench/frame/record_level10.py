#!/usr/bin/env python3
"""Records the bot play of level 10 that frame_bench replays: 300 swaps, each the first legal one in reading
order, the level opened again whenever it ends. Usage: record_level10.py KELVO OUT.script

It drives `kelvo script` through a pipe (a dump after every step to see the board) and writes down every
command it sent except those dumps, so that replaying the file plays the same game without asking."""
import json
import subprocess
import sys
import tempfile

SWAPS = 300
CLOCK = "2026-03-05T10:00:00"


def colour(gid):
    return None if gid < 28 or gid > 52 else (-1 if gid == 28 else (gid - 29) % 6)


def board_of(node):
    if "board" in node:
        return node["board"]
    for child in node.get("children", []):
        found = board_of(child)
        if found:
            return found
    return None


def makes_line(c, x, y):
    col = colour(c[x][y])
    if col is None or col < 0:
        return False
    for dx, dy in ((1, 0), (0, 1)):
        run = 1
        for sign in (1, -1):
            i, j = x + sign * dx, y + sign * dy
            while 0 <= i < 9 and 0 <= j < 9 and colour(c[i][j]) == col:
                run += 1
                i, j = i + sign * dx, j + sign * dy
        if run >= 3:
            return True
    return False


def first_swap(b):
    c = [row[:] for row in b["candies"]]
    for y in range(9):
        for x in range(9):
            for nx, ny in ((x + 1, y), (x, y + 1)):
                if nx > 8 or ny > 8 or c[x][y] <= 0 or c[nx][ny] <= 0:
                    continue
                if c[x][y] == 28 or c[nx][ny] == 28:
                    return (x, y), (nx, ny)
                c[x][y], c[nx][ny] = c[nx][ny], c[x][y]
                good = makes_line(c, x, y) or makes_line(c, nx, ny)
                c[x][y], c[nx][ny] = c[nx][ny], c[x][y]
                if good:
                    return (x, y), (nx, ny)
    return None


def centre(cell):
    return 40 + 50 * cell[0], 600 - 50 * cell[1]


def main():
    kelvo, out = sys.argv[1], sys.argv[2]
    data = tempfile.mkdtemp(prefix="kelvo-record-")
    proc = subprocess.Popen([kelvo, "script", "--data-dir", data, "--clock", CLOCK], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
    written = []

    def send(line, keep=True):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()
        if keep:
            written.append(line)

    def board():
        send("dump", keep=False)
        return board_of(json.loads(proc.stdout.readline())["scene"] or {})

    send("level 10")
    swaps = 0
    while swaps < SWAPS:
        b = board()
        if b is None or b["level_over"]:
            send("level 10")
            continue
        if b["busy"] or b["chains"]:
            send("wait 0.1")
            continue
        swap = first_swap(b)
        if swap is None:
            send("wait 0.5")  # the board reshuffles when it has no move
            continue
        (ax, ay), (bx, by) = centre(swap[0]), centre(swap[1])
        send(f"down {ax} {ay}")
        send(f"move {bx} {by}")
        send(f"up {bx} {by}")
        swaps += 1
    send("wait 3")
    send("dump")
    send("quit", keep=False)
    proc.communicate()
    with open(out, "w") as f:
        f.write(f"# The bot play of level 10 frame_bench replays: {SWAPS} swaps (bench/frame/record_level10.py),\n")
        f.write(f"# recorded with --clock {CLOCK}.\n")
        f.write("\n".join(written) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The browser kill test's store: makes the starting store, and checks one copied out of IndexedDB.

Usage: store_check.py seed DIR    writes DIR/settings.db: plenty of coins, no lives, no items, last played yesterday
       store_check.py check DIR   prints {"verdict", "values", "whole"} for DIR/settings.db: SQLite's integrity
                                  check, the values, and how many whole changes of a purchase run the store is made
                                  of (-1: part of one)
The numbers are those of the desktop kill test (tests/store/KillTest.cpp), which plays the same script.
"""
import json
import os
import sqlite3
import sys

TODAY, YESTERDAY, START_COINS = 20260305, 20260304, 100000
INT, BOOL = 0, 1
START = {"actorCoinNum": START_COINS, "actorCurrentSMNum": 0, "curLevel": 1, "levelId1001": 0, "levelId1002": 0,
         "levelId1003": 0, "levelId1005": 0, "levelId1006": 0, "giveSomethingEveryDay": YESTERDAY,
         "LastPlayDay": YESTERDAY, "ContinuousPlayDays": 1}
START_BOOLS = {"RewardInCurrentDay": True, "isShowInterstitial_next": False}


def seed(folder):
    db = sqlite3.connect(os.path.join(folder, "settings.db"))
    db.execute("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
    db.executemany("INSERT INTO settings VALUES (?, ?, ?)", [(k, INT, v) for k, v in START.items()] +
                   [(k, BOOL, int(v)) for k, v in START_BOOLS.items()])
    db.commit()
    db.close()
    return {}


def whole_changes(v):
    """The store as a sum of whole changes (streak, gift, reward, purchases), or -1 when it holds part of one."""
    g = lambda k, d=0: v.get(k, d)
    last, streak, taken = g("LastPlayDay"), g("ContinuousPlayDays"), bool(g("RewardInCurrentDay", False))
    streak_moved = last == TODAY and streak == 2 and not taken
    reward_paid = last == TODAY and streak == 2 and taken
    if not streak_moved and not reward_paid and not (last == YESTERDAY and streak == 1 and taken):
        return -1
    if g("giveSomethingEveryDay") not in (TODAY, YESTERDAY):
        return -1
    gift = 1 if g("giveSomethingEveryDay") == TODAY else 0
    moves, brushes, scissors = g("levelId1001") - gift, g("levelId1002") - gift, g("levelId1003") - gift
    lines, bombs, lives = g("levelId1005"), g("levelId1006"), g("actorCurrentSMNum", 5)
    if min(moves, brushes, scissors) < 0 or lives not in (0, 4, 5) or moves % 4 or scissors % 4:
        return -1
    refills = 1 if lives > 0 else 0
    spent = 20 * refills + 5 * moves + 20 * brushes + 10 * scissors + 20 * lines + 20 * bombs
    if g("actorCoinNum") != START_COINS + 42 * gift + (100 if reward_paid else 0) - spent:
        return -1
    return ((1 if streak_moved or reward_paid else 0) + gift + (1 if reward_paid else 0) + refills + moves // 4 +
            brushes + scissors // 4 + lines + bombs)


def check(folder):
    path = os.path.join(folder, "settings.db")
    if not os.path.exists(path):
        return {"verdict": "no store", "values": {}, "whole": -1}
    try:
        db = sqlite3.connect(path)
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        values = {k: (bool(v) if t == BOOL else v) for k, t, v in db.execute("SELECT key, type, value FROM settings")}
        db.close()
    except sqlite3.Error as e:
        return {"verdict": str(e), "values": {}, "whole": -1}
    return {"verdict": verdict, "values": values, "whole": whole_changes(values)}


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("seed", "check"):
        sys.exit(__doc__)
    print(json.dumps(seed(sys.argv[2]) if sys.argv[1] == "seed" else check(sys.argv[2])))

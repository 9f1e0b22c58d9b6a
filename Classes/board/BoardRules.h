// BoardRules: the engine-free rules of the board, the one include for callers: GID scheme, predicates, run and
// move search, clearing plans, blast and sweep lists, fall and refill order, board geometry, boards at a level's
// build (maps are read by LevelMapReader).
#pragma once

#include "board/BoardBuild.h"
#include "board/BoardCells.h"
#include "board/BoardClearing.h"
#include "board/BoardFall.h"
#include "board/BoardGeometry.h"
#include "board/BoardMoves.h"
#include "board/BoardRuns.h"
#include "board/FixedList.h"
#include "board/TilePostion.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

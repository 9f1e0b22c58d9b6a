// BoardRules: the engine-free rules of the board, the one include for callers: GID scheme, predicates, run and
// move search, clearing plans, blast and sweep lists, fall and refill order, board geometry, boards at a level's
// build (maps are read by LevelMapReader).
#pragma once

#include "BoardBuild.h"
#include "BoardCells.h"
#include "BoardClearing.h"
#include "BoardFall.h"
#include "BoardGeometry.h"
#include "BoardMoves.h"
#include "BoardRuns.h"
#include "FixedList.h"
#include "TilePostion.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

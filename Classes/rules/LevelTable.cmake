# Turns the level table's data file into the C++ constant tables LevelTable.cpp compiles in.
# Run as: cmake -DIN=LevelTable.txt -DOUT=LevelTableData.h -P LevelTable.cmake
# A malformed file stops the build with its line number and what is wrong; the header is then left as it was.
cmake_minimum_required(VERSION 3.25)

set(levels 100)
file(STRINGS "${IN}" lines)
set(number 0)
set(level 0)
set(moves "")
set(targets "")
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  set(where "${IN}:${number}")
  if(NOT line MATCHES "^([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)$")
    message(FATAL_ERROR "${where}: a level's line is five whole numbers (level, moves, one-, two- and three-star "
                        "scores), not \"${line}\"")
  endif()
  set(fields "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3};${CMAKE_MATCH_4};${CMAKE_MATCH_5}")
  foreach(field IN LISTS fields)
    string(LENGTH "${field}" digits)
    if(digits GREATER 9)
      message(FATAL_ERROR "${where}: ${field} is too large for the game (at most 999999999)")
    endif()
  endforeach()
  list(GET fields 0 n)
  list(GET fields 1 m)
  list(GET fields 2 t1)
  list(GET fields 3 t2)
  list(GET fields 4 t3)
  math(EXPR level "${level} + 1")
  if(NOT n EQUAL level)
    message(FATAL_ERROR "${where}: expected level ${level} here, found level ${n} (one line a level, in order)")
  endif()
  if(level GREATER levels)
    message(FATAL_ERROR "${where}: the game has ${levels} levels, this is a line too many")
  endif()
  if(m LESS 1)
    message(FATAL_ERROR "${where}: level ${n} needs at least one move")
  endif()
  if(t1 LESS 1 OR t2 LESS t1 OR t3 LESS t2)
    message(FATAL_ERROR "${where}: level ${n}'s star scores must be positive and rising: ${t1} ${t2} ${t3}")
  endif()
  math(EXPR m "${m}")  # drops leading zeros, which C++ would read as octal
  math(EXPR t1 "${t1}")
  math(EXPR t2 "${t2}")
  math(EXPR t3 "${t3}")
  string(APPEND moves "    ${m},  // level ${n}\n")
  string(APPEND targets "    {${t1}, ${t2}, ${t3}},  // level ${n}\n")
endforeach()
if(NOT level EQUAL levels)
  message(FATAL_ERROR "${IN}: holds ${level} levels, the game has ${levels}")
endif()

set(text "// Level table constants made by the build from Classes/rules/LevelTable.txt: edit that file, not this one.
#pragma once

#include <array>

namespace kelvo::level_data {

inline constexpr std::array<int, ${levels}> kMoveBudget = {
${moves}};

inline constexpr std::array<std::array<int, 3>, ${levels}> kTargetScores = {{
${targets}}};

} // namespace kelvo::level_data
")
# Rewritten only when it changes, so touching the data file alone rebuilds nothing.
file(CONFIGURE OUTPUT "${OUT}" CONTENT "${text}" @ONLY)

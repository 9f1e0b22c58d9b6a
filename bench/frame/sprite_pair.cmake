# sprite_pair_side: one side of scripts/sprite-pair.sh, the sprite path's scene on this build's engine drawn in turn,
# frame for frame, with another build's side. In a file of its own so that the script can build the same target,
# from the same sources, against the round's starting build.
add_executable(sprite_pair_side "${CMAKE_CURRENT_LIST_DIR}/SpritePairSide.cpp" "${CMAKE_CURRENT_LIST_DIR}/SpriteScene.cpp")
target_include_directories(sprite_pair_side PRIVATE "${CMAKE_CURRENT_LIST_DIR}" "${PROJECT_SOURCE_DIR}/tests/frame"
                                                    "${PROJECT_SOURCE_DIR}/engine/backends")
target_link_libraries(sprite_pair_side PRIVATE kelvo_game kelvo_test_support SDL2::SDL2 kelvo_warnings)

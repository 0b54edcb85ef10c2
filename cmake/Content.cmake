# The engine's content folder (see ContentFolder.cmake), placed flat beside
# the executable (the top of the build folder), which is the executable's
# first content source.
include(${CMAKE_CURRENT_LIST_DIR}/ContentFolder.cmake)

set(GRISUM_CONTENT_DIR ${CMAKE_BINARY_DIR})
add_executable(make_meshes ${CMAKE_SOURCE_DIR}/tools/make_meshes.cpp)
target_link_libraries(make_meshes PRIVATE render)
set_target_properties(make_meshes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
grisum_content_folder(engine_content ${GRISUM_CONTENT_DIR} make_meshes)

# The game's content: its fonts, sounds, tile sheets, start-up pictures and
# string tables, written by tools/make_game_content.py into the same folder.
# The generator names its own outputs, so every file is declared and a
# deleted one is written again.
set(game_content_tool ${CMAKE_SOURCE_DIR}/tools/make_game_content.py)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${game_content_tool} --outputs
  OUTPUT_VARIABLE game_content_names
  RESULT_VARIABLE game_content_listed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT game_content_listed EQUAL 0)
  message(FATAL_ERROR "tools/make_game_content.py could not list its outputs")
endif()
# The list is read at configure time, so a change to the generator or its
# descriptions configures again and a new file is declared.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${game_content_tool})
string(REPLACE "\n" ";" game_content_names "${game_content_names}")
list(TRANSFORM game_content_names PREPEND ${GRISUM_CONTENT_DIR}/ OUTPUT_VARIABLE game_content_outputs)
file(GLOB_RECURSE game_content_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/game/*)
file(GLOB game_content_tools CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.py)
add_custom_command(
  OUTPUT ${game_content_outputs}
  COMMAND Python3::Interpreter ${game_content_tool} ${GRISUM_CONTENT_DIR}
  DEPENDS ${game_content_tools} ${game_content_data}
  COMMENT "Writing the game's content"
  VERBATIM)
add_custom_target(game_content ALL DEPENDS ${game_content_outputs})

# The demo campaigns: tile sheets, maps, campaign, content and definition
# files, written by tools/make_world.py from the text of data/world. Its
# outputs are declared the same way, so a deleted file is written again; the
# game's content target builds them too.
set(world_content_tool ${CMAKE_SOURCE_DIR}/tools/make_world.py)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${world_content_tool} --outputs
  OUTPUT_VARIABLE world_content_names
  RESULT_VARIABLE world_content_listed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT world_content_listed EQUAL 0)
  message(FATAL_ERROR "tools/make_world.py could not list its outputs")
endif()
string(REPLACE "\n" ";" world_content_names "${world_content_names}")
list(TRANSFORM world_content_names PREPEND ${GRISUM_CONTENT_DIR}/ OUTPUT_VARIABLE world_content_outputs)
file(GLOB_RECURSE world_content_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/world/*)
add_custom_command(
  OUTPUT ${world_content_outputs}
  COMMAND Python3::Interpreter ${world_content_tool} ${GRISUM_CONTENT_DIR}
  DEPENDS ${world_content_tool} ${CMAKE_SOURCE_DIR}/tools/bmpwriter.py ${world_content_data}
  COMMENT "Writing the demo campaigns"
  VERBATIM)
add_custom_target(world_content ALL DEPENDS ${world_content_outputs})
add_dependencies(game_content world_content)

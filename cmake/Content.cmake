# The engine's content folder: textures, glyph table and stinger drawn by
# tools/make_content.py and the meshes of tools/make_meshes.cpp, with the
# hand-written effects, string tables and version file of data/, all placed
# flat beside the executable (the top of the build folder), which is the
# executable's first content source.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(GRISUM_CONTENT_DIR ${CMAKE_BINARY_DIR})
file(GLOB content_tools CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.py)
file(GLOB_RECURSE content_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(content_stamp ${CMAKE_BINARY_DIR}/CMakeFiles/engine_content.stamp)
add_custom_command(
  OUTPUT ${content_stamp}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make_content.py ${GRISUM_CONTENT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${content_stamp}
  DEPENDS ${content_tools} ${content_data}
  COMMENT "Writing the engine's content folder"
  VERBATIM)
# Meshes are built by the engine's own shape generator and saved through its
# own mesh writer: a small program of the render library, run at build time.
add_executable(make_meshes ${CMAKE_SOURCE_DIR}/tools/make_meshes.cpp)
target_link_libraries(make_meshes PRIVATE render)
set_target_properties(make_meshes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(mesh_content ${GRISUM_CONTENT_DIR}/zrb.m3d ${GRISUM_CONTENT_DIR}/Screen.m3d ${GRISUM_CONTENT_DIR}/Monitor.m3d
                 ${GRISUM_CONTENT_DIR}/Skybox.m3d)
add_custom_command(
  OUTPUT ${mesh_content}
  COMMAND make_meshes ${GRISUM_CONTENT_DIR}
  DEPENDS make_meshes
  COMMENT "Writing the engine's meshes"
  VERBATIM)
add_custom_target(engine_content ALL DEPENDS ${content_stamp} ${mesh_content})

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
add_custom_command(
  OUTPUT ${game_content_outputs}
  COMMAND Python3::Interpreter ${game_content_tool} ${GRISUM_CONTENT_DIR}
  DEPENDS ${content_tools} ${game_content_data}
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

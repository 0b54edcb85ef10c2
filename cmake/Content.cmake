# The engine's content folder (see ContentFolder.cmake), placed flat beside
# the executable (the top of the build folder), which is the executable's
# first content source.
include(${CMAKE_CURRENT_LIST_DIR}/ContentFolder.cmake)

set(GRISUM_CONTENT_DIR ${CMAKE_BINARY_DIR})
add_executable(make_meshes ${CMAKE_SOURCE_DIR}/tools/make_meshes.cpp)
target_link_libraries(make_meshes PRIVATE render)
set_target_properties(make_meshes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
grisum_content_folder(engine_content ${GRISUM_CONTENT_DIR} make_meshes)

# grisum_generated_content(TARGET TOOL DATA COMMENT): a target that runs the
# Python generator TOOL into the content folder from the text under DATA.
# The generator names its own outputs (--outputs), read at configure time,
# so every file is declared and a deleted one is written again; a change to
# the generator or to the set of files under DATA configures again.
function(grisum_generated_content target tool data comment)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${tool} --outputs
    OUTPUT_VARIABLE names
    RESULT_VARIABLE listed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${tool} could not list its outputs")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tool})
  string(REPLACE "\n" ";" names "${names}")
  list(TRANSFORM names PREPEND ${GRISUM_CONTENT_DIR}/ OUTPUT_VARIABLE outputs)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${data}/*)
  file(GLOB tools CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.py)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${tool} ${GRISUM_CONTENT_DIR}
    DEPENDS ${tools} ${inputs}
    COMMENT "${comment}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

# The game's content: its fonts, sounds, sprite sheets, pictures, effects and
# string tables (tools/make_game_content.py from data/game), and the demo
# campaigns: tile sheets, maps, campaign, content and definition files
# (tools/make_world.py from data/world). The game's target builds both.
grisum_generated_content(game_content ${CMAKE_SOURCE_DIR}/tools/make_game_content.py ${CMAKE_SOURCE_DIR}/data/game
                         "Writing the game's content")
grisum_generated_content(world_content ${CMAKE_SOURCE_DIR}/tools/make_world.py ${CMAKE_SOURCE_DIR}/data/world
                         "Writing the demo campaigns")
add_dependencies(game_content world_content)

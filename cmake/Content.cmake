# The engine's content folder: textures, glyph table and stinger drawn by
# tools/make_content.py, with the hand-written effects, string tables and
# version file of data/, all placed flat beside the executable (the top of
# the build folder), which is the executable's first content source.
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
add_custom_target(engine_content ALL DEPENDS ${content_stamp})

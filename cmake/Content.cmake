# The engine's content folder (see ContentFolder.cmake), placed flat beside
# the executable (the top of the build folder), which is the executable's
# first content source.
include(${CMAKE_CURRENT_LIST_DIR}/ContentFolder.cmake)

set(GRISUM_CONTENT_DIR ${CMAKE_BINARY_DIR})
add_executable(make_meshes ${CMAKE_SOURCE_DIR}/tools/make_meshes.cpp)
target_link_libraries(make_meshes PRIVATE render)
set_target_properties(make_meshes PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
grisum_content_folder(engine_content ${GRISUM_CONTENT_DIR} make_meshes)

# grisum_content_folder(TARGET FOLDER MESH_TOOL): a target that writes the
# engine's content folder into FOLDER: textures, glyph table and stinger drawn
# by tools/make_content.py, the hand-written effects, string tables and
# version file of data/, and the meshes MESH_TOOL (a target or a program's
# path) writes. Every file the two write is declared by name, so a build
# writes them again when one of them is missing.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

get_filename_component(GRISUM_CONTENT_SOURCE ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(GRISUM_CONTENT_SCRIPT ${GRISUM_CONTENT_SOURCE}/tools/make_content.py)

function(grisum_content_folder target folder mesh_tool)
  set(tools ${GRISUM_CONTENT_SOURCE}/tools)
  set(data ${GRISUM_CONTENT_SOURCE}/data)
  # The script names its files from its own tables, the effect list and the
  # files of data/: configuring again when one of those changes keeps the
  # declared names right.
  execute_process(COMMAND ${Python3_EXECUTABLE} ${GRISUM_CONTENT_SCRIPT} --list
                  OUTPUT_VARIABLE names RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_content.py could not list the content files: ${errors}")
  endif()
  string(STRIP "${names}" names)
  string(REPLACE "\n" ";" names "${names}")
  list(TRANSFORM names PREPEND ${folder}/)
  file(GLOB content_tools CONFIGURE_DEPENDS ${tools}/*.py)
  file(GLOB_RECURSE content_data CONFIGURE_DEPENDS ${data}/*)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GRISUM_CONTENT_SCRIPT}
                                                                 ${data}/effects/Effects.ini)
  add_custom_command(
    OUTPUT ${names}
    COMMAND Python3::Interpreter ${GRISUM_CONTENT_SCRIPT} ${folder}
    DEPENDS ${content_tools} ${content_data}
    COMMENT "Writing the engine's content folder"
    VERBATIM)
  # Meshes (the splash emblem and the game's screen, monitor and sky box)
  # are built by the engine's own shape code and saved through its own mesh
  # writer, in a small program of the render library.
  set(meshes ${folder}/zrb.m3d ${folder}/Screen.m3d ${folder}/Monitor.m3d ${folder}/Skybox.m3d)
  add_custom_command(
    OUTPUT ${meshes}
    COMMAND ${mesh_tool} ${folder}
    DEPENDS ${mesh_tool}
    COMMENT "Writing the engine's meshes"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${names} ${meshes})
endfunction()

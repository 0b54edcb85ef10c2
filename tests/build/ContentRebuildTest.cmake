# Builds the content folder in a scratch build, deletes files that build
# wrote and builds again: every missing file must come back, byte for byte.
#   cmake -DWORK=DIR -DMESH_TOOL=PROGRAM -DGENERATOR=NAME -P ContentRebuildTest.cmake
foreach(variable IN ITEMS WORK MESH_TOOL GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${output}")
  endif()
endfunction()

# "name=hash" for every file of the content folder, by name.
function(read_folder out)
  file(GLOB names RELATIVE ${WORK}/content ${WORK}/content/*)
  list(SORT names)
  set(entries)
  foreach(name IN LISTS names)
    file(SHA256 ${WORK}/content/${name} hash)
    list(APPEND entries "${name}=${hash}")
  endforeach()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
run("Configuring the scratch build" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/content -B ${WORK}
    -G ${GENERATOR} -DMESH_TOOL=${MESH_TOOL})
run("The first build" ${CMAKE_COMMAND} --build ${WORK})
read_folder(first)
if(NOT "${first}" MATCHES "zrb\\.m3d=" OR NOT "${first}" MATCHES "Font_Tahoma_8_256\\.uv=")
  message(FATAL_ERROR "the first build did not write the content folder: ${first}")
endif()

# One file of each command that writes the folder, then every file.
foreach(deleted IN ITEMS "Font_Tahoma_8_256.uv,zrb.m3d" "*")
  string(REPLACE "," ";" patterns "${deleted}")
  foreach(pattern IN LISTS patterns)
    file(GLOB victims ${WORK}/content/${pattern})
    file(REMOVE ${victims})
  endforeach()
  run("The build after deleting ${deleted}" ${CMAKE_COMMAND} --build ${WORK})
  read_folder(again)
  if(NOT again STREQUAL first)
    list(REMOVE_ITEM first ${again})
    message(FATAL_ERROR "after deleting ${deleted} the build did not write again: ${first}")
  endif()
endforeach()
message(STATUS "every deleted content file was written again with the same bytes")

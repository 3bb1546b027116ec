# Fails when an include between the folders of src/ points upward in the
# layer order, lowest first:
#
#   format < platform < session < fitting < output < dialogue < compose < run
#
# (format and platform are both the bottom; platform may use format, not
# the other way round). src/main.cc and tools/ stand above them all.
# Usage: cmake -DSOURCE_DIR=<tree holding src/> -P check_include_layers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "give -DSOURCE_DIR=<tree holding src/>")
endif()

set(layers format platform session fitting output dialogue compose run)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cc)
set(upward 0)
foreach(file ${files})
  string(REGEX MATCH "^[^/]+" folder ${file})
  list(FIND layers ${folder} from)
  if(from EQUAL -1)
    continue()  # src/main.cc: the top
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    string(REGEX MATCH "^[^/]+" to_folder ${target})
    list(FIND layers ${to_folder} to)
    if(to GREATER from)
      message(SEND_ERROR "src/${file}: includes \"${target}\": ${folder}/ is below ${to_folder}/")
      math(EXPR upward "${upward} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(upward GREATER 0)
  message(FATAL_ERROR "${upward} includes point upward")
endif()
message(STATUS "${count} files under src/: no include points upward")

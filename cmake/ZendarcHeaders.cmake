# zendarc_expose_headers(<target>)
# Gives <target> an include folder of its own, zendarc-headers/<target>/ in the build tree:
# a link to each header among the target's sources at its path below src/ or tests/
# ("ui/LedPanel.h", "support/AudioFixtures.h"), and nothing else. That folder is the
# target's only include path into the project: PUBLIC for a library, INTERFACE for an
# interface library, PRIVATE for a program. A file thus sees the headers of its own target
# and of the libraries it links publicly, and an include of any other project header fails
# to compile. A target without headers gets no folder. Call it once the target's sources
# are all added; the folder is made anew at every configure, so a header that leaves the
# list leaves it too.
function(zendarc_expose_headers target)
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folder ${CMAKE_BINARY_DIR}/zendarc-headers/${target})
  file(REMOVE_RECURSE ${folder})
  list(FILTER sources INCLUDE REGEX "\\.h$")
  if(NOT sources)
    return()
  endif()
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    set(path)
    foreach(root src tests)
      set(root_dir ${PROJECT_SOURCE_DIR}/${root})
      cmake_path(IS_PREFIX root_dir ${source} NORMALIZE is_under)
      if(is_under)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${root_dir} OUTPUT_VARIABLE path)
      endif()
    endforeach()
    if(NOT path)
      message(FATAL_ERROR "${target}: header ${source} is outside src/ and tests/")
    endif()
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${folder}/${parent})
    file(CREATE_LINK ${source} ${folder}/${path} SYMBOLIC)
  endforeach()
  if(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${folder})
endfunction()

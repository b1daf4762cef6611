# One place for the warning and Qt strictness flags every target of ours uses.
function(orv_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
endfunction()

# orv_library(name SOURCES ... LINKS ...): the library of one folder, static
# unless ORV_SHARED_LIBS is on.
function(orv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(ORV_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  orv_strict(${name})
  orv_unity(${name})
endfunction()

# orv_unity(target): compile the target's sources in batches of up to 64
# (a unity build) when ORV_UNITY is on. Much of a file's compile time goes to
# the Qt and gtest headers it includes and to the code of their inline
# functions, which every object file holds once more under the sanitizers;
# a batch pays for them once. Most targets are one batch, the largest two;
# with several dozen targets two cores still stay busy. Files whose
# file-local names clash with a neighbour's are kept out of the batches with
# orv_unity_alone() in their folder's CMakeLists.txt.
function(orv_unity target)
  if(ORV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 64)
    # Classes of different files may share a batch with one another's
    # anonymous-namespace types; that is harmless inside one program.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# orv_unity_alone(file ...): compile these files on their own even in a
# unity build (their file-local names clash with other files' names).
function(orv_unity_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tavu_library(<target> [DEPS <targets...>])
# One static library per source folder; sources are the folder's own *.cpp/*.h/*.qrc.
# Every target sees the repository root as include root: #include "platform/db/...".
function(tavu_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# tavu_tests(<folder> LIBS <targets...>)
# Each tests/<folder>/test_*.cpp is one Qt Test program, registered with CTest as <folder>_<name>.
function(tavu_tests folder)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/test_*.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(exe ${folder}_${base})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${A_LIBS} tavu_testsupport Qt6::Test)
    add_dependencies(${exe} tavu_database)
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
      TIMEOUT 600)
  endforeach()
endfunction()

# tavu_soname(<var> <library file>)
# The SONAME of a shared library: the name the loader opens, with its ABI version.
function(tavu_soname var lib)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${lib} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(REGEX MATCH "SONAME[ \t]+([^ \t\n]+)" m "${out}")
  if(NOT rc EQUAL 0 OR NOT m)
    message(FATAL_ERROR "Could not read the SONAME of ${lib}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The source folders are layers: each is one library that links only the layers below it,
# and includes headers only from itself and from them. trackdice_check_layers() makes a
# wrong include fail the build.
#
#   trackdice_layer(NAME SOURCES file.cc... [BELOW layer...] [TESTS file_test.cc...])
#
# BELOW names every layer this one may use, the ones below those included. A layer's tests
# (*_test.cc) may also use src/testing/, what the tests share, which no other file may use.

function(trackdice_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;BELOW;TESTS")
  add_library(trackdice_${name} STATIC ${arg_SOURCES})
  target_include_directories(trackdice_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(trackdice_${name} PRIVATE trackdice_warnings)
  # The fuzz targets steer by the coverage of the layers they run; the tests need none.
  if(TRACKDICE_FUZZ)
    target_compile_options(trackdice_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  foreach(below IN LISTS arg_BELOW)
    target_link_libraries(trackdice_${name} PUBLIC trackdice_${below})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TRACKDICE_LAYERS "${name}")
  set_property(GLOBAL PROPERTY TRACKDICE_LAYER_${name}_MAY_USE "${name};${arg_BELOW}")
  if(BUILD_TESTING AND arg_TESTS)
    add_executable(trackdice_${name}_tests ${arg_TESTS})
    target_link_libraries(trackdice_${name}_tests PRIVATE trackdice_${name} trackdice_warnings
                          trackdice_testing GTest::gtest_main)
    # Up to eight test files a compiler run: each includes GoogleTest, which takes longer to
    # compile than most of them.
    set_target_properties(trackdice_${name}_tests PROPERTIES UNITY_BUILD ON)
    # Tests are built often and run briefly: without optimisation, which halves their
    # compile time; the code they test keeps its build type's flags.
    target_compile_options(trackdice_${name}_tests PRIVATE -O0)
    gtest_discover_tests(trackdice_${name}_tests)
  endif()
endfunction()

function(trackdice_check_layers)
  get_property(layers GLOBAL PROPERTY TRACKDICE_LAYERS)
  set(rules "")
  set(sources "")
  foreach(layer IN LISTS layers)
    get_property(may_use GLOBAL PROPERTY TRACKDICE_LAYER_${layer}_MAY_USE)
    string(REPLACE ";" "," may_use "${may_use}")
    list(APPEND rules "${layer}=${may_use}")
    file(GLOB layer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.h
         ${PROJECT_SOURCE_DIR}/src/${layer}/*.cc)
    list(APPEND sources ${layer_sources})
  endforeach()
  list(APPEND rules "testing=testing,route_copy,route_reading,dice,io,base")
  file(GLOB testing_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/testing/*.h
       ${PROJECT_SOURCE_DIR}/src/testing/*.cc)
  list(APPEND sources ${testing_sources})
  string(REPLACE ";" " " rules "${rules}")
  set(stamp ${PROJECT_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src "-DRULES=${rules}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that every include points down the layers"
    VERBATIM)
  add_custom_target(check-layers ALL DEPENDS ${stamp})
endfunction()

# tembrook_add_test(NAME [GUI|WIDGETS] SOURCES... LIBS...): one GoogleTest executable, registered with ctest.
# GUI tests (text, pictures) get one QGuiApplication for the whole run, WIDGETS
# tests one QApplication (tests/support/GuiTestMain.cpp); others gtest's main.
# Tests run with the offscreen Qt platform so canvas and window tests need no display
# (PLATFORM gives the platform string, e.g. offscreen with a screen configuration).
function(tembrook_add_test name)
  cmake_parse_arguments(T "GUI;WIDGETS" "PLATFORM" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PLATFORM)
    set(T_PLATFORM offscreen)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_WIDGETS)
    set(test_main tembrook_widgets_test_main)
  elseif(T_GUI)
    set(test_main tembrook_gui_test_main)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${test_main} GTest::gtest)
  include(GoogleTest)
  # A GTEST_SKIP counts as skipped, not passed, so CI's skip report sees it.
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM}" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
    DISCOVERY_TIMEOUT 60)
endfunction()

# tembrook_add_benchmark(NAME [GUI] SOURCES... LIBS...): GUI benchmarks (text,
# pictures) get one offscreen QGuiApplication from benchmarks/GuiBenchMain.cpp.
# Each benchmark is also a ctest test (label "benchmark") that runs every case
# once for the shortest time: it fails on an error, never on a timing.
function(tembrook_add_benchmark name)
  cmake_parse_arguments(B "GUI" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  if(B_GUI)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/benchmarks/GuiBenchMain.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Gui)
  endif()
  add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.000001)
  set_tests_properties(${name}_smoke PROPERTIES LABELS benchmark TIMEOUT 900
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Fails the configure step when one of the given logic libraries reaches
# Qt Widgets through its own links or through another tembrook library's.
function(tembrook_check_no_widgets)
  foreach(root ${ARGN})
    set(pending ${root})
    set(seen "")
    while(pending)
      list(POP_FRONT pending target)
      if(target IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${target})
      get_target_property(own ${target} LINK_LIBRARIES)
      get_target_property(public ${target} INTERFACE_LINK_LIBRARIES)
      foreach(lib IN LISTS own public)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib MATCHES "^Qt[0-9]*::Widgets$|Qt[0-9]*Widgets")
          message(FATAL_ERROR "${root} is a logic library but links ${lib} (through ${target})")
        endif()
        if(lib MATCHES "^tembrook_" AND TARGET ${lib})
          list(APPEND pending ${lib})
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

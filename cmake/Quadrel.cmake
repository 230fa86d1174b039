# quadrel_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [ENV K=V ...] [LOCK resource] [SERIAL])
# LOCK keeps the test cases of executables that share a resource (one database) from running at once.
# SERIAL runs each case with no other test beside it (timings of a shared server).
# One GoogleTest executable, its cases registered with CTest one by one.
include(GoogleTest)
function(quadrel_add_test name)
  cmake_parse_arguments(T "SERIAL" "LOCK" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # A test's own code is compiled for a short build rather than for speed (-O2 takes half as long
  # again over Qt's and GoogleTest's templates); the code under test keeps the build's flags.
  target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
  target_compile_definitions(${name} PRIVATE
    QUADREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUADREL_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    QUADREL_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  set(env QT_QPA_PLATFORM=offscreen ${T_ENV})
  set(props ENVIRONMENT "${env}" TIMEOUT 300)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_LOCK)
    list(APPEND props RESOURCE_LOCK "${T_LOCK}")
  endif()
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

# quadrel_add_host_test(NAME SOURCES a.cpp LIBS lib1 [LOCK resource] [DEFINES K=V ...])
# A test that drives the console host with the real module over a real store: the server-node
# host fixture and the store fixture come with it.
function(quadrel_add_host_test name)
  cmake_parse_arguments(T "" "LOCK" "SOURCES;LIBS;DEFINES" ${ARGN})
  set(lock)
  if(T_LOCK)
    set(lock LOCK ${T_LOCK})
  endif()
  quadrel_add_test(${name}
    SOURCES ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/console/servernode/servernodehostfixture.cpp
      ${CMAKE_SOURCE_DIR}/tests/store/storefixture.cpp
    LIBS ${T_LIBS}
    LABELS store
    ${lock})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/console/servernode
    ${CMAKE_SOURCE_DIR}/tests/console ${CMAKE_SOURCE_DIR}/tests/store)
  add_dependencies(${name} quadrel quadrel_res)
  target_compile_definitions(${name} PRIVATE QUADREL_MODULE="$<TARGET_FILE:quadrel>"
    QUADREL_RES_DIR="${CMAKE_BINARY_DIR}/lib" ${T_DEFINES})
endfunction()

# Link options of the libraries the console loads at start: fewer and packed relocations make the
# load cheaper. Packed relocations only where the linker knows them.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QUADREL_LINKER_PACKS_RELOCS)
set(QUADREL_START_LINK_OPTIONS -Wl,-O1 -Wl,--as-needed)
if(QUADREL_LINKER_PACKS_RELOCS)
  list(APPEND QUADREL_START_LINK_OPTIONS -Wl,-z,pack-relative-relocs)
endif()

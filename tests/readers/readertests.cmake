# The table tests and fixed-seed fuzz loops of the readers of outside data. They run in the fuzz build
# (tests/readers); the main build leaves them out rather than build and run them a second time.
set(t ${CMAKE_SOURCE_DIR}/tests)
file(GLOB QUADREL_READER_TESTS CONFIGURE_DEPENDS ${t}/clientcfg/*_test.cpp)
list(APPEND QUADREL_READER_TESTS
  ${t}/platform/mmc/consolefile_test.cpp
  ${t}/console/snapinstream_fuzz_test.cpp
  ${t}/platform/win/registry_test.cpp
  ${t}/platform/audio/waveconvert_test.cpp
  ${t}/platform/cab/zcabinet_test.cpp
  ${t}/directory/phonebookcsv_test.cpp ${t}/directory/phonebookcsvfuzz_test.cpp
  ${t}/server/firmwareheader_test.cpp ${t}/server/firmwareheaderfuzz_test.cpp
  ${t}/platform/storeclient/changelogtext_test.cpp)

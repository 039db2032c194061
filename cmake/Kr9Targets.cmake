# Helpers shared by the subsystem folders.
#
# kr9_subsystem_library(NAME DIR...): a static library of every .cpp in the
# given folders (main.cpp excluded), with the project root on the include path.
function(kr9_subsystem_library name)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    message(FATAL_ERROR "${name}: no sources")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# kr9_add_gtests(LIBS lib...): one test executable per *_test.cpp of the
# calling folder, each linked with the given libraries and gmock_main.
function(kr9_add_gtests)
  cmake_parse_arguments(T "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    add_executable(${n} ${t} ${T_SOURCES})
    target_link_libraries(${n} PRIVATE ${T_LIBS} GTest::gmock_main GTest::gmock GTest::gtest)
    # GCC 12 at -O3 reports false bounds findings inside std::vector copies of
    # the test fixtures' byte vectors.
    target_compile_options(${n} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-nonnull -Wno-stringop-overread -Wno-stringop-overflow>)
    target_compile_definitions(${n} PRIVATE KR9_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                            KR9_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${n} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

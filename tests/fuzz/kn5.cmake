# The kn5 reader's fuzz target: the model library built with coverage, any bytes through the
# reader and the outline.
file(GLOB KW_FUZZ_KN5_SOURCES ${PROJECT_SOURCE_DIR}/kn5/*.cpp)
add_library(kw_fuzz_kn5_code STATIC ${KW_FUZZ_KN5_SOURCES})
target_include_directories(kw_fuzz_kn5_code PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(kw_fuzz_kn5_code PRIVATE ${KW_FUZZ_FLAGS})
target_link_libraries(kw_fuzz_kn5_code PUBLIC fmt::fmt)

add_executable(kw_kn5_fuzz ${CMAKE_CURRENT_LIST_DIR}/kn5_fuzz.cpp)
target_compile_options(kw_kn5_fuzz PRIVATE ${KW_FUZZ_FLAGS})
target_link_options(kw_kn5_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(kw_kn5_fuzz PRIVATE kw_fuzz_kn5_code)

add_test(NAME kn5_fuzz COMMAND kw_kn5_fuzz -seed=1 -runs=20000 -max_total_time=15 -max_len=4096)
set_tests_properties(kn5_fuzz PROPERTIES TIMEOUT 60)

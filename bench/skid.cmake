# Skid-mark benchmark: full rebuilds of the pooled skid-mark mesh with a full ring buffer.
# Included from bench/CMakeLists.txt; run build/bin/convoy-bench-skid.
add_executable(convoy-bench-skid ${CMAKE_CURRENT_LIST_DIR}/skid_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp)
target_link_libraries(convoy-bench-skid PRIVATE convoy::game benchmark::benchmark)

# Vehicle benchmark: a whole frame of the army truck with its scripts on the test-drive track,
# against the bare physics step of the same truck. Included from bench/CMakeLists.txt;
# run build/bin/convoy-bench-vehicle.
add_executable(convoy-bench-vehicle ${CMAKE_CURRENT_LIST_DIR}/vehicle_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp)
target_link_libraries(convoy-bench-vehicle PRIVATE convoy::game convoy_source_assets benchmark::benchmark)

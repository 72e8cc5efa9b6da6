# Physics benchmark: our layer against bare Bullet on a campaign-like world.
# Included from bench/CMakeLists.txt; run build/bin/convoy-bench-physics.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_executable(convoy-bench-physics ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocCounter.cpp)
target_link_libraries(convoy-bench-physics PRIVATE convoy::game benchmark::benchmark PkgConfig::BULLET)

# Benchmarks of the vault and SQL services.
add_executable(vault_bench ${CMAKE_CURRENT_LIST_DIR}/vault_bench.cpp)
target_link_libraries(vault_bench PRIVATE vault_service benchmark::benchmark_main)

add_executable(sql_bench ${CMAKE_CURRENT_LIST_DIR}/sql_bench.cpp)
target_link_libraries(sql_bench PRIVATE sql_service PkgConfig::SQLITE benchmark::benchmark_main)

# quindel-board, the hall of fame server: a layer of its own that links
# nothing of the game or its hosts (it runs the game as a program to
# verify runs). Built where its libraries are installed (scripts/setup.sh
# installs them); skipped, saying so, where they are not.
find_package(PkgConfig QUIET)
find_package(nlohmann_json 3 QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(BOARD_DEPS QUIET IMPORTED_TARGET cpp-httplib sqlite3 libpq zlib libcrypto)
endif()
if(NOT BOARD_DEPS_FOUND OR NOT nlohmann_json_FOUND)
  message(STATUS "cpp-httplib, nlohmann-json, SQLite, libpq or zlib missing: building without quindel-board")
  return()
endif()

quindel_layer(quindel_board board SOURCES
  board_api.cpp board_config.cpp board_store.cpp http_server.cpp names.cpp postgres_connection.cpp
  rate_limit.cpp run_pack.cpp schema.cpp secrets.cpp site.cpp sqlite_connection.cpp verdict.cpp verifier.cpp
  LINKS PkgConfig::BOARD_DEPS nlohmann_json::nlohmann_json)
find_package(Threads REQUIRED)
target_link_libraries(quindel_board PUBLIC Threads::Threads)

add_executable(quindel-board src/board/board_main.cpp)
target_link_libraries(quindel-board PRIVATE quindel_board)
target_compile_definitions(quindel-board PRIVATE QUINDEL_VERSION="${PROJECT_VERSION}")

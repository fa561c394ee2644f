# Every outside library comes from a Debian package; a missing one names the package to install.

macro(tb_require found package)
    if(NOT ${found})
        message(FATAL_ERROR "Missing Debian package: ${package} (run scripts/install-deps.sh)")
    endif()
endmacro()

find_package(PkgConfig)
tb_require(PkgConfig_FOUND pkg-config)

find_package(Threads REQUIRED)

find_package(nlohmann_json 3 CONFIG QUIET)
tb_require(nlohmann_json_FOUND nlohmann-json3-dev)

find_package(ZLIB QUIET)
tb_require(ZLIB_FOUND zlib1g-dev)

pkg_check_modules(LIBDEFLATE QUIET IMPORTED_TARGET libdeflate)
tb_require(LIBDEFLATE_FOUND libdeflate-dev)

# Debian's BulletConfig.cmake carries relative paths; the Find module gives variables only.
find_package(Bullet QUIET)
tb_require(BULLET_FOUND libbullet-dev)
add_library(tb_bullet INTERFACE)
target_include_directories(tb_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(tb_bullet INTERFACE ${BULLET_LIBRARIES})

find_package(SDL2 CONFIG QUIET)
tb_require(SDL2_FOUND libsdl2-dev)

pkg_check_modules(EPOXY QUIET IMPORTED_TARGET epoxy)
tb_require(EPOXY_FOUND libepoxy-dev)

find_package(OpenAL QUIET)
tb_require(OPENAL_FOUND libopenal-dev)

# Only to quiet ALSA's own error printing while the sound device is probed.
pkg_check_modules(ALSA QUIET IMPORTED_TARGET alsa)
tb_require(ALSA_FOUND libasound2-dev)

pkg_check_modules(STB QUIET IMPORTED_TARGET stb)
tb_require(STB_FOUND libstb-dev)

find_package(Freetype QUIET)
tb_require(FREETYPE_FOUND libfreetype-dev)

find_package(CURL QUIET)
tb_require(CURL_FOUND libcurl4-openssl-dev)

pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
tb_require(HTTPLIB_FOUND libcpp-httplib-dev)

find_package(SQLite3 QUIET)
tb_require(SQLite3_FOUND libsqlite3-dev)

if(TB_TESTS)
    find_package(GTest CONFIG QUIET)
    tb_require(GTest_FOUND libgtest-dev)
endif()

if(TB_BENCH)
    find_package(benchmark CONFIG QUIET)
    tb_require(benchmark_FOUND libbenchmark-dev)
endif()

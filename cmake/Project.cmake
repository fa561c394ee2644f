# Shared compile settings and small helpers that keep each area's CMakeLists.txt short.

add_library(tb_options INTERFACE)
target_compile_options(tb_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local>)
# g++ 12 reports false -Wrestrict and -Wstringop-overflow warnings inside libstdc++'s inlined string and
# vector copies once it optimises (GCC bugs 105329, 107852); the debug build keeps both warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tb_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-stringop-overflow>)
endif()
if(TB_WERROR)
    target_compile_options(tb_options INTERFACE -Werror)
endif()
if(TB_SANITIZE)
    target_compile_options(tb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
    target_link_options(tb_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(tb_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(tb_options INTERFACE
    TB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TB_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
    TB_APP_VERSION="${PROJECT_VERSION}")

# tb_library(name SOURCES ... [DEPS ...]): one static library per engine area or game folder.
function(tb_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC tb_options ${ARG_DEPS})
endfunction()

# tb_link_whole(target lib...): links each static library whole, so that the component types and hook
# installers in its object files register themselves; other libraries are linked as they are. Raw flags
# rather than $<LINK_LIBRARY:WHOLE_ARCHIVE>, which CMake refuses once the same library also arrives as
# another library's dependency.
function(tb_link_whole target)
    foreach(lib IN LISTS ARGN)
        get_target_property(type ${lib} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            target_link_libraries(${target} PRIVATE -Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive
                                                    ${lib})
        else()
            target_link_libraries(${target} PRIVATE ${lib})
        endif()
    endforeach()
endfunction()

# tb_test(name SOURCES ... [DEPS ...] [ENV ...]): a GoogleTest binary registered with ctest.
function(tb_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tb_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(ARG_ENV)
        # Runs the binary under `cmake -E env` so that every variable of "K=V;K2=V2" reaches it (a list in the
        # ENVIRONMENT property would be split apart on its way through gtest_discover_tests).
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_ENV}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()

# tb_bench(name SOURCES ... [DEPS ...]): a Google Benchmark binary (not run by ctest).
function(tb_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tb_options ${ARG_DEPS} benchmark::benchmark)
endfunction()

# nitscope_check.exe's sources, listed once for its Windows build and for the host tests. The
# platform-free half (no platform header: the reader of a report, from reader/, and judging
# what the Windows half gathered) and the checker's own DXGI walk, which runs against the fake
# platform in the host tests as nitscope's walk does; the rest of the Windows half (files
# named windows_*) gathers and runs on Windows alone. The plain half reads nitscope's own value
# names: whatever builds it links NITSCOPE_VALUE_NAMES_SOURCE too.
include(${CMAKE_CURRENT_LIST_DIR}/../reader/sources.cmake)
set(NITSCOPE_CHECKER_PLAIN_SOURCES
    ${NITSCOPE_READER_SOURCES}
    ${CMAKE_CURRENT_LIST_DIR}/platform_agreement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_change.cpp
    ${CMAKE_CURRENT_LIST_DIR}/whole_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/verdicts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_result.cpp)
set(NITSCOPE_CHECKER_WALK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/windows_platform_walk.cpp)
set(NITSCOPE_CHECKER_WINDOWS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/windows_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_console_checks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_roles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_captured_run.cpp)

# The one reader of nitscope's report, listed once: nitscope_check.exe judges reports with it,
# the page (viewer/) reads them with it compiled to WebAssembly, and the host tests, the fuzz
# target and the Wine tests' report_fields run it. It reads nitscope's own value names, so
# whatever builds it links NITSCOPE_VALUE_NAMES_SOURCE too.
set(NITSCOPE_READER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/printed_numbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_pieces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_tail.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/print_report_fields.cpp)
# What the page alone needs besides: the kinds of lines that it asks about as it looks for a
# report inside a larger text. The checker judges whole texts and links none of it.
set(NITSCOPE_READER_PAGE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_lines.cpp)

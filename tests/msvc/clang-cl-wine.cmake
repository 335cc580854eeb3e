# Configures the project as the msvc preset does for cl.exe, with clang in MSVC mode (clang-cl)
# in its place and Wine's Windows and C-runtime headers in the SDK's place. Only compiling is
# tried: there are no MSVC libraries here to link against.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# Debian's clang packages have clang-cl in LLVM's own folder; only some put it on the PATH.
file(GLOB NITSCOPE_LLVM_BINS /usr/lib/llvm-*/bin)
list(SORT NITSCOPE_LLVM_BINS COMPARE NATURAL ORDER DESCENDING)
find_program(NITSCOPE_CLANG_CL NAMES clang-cl PATHS ${NITSCOPE_LLVM_BINS} REQUIRED)
set(CMAKE_C_COMPILER ${NITSCOPE_CLANG_CL})
set(CMAKE_CXX_COMPILER ${NITSCOPE_CLANG_CL})
# CMake wants a resource compiler for the project's .rc files, which are not compiled here
# (MinGW-w64's windres builds them in every cross build).
find_program(NITSCOPE_LLVM_RC NAMES llvm-rc PATHS ${NITSCOPE_LLVM_BINS})
if(NITSCOPE_LLVM_RC)
    set(CMAKE_RC_COMPILER ${NITSCOPE_LLVM_RC})
else()
    set(CMAKE_RC_COMPILER ${NITSCOPE_CLANG_CL})
endif()
set(CMAKE_C_COMPILER_WORKS ON)
set(CMAKE_CXX_COMPILER_WORKS ON)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(NITSCOPE_WINE_INCLUDE /usr/include/wine/wine CACHE PATH "Wine's headers (Debian: libwine-dev)")
if(NOT EXISTS ${NITSCOPE_WINE_INCLUDE}/windows/dxgi1_6.h)
    message(FATAL_ERROR "no Wine headers in ${NITSCOPE_WINE_INCLUDE} (Debian: apt-get install libwine-dev)")
endif()
# The flags that stand in for the developer environment: the x64 target, the headers as system
# headers (as INCLUDE makes them for cl.exe), and the SDK's defaults where Wine's differ.
set(CMAKE_CXX_FLAGS_INIT
    "--target=x86_64-pc-windows-msvc -imsvc ${NITSCOPE_WINE_INCLUDE}/msvcrt -imsvc ${NITSCOPE_WINE_INCLUDE}/windows /FI${CMAKE_CURRENT_LIST_DIR}/sdk_defaults.h")
set(CMAKE_C_FLAGS_INIT ${CMAKE_CXX_FLAGS_INIT})

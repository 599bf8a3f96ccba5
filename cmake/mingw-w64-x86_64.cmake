# Cross-builds the Windows form of Purgewell (purgewell.dll, its tests and
# clients) with Debian's MinGW-w64 toolchain. The POSIX thread model of the
# compiler gives the standard library's threads; everything is linked
# statically, so the DLL and the programs need nothing beside them but Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(PURGEWELL_WIDL x86_64-w64-mingw32-widl CACHE STRING "The IDL compiler that makes the type library")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(PURGEWELL_WINDOWS ON CACHE BOOL "" FORCE)

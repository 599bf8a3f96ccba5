// Purgewell's version, written here only: the library's Version property and
// property page, the Windows version resource and the build (CMake reads it)
// all take it from here.
#pragma once

#define PURGEWELL_VERSION_MAJOR 2
#define PURGEWELL_VERSION_MINOR 0
#define PURGEWELL_VERSION_PATCH 3
#define PURGEWELL_VERSION_TEXT "2.0.3"

// Marks the symbols that libpurgewell.so exports; everything else stays hidden.
#pragma once

#if defined(PURGEWELL_STATIC) || defined(_WIN32)
// The static library, and the Windows DLL, whose exports are its COM entry
// points alone (purgewell.def).
#define PURGEWELL_API
#else
#define PURGEWELL_API __attribute__((visibility("default")))
#endif

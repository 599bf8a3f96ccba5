// Resource numbers of purgewell.dll (shared by purgewell.rc and the code).
#pragma once

#define kToolboxBitmap 1
#define kDesignBitmap 201
#define kAboutDialog 1
#define kTypeLibrary 1
#define kPropertyPageDialog 200

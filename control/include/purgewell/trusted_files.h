// Which of the user's files a program may trust: folders that belong to the
// user the process runs as (not to the owner of an inherited $HOME, as under
// sudo), and code only from places nobody else can write to.
#pragma once

#include <string>

#include "purgewell_export.h"

namespace purgewell {

// The home folder of the effective user: $HOME when that user owns it, else
// the one the user database names.
PURGEWELL_API std::string EffectiveUserHome();

// The folder an XDG variable names (such as XDG_CONFIG_HOME), or `belowHome`
// in EffectiveUserHome() when it is unset, relative, or leads to a folder of
// another user (its nearest existing folder is owned by someone else).
PURGEWELL_API std::string EffectiveUserFolder(const char* variable, const char* belowHome);

// Whether the file `path` may be read as configuration or loaded as code:
// absolute, and the file and every folder on its way (links followed, and the
// folders they lead through) owned by root or the effective user and writable
// by no one else (a sticky folder of root's, such as /tmp, excepted: only an
// entry's owner can replace it there). Otherwise false, with the reason in `why`.
PURGEWELL_API bool TrustedFile(const std::string& path, std::string* why);

}  // namespace purgewell

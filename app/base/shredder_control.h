// PGW1: the shredder control as the application gets it, by its class: from
// the library the class registry names, or, without a registration, from the
// library beside the program (a portable copy). A program that has the control
// built in (the tests) makes it directly.
#pragma once

#include <QString>
#include <memory>

#include "purgewell/host_executor.h"

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

// A file of the program's own that does not live in bin/: beside the program
// (a build or a portable copy), else in the installed copy's private library
// folder.
QString PrivateFilePath(const QString& programFolder, const QString& name);

// `programFolder`: the folder of the program file. `from` (optional) tells
// which library made the control, or "built in"; `refused` (optional) why a
// registered library was not used, which is also written to standard error.
std::unique_ptr<purgewell::CPurgewellCtrl> CreateShredderControl(
    std::shared_ptr<purgewell::HostExecutor> host, const QString& programFolder,
    QString* from = nullptr, QString* refused = nullptr);

}  // namespace corvane

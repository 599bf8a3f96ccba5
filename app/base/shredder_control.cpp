#include "shredder_control.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "native_path.h"
#include "purgewell/class_host.h"
#include "purgewell/com_module.h"
#include "purgewell/purgewell_ctrl.h"

namespace corvane {
namespace {

constexpr char kControlLibraryName[] = "libpurgewell.so.2";

}  // namespace

QString PrivateFilePath(const QString& programFolder, const QString& name) {
  const QString beside = programFolder + "/" + name;
  if (QFile::exists(beside)) return beside;
  return QDir::cleanPath(programFolder + "/" + CORVANE_BIN_TO_LIBDIR + "/" + name);
}

std::unique_ptr<purgewell::CPurgewellCtrl> CreateShredderControl(
    std::shared_ptr<purgewell::HostExecutor> host, const QString& programFolder, QString* from,
    QString* refused) {
  // A portable copy keeps the library beside the program, an installed one in
  // its private library folder. Only the name with the interface's version is
  // looked for: an installed copy has no other.
  const std::string beside = PathStdString(PrivateFilePath(programFolder, kControlLibraryName));
  purgewell::CreatedControl made =
      purgewell::CreateControlByClass(purgewell::kControlClassId, host, beside);
  if (!made.refused.empty()) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 made.refused.c_str());
    if (refused) *refused = PathFromBytes(made.refused);
  }
  if (made.control) {
    if (from) *from = PathFromBytes(made.library);
    return std::move(made.control);
  }
  // The control linked into this program (no library file to load it from).
  if (from) *from = "built in";
  return std::make_unique<purgewell::CPurgewellCtrl>(std::move(host));
}

}  // namespace corvane

// Adding many paths to a job at once, as a drop or a second copy's hand-over
// does: N files (default 40,000) handed to the real main window's job, offscreen.
// Goal: 40,000 paths within a second.
//
//   bench_add_paths [--dir DIR] [--files N]     (default /var/tmp, 40000 files)
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <string>

#include "assembly.h"
#include "bench_support.h"
#include "bench_window.h"
#include "job_list_part.h"
#include "job_session.h"

int main(int argc, char** argv) {
  std::string dir = "/var/tmp";
  int files = 40000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--dir") dir = argv[i + 1];
    if (option == "--files") files = std::atoi(argv[i + 1]);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  std::string templ = dir + "/corvane-bench-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const QString base = QString::fromStdString(templ);
  QStringList paths;
  QDir().mkpath(base + "/files");
  for (int i = 0; i < files; ++i) {
    const QString path = base + QString("/files/f%1.txt").arg(i);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("x");
    paths << path;
  }

  bench::MainWindowBench bench(base);
  corvane::AssembledWindow& assembled = bench.assembled;

  const double seconds =
      bench::Time([&] { assembled.jobs->session().AddDroppedPaths(paths); }).seconds;
  const int rows = assembled.jobs->model().size();
  // The same paths again: each is found in the job and none is added twice.
  const double again =
      bench::Time([&] { assembled.jobs->session().AddDroppedPaths(paths); }).seconds;
  std::printf("%d paths added in %.3f s (goal: 40,000 within 1 s); %d rows\n", files, seconds,
              rows);
  std::printf("the same %d paths again (all in the job already): %.3f s; %d rows\n", files, again,
              assembled.jobs->model().size());
  const bool ok = rows == files && assembled.jobs->model().size() == files;
  QDir(base).removeRecursively();
  return ok ? 0 : 1;
}

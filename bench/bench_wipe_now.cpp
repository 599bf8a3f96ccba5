// Wipe Now of a job with one folder item (a tree of small files), run offscreen
// through the real main window, against DeleteDirectory on an identical tree
// called directly, in the same run; and the longest gap between two ticks of a
// 10 ms timer on the window's thread during the Wipe Now run (how long the
// window stopped responding).
//
// The two alternate over three rounds, each on a fresh tree, and the medians
// are compared: the disk's own variation between runs is larger than the
// difference measured.
//
//   bench_wipe_now [--dir DIR] [--files N]     (default /var/tmp, 5000 files)
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "assembly.h"
#include "bench_support.h"
#include "bench_window.h"
#include "job_rows.h"
#include "purgewell/purgewell_ctrl.h"
#include "qt_host_executor.h"

namespace {

constexpr int kFolders = 50;

void MakeTree(const QString& root, int files) {
  for (int f = 0; f < kFolders; ++f) QDir().mkpath(root + QString("/d%1").arg(f));
  for (int i = 0; i < files; ++i) {
    QFile file(root + QString("/d%1/f%2.bin").arg(i % kFolders).arg(i));
    if (file.open(QIODevice::WriteOnly)) file.write("x");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "/var/tmp";
  int files = 5000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--dir") dir = argv[i + 1];
    if (option == "--files") files = std::atoi(argv[i + 1]);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  std::string templ = dir + "/purgewell-bench-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const QString base = QString::fromStdString(templ);
  std::printf("tree of %d one-byte files in %d folders, in %s, 3 passes, 3 rounds\n", files,
              kFolders, dir.c_str());

  bench::MainWindowBench bench(base);
  corvane::AppState& state = bench.state;
  corvane::ScriptedPrompt& prompt = bench.prompt;
  corvane::AssembledWindow& assembled = bench.assembled;
  state.prefs.Settings.WipePasses = 3;
  auto executor = std::make_shared<corvane::QtHostExecutor>();
  purgewell::CPurgewellCtrl control(executor);
  control.SetWritePlan(purgewell::WritePlan::Fast);  // as the main window's PGW1

  std::vector<double> wipe_times, direct_times;
  qint64 longest = 0;
  bool gone = true;
  for (int round = 0; round < 3; ++round) {
    MakeTree(base + "/direct-tree", files);
    direct_times.push_back(bench::Time([&] {
                             control.DeleteDirectory(
                                 QFile::encodeName(base + "/direct-tree").toStdString(), 3);
                           }).seconds);

    MakeTree(base + "/job-tree", files);
    assembled.jobs->model().Clear();
    corvane::AddFolderRow(assembled.jobs->model(), base + "/job-tree", "*.*", "Yes");
    assembled.jobs->session().UpdateJobCommands();
    prompt.answers = {corvane::PromptAnswer::Ok, corvane::PromptAnswer::No};
    QElapsedTimer since;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest = std::max(longest, since.restart()); });
    ticker.start();
    since.start();
    wipe_times.push_back(bench::Time([&] { assembled.window->OnToolClick("WipeNow"); }).seconds);
    ticker.stop();
    gone = gone && !QDir(base + "/job-tree").exists() && !QDir(base + "/direct-tree").exists();
    std::printf("round %d: Wipe Now %.2f s, DeleteDirectory %.2f s\n", round + 1, wipe_times.back(),
                direct_times.back());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double wipe_now = median(wipe_times);
  const double direct = median(direct_times);
  std::printf("Wipe Now through the window:  %7.2f s (median)\n", wipe_now);
  std::printf("DeleteDirectory directly:     %7.2f s (median)\n", direct);
  std::printf("ratio Wipe Now / direct:      %7.3f (goal at most 1.15)\n", wipe_now / direct);
  std::printf("longest gap of a 10 ms timer: %7lld ms (goal under 100 ms)\n",
              static_cast<long long>(longest));
  if (!gone) std::printf("warning: a tree was not removed completely\n");
  QDir(base).removeRecursively();
  return gone ? 0 : 1;
}

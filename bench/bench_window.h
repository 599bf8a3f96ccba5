// The real main window for the benchmarks that drive it: offscreen, over a
// fresh application folder below `base`, loaded and shown, with a scripted
// prompt and no welcome window.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include "assembly.h"
#include "scripted_prompt.h"

namespace bench {

struct MainWindowBench {
  explicit MainWindowBench(const QString& base) {
    environment.programFolder = base + "/app";
    QDir().mkpath(environment.programFolder);
    QFile(environment.programFolder + "/sfrun.dat").open(QIODevice::WriteOnly);  // no welcome
    environment.dataHome = base + "/data";
    environment.runEntry.configHome = base + "/config";
    assembled = corvane::AssembleMainWindow(state, prompt, environment);
    assembled.window->Load({});
    assembled.window->show();
  }

  corvane::AppState state;
  corvane::ScriptedPrompt prompt;
  corvane::MainWindowEnvironment environment;
  corvane::AssembledWindow assembled;
};

}  // namespace bench

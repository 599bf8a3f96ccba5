/*
 * Runs one free-space wipe of run.WipeDrive and tells the user how it ended. The constructor fills
 * each missing seam with a default bound to the PGW1 control, the effective user or the
 * administrator command finder, and looks up the administrator command once. RunOnce holds the run
 * lock, asks, and resets the RunState flags. It then routes the control's events to the handlers,
 * swaps the main window for the progress window, clears the free space, and ends in TellTheEnd and
 * possibly a desktop notification. When the file system held space back, TellTheEnd may start a
 * second, unasked RunOnce as administrator, whose own ending cannot offer that again.
 */
#include "free_space_run.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include "control_events.h"
#include "drives.h"
#include "native_path.h"
#include "progress_text.h"
#include "purgewell/purgewell_ctrl.h"
#include "translation.h"

namespace corvane {

QString FreeSpaceQuestion(const QString& drive) {
  return Tr("This operation will securely wipe the free space on drive %1.  The operation can "
            "take some time for larger drives.\r\n\r\nAre you sure you wish to continue?")
      .arg(drive);
}

FreeSpaceRun::FreeSpaceRun(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control,
                           const SettingsState& prefs, RunState& run, RunLock& runLock,
                           RunHandlers& handlers, FreeSpaceSeams seams)
    : main_window_(mainWindow),
      prompt_(prompt),
      control_(control),
      prefs_(prefs),
      run_(run),
      run_lock_(runLock),
      handlers_(handlers),
      seams_(std::move(seams)) {
  if (!seams_.now) seams_.now = RunTimeText;
  if (!seams_.folder) {
    seams_.folder = [](const QString& drive) {
      return FreeSpaceFolderFor(drive, FreeSpaceFolderCandidates());
    };
  }
  if (!seams_.clear) {
    // The default ignores its FreeSpaceRun argument: the control's events reach the run through
    // the ControlEvents connections made in RunOnce.
    seams_.clear = [this](FreeSpaceRun&, const std::string& folder, int32_t passes) {
      return control_.ClearFreeSpace(folder, passes);
    };
  }
  if (!seams_.heldBack) seams_.heldBack = [this] { return control_.HeldBackBytes(); };
  if (!seams_.privileged) seams_.privileged = [] { return ::geteuid() == 0; };
  if (!seams_.administrator) {
    seams_.administrator = [] {
      return FindAdministratorCommand(QCoreApplication::applicationDirPath());
    };
  }
  // Decided once here; Run and AdministratorOffered rely on this value from then on.
  administrator_ = seams_.administrator();
}

QString HeldBackMessage(const QString& drive, const QString& details, uint64_t heldBackBytes,
                        bool privileged, bool offerAdministrator) {
  // The held-back bytes are shown in whole KB, truncated: 3000 bytes become 2 KB.
  QString text =
      Tr("The free space of drive %1 has been wiped, except for space the file system held "
         "back.%2\r\nNot Overwritten:  %3 KB\r\n\r\nThe file system did not let the wipe "
         "write to this space (it keeps it in reserve), so data of deleted files may remain "
         "there.")
          .arg(drive, details, GroupedNumber(static_cast<int64_t>(heldBackBytes / 1024)));
  // A privileged run gets no extra sentence; an unprivileged one is either asked about a wipe as
  // administrator or told to run as root.
  if (!privileged && offerAdministrator) {
    text +=
        Tr("  Most of it is usually the space kept for the administrator, which a wipe as "
           "administrator overwrites too.\r\n\r\nWipe the free space again as administrator?");
  } else if (!privileged) {
    text +=
        Tr("  Most of it is usually the space kept for the administrator: run the wipe as root "
           "to overwrite that space too.");
  }
  return text;
}

void FreeSpaceRun::Yield() {
  // The control runs synchronously on this thread, so pumping events here keeps the progress
  // window and its cancel button responsive.
  QCoreApplication::processEvents();
}

void FreeSpaceRun::OnFreeSpaceProgress(int percentage, int64_t kbCleared,
                                       int64_t totalFreeSpaceKB) {
  // The view is computed even when status_ is null, for example after the progress window was
  // deleted.
  const FreeSpaceView view = handlers_.FreeSpaceProgress(percentage, kbCleared, totalFreeSpaceKB);
  if (status_) status_->ShowProgress(view);
  Yield();
}

void FreeSpaceRun::OnError(int code, const QString& description) {
  handlers_.Error(code, description);
}

void FreeSpaceRun::OnFileDeleteProgress(int64_t bytesProcessed, int64_t totalFileSize,
                                        const QString& file) {
  // The Wipe Now window's handler: nothing while this run is active.
  (void)handlers_.FileDeleteProgress(bytesProcessed, totalFileSize, file);
}

bool FreeSpaceRun::ClearAsAdministrator(const std::string& folder, uint64_t& heldBack) {
  // The wipe lives on this stack frame; administrator_wipe_ points at it only during Run so the
  // cancel action can reach it. Callers reach this only when administrator_ holds a value.
  AdministratorWipe wipe(*administrator_);
  administrator_wipe_ = &wipe;
  const AdministratorOutcome outcome =
      wipe.Run(PathFromBytes(folder), run_.WipeDrivePasses, [this](const TraceLine& line) {
        if (line.kind == TraceLine::Kind::Progress) {
          OnFreeSpaceProgress(line.percentage, line.kbCleared, line.totalKB);
        } else if (line.kind == TraceLine::Kind::Error) {
          OnError(line.code, line.text);
        }
      });
  administrator_wipe_ = nullptr;
  switch (outcome.end) {
    case AdministratorOutcome::End::Done:
      heldBack = outcome.heldBack;
      return true;
    case AdministratorOutcome::End::Cancelled:
      // Marking the cancel here makes TellTheEnd report a cancel even when it was not started from
      // the progress window.
      run_.CancelRequested = true;
      return false;
    case AdministratorOutcome::End::Failed:
      // An error already recorded for this run is kept over the outcome's text.
      if (run_.DriveWipeError.isEmpty()) run_.DriveWipeError = outcome.error;
      return false;
  }
  return false;
}

void FreeSpaceRun::Run(bool asAdministrator) {
  // A request to run as administrator is dropped when no administrator command was found.
  RunOnce(asAdministrator && administrator_.has_value(), true);
}

void FreeSpaceRun::RunOnce(bool asAdministrator, bool ask) {
  const QString drive = DisplayPath(run_.WipeDrive);
  // The lock is taken before the question, so nothing else can start while it is shown.
  RunLock::Hold hold = run_lock_.Take(RunKind::FreeSpace);
  if (ask && prompt_.Ask(main_window_, Tr("Wipe Operation"), FreeSpaceQuestion(drive),
                         PromptIcon::Question, PromptButtons::OkCancel,
                         PromptAnswer::Cancel) != PromptAnswer::Ok) {
    return;
  }
  run_.FreeSpaceRunActive = true;
  // Clearing the previous run's error and cancel flag keeps them from deciding this run's message.
  run_.DriveWipeError.clear();
  run_.CancelRequested = false;
  handlers_.StartClock();
  const QString started = seams_.now();

  ControlEvents events(control_);
  QObject::connect(&events, &ControlEvents::freeSpaceWipeProgress,
                   [this](const QString&, int percentage, qint64 cleared, qint64 total) {
                     OnFreeSpaceProgress(percentage, cleared, total);
                   });
  QObject::connect(&events, &ControlEvents::error,
                   [this](int code, const QString& text) { OnError(code, text); });
  QObject::connect(&events, &ControlEvents::fileDeleteProgress,
                   [this](qint64 bytes, qint64 total, int, const QString& file) {
                     OnFileDeleteProgress(bytes, total, file);
                   });
  QObject::connect(&events, &ControlEvents::fileDeleted,
                   [this](const QString& file) { handlers_.FileDeleted(file); });

  ShowProgressWindow(hold);
  const uint64_t held_back = Clear(asAdministrator);
  // An administrator run counts as privileged even when this process is not root; this keeps
  // TellTheEnd from offering the administrator wipe again.
  const bool privileged = asAdministrator || seams_.privileged();
  // Asked before the main window is shown again.
  const bool elsewhere = seams_.elsewhere && seams_.elsewhere();
  if (status_) status_->CloseByRun();
  main_window_->show();
  hold.Release();  // paths handed over meanwhile are taken after the message
  const QString ended = seams_.now();
  if (elsewhere && seams_.notifier != nullptr) {
    // Uses the same order of outcomes as TellTheEnd: cancel, then error, then held-back space,
    // then success.
    seams_.notifier->Notify(
        run_.CancelRequested ? Tr(kFreeSpaceCancelled)
        : !run_.DriveWipeError.isEmpty()
            ? Tr("An error was encountered wiping drive %1.").arg(drive)
        : held_back > 0
            ? Tr("Drive %1 was wiped, except for space the file system kept back.").arg(drive)
            : Tr("Drive %1 has been successfully wiped.").arg(drive),
        {});
  }
  TellTheEnd(drive, started, ended, held_back, privileged);
}

void FreeSpaceRun::ShowProgressWindow(RunLock::Hold& hold) {
  main_window_->hide();
  // Cancels whichever wipe is running: the administrator program while one runs, otherwise the
  // control.
  const CancelOperation cancel = [this] {
    if (administrator_wipe_ != nullptr) {
      administrator_wipe_->Cancel();
    } else {
      control_.CancelCurrentOperation();
    }
    run_.CancelRequested = true;
  };
  // status_ is a QPointer, so it reads as null once the window has been deleted.
  status_ = new SpaceStatusWindow(main_window_, prompt_, cancel,
                                  prefs_.Settings.ProgressBarVisualStyles != 1);
  status_->show();
  status_->repaint();
  // The progress window becomes the lock's front window while the wipe runs.
  hold.SetFront(status_);
  if (seams_.shown) seams_.shown(*status_);
}

uint64_t FreeSpaceRun::Clear(bool asAdministrator) {
  // Root may create files at the drive's top; a user needs a folder of theirs.
  const std::string folder =
      PathStdString(asAdministrator ? run_.WipeDrive : seams_.folder(run_.WipeDrive));
  uint64_t held_back = 0;
  const bool ok = asAdministrator ? ClearAsAdministrator(folder, held_back)
                                  : seams_.clear(*this, folder, run_.WipeDrivePasses);
  // A failure must never end in the success message, even one the control
  // did not raise as an event.
  if (!ok && !run_.CancelRequested && run_.DriveWipeError.isEmpty()) {
    run_.DriveWipeError = PathFromBytes(control_.LastErrorDescription());
    // A generic text is the last resort, so DriveWipeError is never left empty after an
    // unexplained failure.
    if (run_.DriveWipeError.isEmpty()) run_.DriveWipeError = Tr("The free space was not wiped.");
  }
  // The control's held-back figure is read only after a successful control wipe; an administrator
  // wipe brings its own figure in its outcome.
  if (ok && !asAdministrator) held_back = seams_.heldBack();
  return held_back;
}

void FreeSpaceRun::TellTheEnd(const QString& drive, const QString& started, const QString& ended,
                              uint64_t heldBack, bool privileged) {
  // A cancel takes precedence over an error, and both take precedence over any held-back space.
  if (run_.CancelRequested) {
    prompt_.Ask(main_window_, Tr("Cancelled"), Tr(kFreeSpaceCancelled), PromptIcon::Information,
                PromptButtons::Ok);
  } else if (!run_.DriveWipeError.isEmpty()) {
    prompt_.Ask(main_window_, Tr("Error"),
                Tr("An error was encountered wiping drive %1.\r\n\r\nError Details: %2")
                    .arg(drive, run_.DriveWipeError),
                PromptIcon::Information, PromptButtons::Ok);
  } else {
    const QString details =
        Tr("\r\n\r\nDetails:\r\n\r\nWipe Started:  %1\r\nWipe Ended:  %2\r\nSecurity "
           "Level:  %3\r\nFree Space Wiped:  %4 KB")
            .arg(started, ended, QString::number(run_.WipeDrivePasses),
                 GroupedNumber(handlers_.freeSpaceTotalKB()));
    // The retry is offered only when the run was not privileged and an administrator command
    // exists. The question defaults to No.
    if (heldBack > 0 && !privileged && administrator_) {
      // Never "successfully wiped" while part of the free space was not
      // reached; what root may reach is offered, No the default.
      if (prompt_.Ask(main_window_, Tr("Free Space Wipe"),
                      HeldBackMessage(drive, details, heldBack, false, true),
                      PromptIcon::Exclamation, PromptButtons::YesNo,
                      PromptAnswer::No) == PromptAnswer::Yes) {
        // The retry skips the question and takes a new lock hold, which works because the earlier
        // hold was released before this message. Its privileged flag is true, so it cannot offer a
        // further retry.
        RunOnce(true, false);
      }
    } else if (heldBack > 0) {
      prompt_.Ask(main_window_, Tr("Free Space Wipe"),
                  HeldBackMessage(drive, details, heldBack, privileged), PromptIcon::Exclamation,
                  PromptButtons::Ok);
    } else {
      prompt_.Ask(main_window_, Tr("Free Space Wipe Complete"),
                  Tr("Drive %1 has been successfully wiped.").arg(drive) + details,
                  PromptIcon::Information, PromptButtons::Ok);
    }
  }
}

}  // namespace corvane

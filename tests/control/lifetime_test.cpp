// The control's lifetime: destroyed from inside its own event handlers, a worker
// that cannot start, a worker that throws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "contract/control_core.h"
#include "platform/error_codes.h"
#include "test_support.h"

namespace purgewell::testing {
namespace {

TEST(LifetimeTest, ControlDestroyedFromItsHandlerWhileItsCallWaits) {
  TempDir dir;
  WriteFile(dir / "big", std::string(4 << 20, 'x'));
  Host host;
  size_t events_after = 0;
  bool destroyed = false;
  host.log.onEvent = [&](const Event&) {
    if (destroyed) {
      ++events_after;
      return;
    }
    destroyed = true;
    host.control.reset();  // inside the call that is still waiting below
  };
  CPurgewellCtrl* control = host.control.get();
  const bool ok = control->DeleteFile(dir / "big", 3);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(ok);
  EXPECT_EQ(events_after, 0u);
  EXPECT_TRUE(Exists(dir / "big"));  // cancelled: kept under its name
}

TEST(LifetimeTest, AsynchronousControlDestroyedByOneOfTwoSinks) {
  TempDir dir;
  WriteFile(dir / "f", std::string(300000, 'x'));
  Host host;
  EventLog second;
  host.control->Advise(&second);
  host.control->SetAsynchronous(-1);
  host.log.onEvent = [&](const Event&) {
    if (host.control) host.control.reset();
  };
  host.control->DeleteFile(dir / "f", 1);
  ASSERT_TRUE(PumpUntil(*host.executor, [&] { return host.control == nullptr; }));
  host.executor->Pump();               // whatever was still queued
  EXPECT_TRUE(second.events.empty());  // nothing after the control was gone
}

TEST(LifetimeTest, WorkerThatCannotStartLeavesTheControlIdleAndSaysSo) {
  TempDir dir;
  WriteFile(dir / "f", "x");
  auto platform = std::make_shared<RecordingPlatform>();
  platform->refuseThreads = 1;
  Host host(platform);
  EXPECT_FALSE(host.control->DeleteFile(dir / "f", 1));
  EXPECT_FALSE(host.control->IsBusy());
  EXPECT_EQ(host.control->LastErrorNumber(), EAGAIN);
  EXPECT_EQ(host.log.Count("OnError"), 1u);
  EXPECT_TRUE(Exists(dir / "f"));
  EXPECT_TRUE(host.control->DeleteFile(dir / "f", 1));  // the next one runs
  EXPECT_FALSE(Exists(dir / "f"));
}

TEST(LifetimeTest, WorkerThatThrowsEndsItsOperationWithAnError) {
  TempDir dir;
  WriteFile(dir / "f", "x");
  auto platform = std::make_shared<RecordingPlatform>();
  platform->throwOnLookup = true;
  Host host(platform);
  EXPECT_FALSE(host.control->DeleteFile(dir / "f", 1));
  EXPECT_EQ(host.control->LastErrorNumber(), err::kInternal);
  EXPECT_FALSE(host.control->IsBusy());
  EXPECT_TRUE(Exists(dir / "f"));
}

}  // namespace
}  // namespace purgewell::testing

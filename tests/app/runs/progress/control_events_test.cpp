// The control's events as signals, for the length of a run.
#include "control_events.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app_test_support.h"
#include "purgewell/purgewell_ctrl.h"
#include "qt_host_executor.h"

namespace corvane::testing {
namespace {

TEST(ControlEventsTest, EventsBecomeSignalsWhileAdvised) {
  TempDir dir;
  auto executor = std::make_shared<QtHostExecutor>();
  purgewell::CPurgewellCtrl control(executor);
  const std::string path = dir / "f.bin";
  // Large enough that some progress is sent, not only queued (every 27th).
  const qint64 size = 4 << 20;
  purgewell::testing::WriteFile(path, std::string(size, 'x'));
  {
    ControlEvents events(control);
    QSignalSpy deleted(&events, &ControlEvents::fileDeleted);
    QSignalSpy progress(&events, &ControlEvents::fileDeleteProgress);
    QSignalSpy errors(&events, &ControlEvents::error);
    ASSERT_TRUE(control.DeleteFile(path, 1));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0][0].toString(), Q(path));
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_FALSE(progress.isEmpty());
    const QList<QVariant> last = progress.back();
    EXPECT_EQ(last[1].toLongLong(), size - 1);  // the main step counts up to size - 1
    EXPECT_GT(last[0].toLongLong(), 0);
    EXPECT_EQ(last[3].toString(), Q(path));

    EXPECT_FALSE(control.DeleteFile(dir / "missing", 1));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toInt(), ENOENT);
  }
  // Unadvised with the adapter gone: the control goes on without it.
  purgewell::testing::WriteFile(path, "again");
  EXPECT_TRUE(control.DeleteFile(path, 1));
}

}  // namespace
}  // namespace corvane::testing

// One running copy per user: the lock.
#include "instance_guard.h"

#include <gtest/gtest.h>

#include <memory>

#include "app_test_support.h"

namespace corvane::testing {
namespace {

// Each guard on the same lock file answers for itself: the first finds no other copy, and a second
// built while the first lives finds one.
TEST(InstanceGuardTest, OneCopyPerLock) {
  TempDir dir;
  const QString lock = Q(dir / "corvane.lock");
  auto first = std::make_unique<InstanceGuard>(lock);
  EXPECT_FALSE(first->AnotherCopyRuns());
  {
    InstanceGuard second(lock);
    EXPECT_TRUE(second.AnotherCopyRuns());
  }
  // Releasing the first guard frees the lock, so a third guard on the same path finds no other
  // copy, as after the first copy ends.
  first.reset();
  InstanceGuard third(lock);
  EXPECT_FALSE(third.AnotherCopyRuns());
}

}  // namespace
}  // namespace corvane::testing

// The job model as an item model.
#include "job_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "app_test_support.h"
#include "job_rows.h"

namespace corvane::testing {
namespace {

TEST(JobModelTest, ModelKeepsTheItemModelContract) {
  JobModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  AddFolderRow(model, "/data", "*.*", "Yes");
  AddFileRow(model, "/data/a.txt");
  model.SetMissing(1, true);
  model.RemoveAt(0);
  EXPECT_EQ(model.size(), 1);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "/data/a.txt");
  EXPECT_TRUE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());  // dimmed
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name & Location");
  EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Sub Folders");
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

// The rows' paths are looked up in a set kept with the rows: it must follow
// every change, a path listed twice (an old job file) included.
TEST(JobModelTest, ContainsFollowsEveryChange) {
  JobModel model;
  JobItem twice;
  twice.Path = "/data/twice.txt";
  model.Append(twice);
  model.Append(twice);
  AddFolderRow(model, "/data/folder", "*.*", "Yes");
  EXPECT_TRUE(model.Contains("/data/twice.txt"));
  EXPECT_FALSE(model.Contains("/data/TWICE.txt"));  // names are case-sensitive
  model.RemoveAt(0);
  EXPECT_TRUE(model.Contains("/data/twice.txt"));  // the second row still has it
  model.RemoveAt(0);
  EXPECT_FALSE(model.Contains("/data/twice.txt"));
  EXPECT_TRUE(model.Contains("/data/folder"));
  model.SetFolderSettings(0, "*.doc", "No");
  EXPECT_TRUE(model.Contains("/data/folder"));

  RunLock lock;
  JobModel locked(nullptr, &lock);
  AddFileRow(locked, "/data/a");
  {
    RunLock::Hold hold = lock.Take(RunKind::WipeNow);
    EXPECT_FALSE(locked.RemoveAt(0));
    EXPECT_FALSE(locked.Clear());
  }
  EXPECT_TRUE(locked.Contains("/data/a"));
  locked.Clear();
  EXPECT_FALSE(locked.Contains("/data/a"));
}

}  // namespace
}  // namespace corvane::testing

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

}  // namespace
}  // namespace corvane::testing

// The Save Job dialog: its OK button, refused names and the overwrite question.
#include "save_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app_test_support.h"
#include "data_files.h"

namespace corvane::testing {
namespace {

class SaveDialogTest : public ::testing::Test {
 protected:
  SaveDialogTest() {
    state.app.AppFolder = Q(dir.path()) + "/";
    QDir().mkpath(state.app.JobsFolder());
  }
  // The name the dialog hands back when OK closed it, as its caller reads it.
  static QString Named(const SaveJobDialog& dialog) {
    return dialog.result() == QDialog::Accepted ? dialog.name() : QString();
  }
  void Type(SaveJobDialog& dialog, const QString& text) {
    dialog.findChild<QLineEdit*>("txtName")->setText(text);
  }
  TempDir dir;
  AppState state;
  ScriptedPrompt prompt;
};

TEST_F(SaveDialogTest, OkIsEnabledOnlyForANameThatIsNotBlank) {
  SaveJobDialog dialog(nullptr, state.app.JobsFolder(), prompt);
  auto* ok = dialog.findChild<QPushButton*>("cmdOK");
  EXPECT_FALSE(ok->isEnabled());
  Type(dialog, "   ");
  EXPECT_FALSE(ok->isEnabled());
  Type(dialog, " my job ");
  EXPECT_TRUE(ok->isEnabled());
  dialog.Confirm();
  EXPECT_EQ(Named(dialog), "my job");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SaveDialogTest, NamesWithForbiddenCharactersAreRefused) {
  for (const char* name : {"a:b", "a/b", "a\\b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
    SCOPED_TRACE(name);
    prompt.asked.clear();
    SaveJobDialog dialog(nullptr, state.app.JobsFolder(), prompt);
    Type(dialog, name);
    dialog.Confirm();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].title, "Job Name");
    EXPECT_EQ(prompt.asked[0].text, kIllegalJobName);
    EXPECT_EQ(Named(dialog), "");
  }
}

// The question comes exactly when the file would be replaced: names are
// compared as the file system compares them, case included.
TEST_F(SaveDialogTest, ExistingJobAsksBeforeOverwritingWithCancelAsTheDefault) {
  ASSERT_TRUE(WriteWholeFile(state.app.JobPath("Weekly"), "x"));
  SaveJobDialog dialog(nullptr, state.app.JobsFolder(), prompt);
  Type(dialog, "Weekly");
  prompt.answers = {PromptAnswer::Cancel};
  dialog.Confirm();
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0].title, "Overwrite Job");
  EXPECT_EQ(prompt.asked[0].text, kOverwriteJob);
  EXPECT_EQ(prompt.asked[0].defaultAnswer, PromptAnswer::Cancel);  // a stray Enter keeps the job
  EXPECT_EQ(Named(dialog), "");

  prompt.answers = {PromptAnswer::Ok};
  dialog.Confirm();
  EXPECT_EQ(Named(dialog), "Weekly");
}

TEST_F(SaveDialogTest, NameDifferingOnlyInCaseIsAnotherJobAndAsksNothing) {
  ASSERT_TRUE(WriteWholeFile(state.app.JobPath("Weekly"), "x"));
  SaveJobDialog dialog(nullptr, state.app.JobsFolder(), prompt);
  Type(dialog, "WEEKLY");
  dialog.Confirm();
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_EQ(Named(dialog), "WEEKLY");
}

}  // namespace
}  // namespace corvane::testing

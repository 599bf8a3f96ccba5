// The prompt seam: the real message box makes the asked-for button the default,
// so Enter answers with it, and the scripted prompt answers dialogs in order.
#include "prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"

namespace corvane::testing {
namespace {

// Each case names a button set and the answer that should be the default; Cancel and Ok are both
// tried on OkCancel, so a box that always picked its first button would fail one of them.
TEST(MessageBoxPromptTest, EnterAnswersWithTheDefaultButton) {
  struct Case {
    PromptButtons buttons;
    PromptAnswer defaultAnswer;
  };
  const Case cases[] = {
      {PromptButtons::OkCancel, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, PromptAnswer::Ok},
      {PromptButtons::YesNo, PromptAnswer::No},
      {PromptButtons::YesNoCancel, PromptAnswer::Cancel},
  };
  MessageBoxPrompt prompt;
  for (const Case& c : cases) {
    QString default_text;
    // The hook is set before Ask because the box is answered from inside it; it reads the default
    // button's accessible name, then presses Return, which must choose that button.
    OnNextDialog([&default_text](QDialog* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      if (box && box->defaultButton()) default_text = box->defaultButton()->accessibleName();
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    const PromptAnswer answer = prompt.Ask(nullptr, "Delete Job", "Sure?", PromptIcon::Question,
                                           c.buttons, c.defaultAnswer);
    EXPECT_EQ(answer, c.defaultAnswer) << static_cast<int>(c.defaultAnswer);
    // An empty name would mean the box had no default button, and Return would then not be
    // answering with the asked-for one.
    EXPECT_FALSE(default_text.isEmpty());
  }
}

// A name in a message is text: tags in a folder's name show as they are,
// never as bold type or a link.
TEST(MessageBoxPromptTest, NamesShowAsTextNeverAsMarkup) {
  MessageBoxPrompt prompt;
  // The name holds a bold tag, a link and an already escaped entity, each of which rich text would
  // turn into something else.
  const QString name = "/media/<b>BIG</b> <a href=\"x\">stick</a> &amp;";
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  // The hook notes the box's text format and the text of a plain-text label holding "BIG", then
  // rejects the box so Ask returns.
  OnNextDialog([&](QDialog* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box != nullptr) {
      format = box->textFormat();
      for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().contains("BIG") && label->textFormat() == Qt::PlainText) {
          shown = label->text();
        }
      }
    }
    dialog->reject();
  });
  prompt.Ask(nullptr, "Wipe Free Space", "Wipe " + name + "?", PromptIcon::Question,
             PromptButtons::YesNo, PromptAnswer::No);
  EXPECT_EQ(format, Qt::PlainText);
  // The label must show the message exactly as given, with tags and "&amp;" unchanged.
  EXPECT_EQ(shown, "Wipe " + name + "?");
}

// Each scripted list answers its kind of dialog once, in order; asked a second time, the emptied
// lists give an empty path or false, as a cancelled dialog would.
TEST(ScriptedPromptTest, DialogsAnswerInOrderAndCancelWhenNothingIsScripted) {
  ScriptedPrompt prompt;
  prompt.files = {{"/a", "/b"}};
  prompt.folders = {"/data"};
  prompt.prints = {true};
  prompt.pdfPaths = {"/tmp/r.pdf"};
  QPrinter printer;
  EXPECT_EQ(prompt.OpenFiles(nullptr, "Add Files", "/start", "*"), (QStringList{"/a", "/b"}));
  EXPECT_EQ(prompt.ChooseFolder(nullptr, "Add Folder", "/start"), "/data");
  EXPECT_TRUE(prompt.ChoosePrinter(nullptr, printer));
  EXPECT_EQ(prompt.SavePdfPath(nullptr, "Save as PDF", "/tmp/x.pdf"), "/tmp/r.pdf");
  EXPECT_TRUE(prompt.OpenFiles(nullptr, "Add Files", "/start", "*").isEmpty());
  EXPECT_TRUE(prompt.ChooseFolder(nullptr, "Add Folder", "/start").isEmpty());
  EXPECT_FALSE(prompt.ChoosePrinter(nullptr, printer));
  // Seven entries: four answered calls and three cancelled ones, in call order, so entry 3 is the
  // SavePdfPath call and its start is the suggested file.
  ASSERT_EQ(prompt.dialogs.size(), 7u);
  EXPECT_EQ(prompt.dialogs[0].kind, "files");
  EXPECT_EQ(prompt.dialogs[0].start, "/start");
  EXPECT_EQ(prompt.dialogs[3].start, "/tmp/x.pdf");
}

// Without a named default, the first button of the set is recorded: Yes for YesNo, Ok for
// OkCancel; a named No overrides it.
TEST(ScriptedPromptTest, TheFirstButtonIsTheDefaultUnlessOneIsNamed) {
  ScriptedPrompt prompt;
  prompt.Ask(nullptr, "t", "x", PromptIcon::Question, PromptButtons::YesNo);
  prompt.Ask(nullptr, "t", "x", PromptIcon::Question, PromptButtons::OkCancel);
  prompt.Ask(nullptr, "t", "x", PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No);
  EXPECT_EQ(prompt.asked[0].defaultAnswer, PromptAnswer::Yes);
  EXPECT_EQ(prompt.asked[1].defaultAnswer, PromptAnswer::Ok);
  EXPECT_EQ(prompt.asked[2].defaultAnswer, PromptAnswer::No);
}

}  // namespace
}  // namespace corvane::testing

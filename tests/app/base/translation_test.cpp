// Corvane in German: every text the program marks for translation has a
// finished German translation, and with the German locale each window shows
// its texts in German.
#include "translation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTranslator>
#include <set>

#include "about_dialog.h"
#include "app_test_support.h"
#include "drive_wipe_dialog.h"
#include "folder_dialogs.h"
#include "free_space_run.h"
#include "job_dialogs.h"
#include "preferences_dialog.h"
#include "preview_window.h"
#include "quick_bin.h"
#include "report_window.h"
#include "save_dialog.h"
#include "space_status_window.h"
#include "startup_windows.h"
#include "status_window.h"

namespace corvane::testing {
namespace {

// The text of a run of C++ string literals, as the compiler joins them.
QString Unescape(const QString& literals) {
  // Captures each double-quoted literal's body, letting a backslash escape any character, quotes
  // included; bodies of adjacent literals are joined, so "a\"b" "c" gives a"bc.
  static const QRegularExpression kLiteral(R"re("((?:[^"\\]|\\.)*)")re");
  QString text;
  for (auto it = kLiteral.globalMatch(literals); it.hasNext();) {
    const QString body = it.next().captured(1);
    for (qsizetype i = 0; i < body.size(); ++i) {
      // A lone backslash at the end of a body is kept as it is.
      if (body[i] != '\\' || i + 1 >= body.size()) {
        text += body[i];
        continue;
      }
      const QChar c = body[++i];
      if (c == 'n') {
        text += '\n';
      } else if (c == 'r') {
        text += '\r';
      } else if (c == 't') {
        text += '\t';
      } else if (c == 'u') {
        text += QChar(body.mid(i + 1, 4).toUShort(nullptr, 16));
        i += 4;
      } else {
        text += c;
      }
    }
  }
  return text;
}

// Every text the sources mark: Tr("...") and QT_TRANSLATE_NOOP("Corvane", "...").
std::set<QString> MarkedTexts() {
  // Matches Tr( or QT_TRANSLATE_NOOP with the "Corvane" context, then one or more literals up to
  // the closing parenthesis; a call taking a variable, as Tr(name), does not match.
  static const QRegularExpression kMarked(
      R"re((?:\bTr\(|QT_TRANSLATE_NOOP\(\s*"Corvane",)\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\))re");
  std::set<QString> texts;
  for (const char* folder : {"/app", "/manager"}) {
    QDirIterator files(QString(CORVANE_SOURCE_DIR) + folder, {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      const QString source = QString::fromUtf8(file.readAll());
      for (auto it = kMarked.globalMatch(source); it.hasNext();) {
        // The set folds a text marked in several places into one entry.
        texts.insert(Unescape(it.next().captured(1)));
      }
    }
  }
  return texts;
}

// The German locale is made the default before the translations are installed, so every window
// built in a test uses them; the destructor puts back the C locale for the tests that follow.
class GermanTest : public ::testing::Test {
 protected:
  GermanTest() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    translations = InstallTranslations(QLocale());
  }
  ~GermanTest() override { QLocale::setDefault(QLocale::c()); }
  Translations translations;
};

TEST_F(GermanTest, EveryMarkedTextHasAGermanTranslation) {
  ASSERT_NE(translations.own, nullptr) << "no German translation built into the program";
  const std::set<QString> texts = MarkedTexts();
  // More than 200 texts shows the source folders were found; with none read, the check below would
  // pass on nothing.
  EXPECT_GT(texts.size(), 200u);  // the sources were found and read
  QStringList missing;
  for (const QString& text : texts) {
    // An empty result from translate counts as a missing translation.
    if (translations.own->translate(kTextContext, text.toUtf8().constData()).isEmpty()) {
      missing << text;
    }
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join("\n---\n").toStdString();
  // Filled-in parts survive translation.
  for (const QString& text : texts) {
    const QString german = Tr(text.toUtf8().constData());
    for (const char* mark : {"%1", "%2", "%3", "%4"}) {
      // A placeholder from %1 to %4 must appear in both the text and its German form, or in
      // neither.
      EXPECT_EQ(text.contains(mark), german.contains(mark)) << text.toStdString();
    }
  }
}

// Each window, made after the switch, speaks German.
TEST_F(GermanTest, EachWindowShowsItsTextsInGerman) {
  TempDir dir;
  MainWindowRig rig{dir};
  // With the first run marked done, Load shows no welcome window.
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  EXPECT_EQ(rig.window->bars().Tool("mnuFileNew")->text(), "&Neuer Löschauftrag");
  EXPECT_EQ(rig.window->bars().Tool("WipeNow")->text(), "Jetzt löschen");

  ScriptedPrompt prompt;
  // The window comes in as a temporary, so each dialog is built, read and destroyed within one
  // expectation.
  const auto title = [](QWidget&& window) { return window.windowTitle(); };
  EXPECT_EQ(title(WelcomeWindow(nullptr, rig.appFolder())), "Willkommen bei Corvane");
  EXPECT_EQ(title(NewJobDialog(nullptr)), "Neuer Auftrag");
  EXPECT_EQ(title(OpenJobDialog(nullptr, rig.state.app.JobsFolder(), {})), "Auftrag öffnen");
  EXPECT_EQ(title(SaveJobDialog(nullptr, rig.state.app.JobsFolder(), prompt)), "Auftrag speichern");
  EXPECT_EQ(title(AddFolderDialog(nullptr, prompt, Q(dir.path()), true)), "Ordner hinzufügen");
  EXPECT_EQ(title(PreferencesDialog(nullptr, rig.state.prefs.Settings, rig.state.app.AppFolder,
                                    prompt, *rig.window)),
            "Einstellungen");
  EXPECT_EQ(title(DriveWipeDialog(nullptr, {}, 3)), "Freien Speicher eines Laufwerks löschen");
  EXPECT_EQ(title(PreviewWindow(nullptr, prompt, {})), "Vorschau");
  EXPECT_EQ(title(AboutDialog(nullptr)), "Über Corvane");
  EXPECT_EQ(
      title(ReportWindow(nullptr, prompt, BuildReportDocument({}, 10, QImage()), rig.appFolder())),
      "Corvane-Bericht");
  // A run without a job name: stored as "Untitled Job", shown in German.
  EXPECT_EQ(BuildReportDocument({"Untitled Job", "T", {}, {}, {}}, 10, QImage()).title,
            "Corvane-Bericht - Unbenannter Löschauftrag");
  EXPECT_EQ(title(StatusWindow(
                nullptr, prompt, [] {}, false)),
            "Löschvorgang");
  EXPECT_EQ(title(SpaceStatusWindow(
                nullptr, prompt, [] {}, false)),
            "Freien Speicher eines Laufwerks löschen");
  // Triggering the menu action opens the QuickWipe window, which is closed again at the end.
  rig.window->bars().Tool("mnuFileQuickWipeBin")->trigger();
  ASSERT_NE(rig.bin->window(), nullptr);
  EXPECT_EQ(rig.bin->window()->windowTitle(), "QuickWipe-Ablage");
  auto* warning = rig.bin->window()->findChild<QLabel*>("Label1");
  ASSERT_NE(warning, nullptr);
  EXPECT_THAT(warning->text().toStdString(), ::testing::StartsWith("In die QuickWipe-Ablage"));
  rig.bin->window()->close();

  // Messages with names filled in, and numbers in the German way.
  EXPECT_THAT(FreeSpaceQuestion("/media/stick").toStdString(),
              ::testing::StartsWith("Dieser Vorgang löscht den freien Speicher auf Laufwerk "
                                    "/media/stick sicher."));
}

}  // namespace
}  // namespace corvane::testing

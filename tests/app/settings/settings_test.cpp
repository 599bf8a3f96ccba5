// The settings files byte for byte, their loading with defaults and recovery,
// and the autostart entry that says whether the Explorer Manager is registered.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include "app_test_support.h"
#include "autostart.h"
#include "data_files.h"
#include "desktop_entry.h"
#include "file_manager_entries.h"
#include "settings_store.h"

namespace corvane::testing {
namespace {

// A file that cannot be read gives "<missing>", which no expected content equals, so an absent
// file fails the comparison while an empty one still reads as empty.
QByteArray Bytes(const QString& path) {
  return ReadWholeFile(path).value_or("<missing>");
}

// The record a fresh folder gets: four bytes given in hex, a 150-byte text field of spaces,
// another of NULs, then nine 2-byte little-endian values, 4 + 150 + 150 + 18 = 322 bytes in all.
QByteArray ExpectedFreshRecord(int16_t manager) {
  QByteArray expected;
  expected += QByteArray::fromHex("03000000");
  expected += QByteArray(150, ' ');
  expected += QByteArray(150, '\0');
  // Only the seventh value depends on the argument: 1 where the manager is registered, 0
  // otherwise.
  for (int16_t v : {0, 0, 1, 8, 0, 0, static_cast<int>(manager), 1, 1}) {
    char le[2];
    qToLittleEndian<int16_t>(v, le);
    expected.append(le, 2);
  }
  return expected;
}

TEST(SettingsFilesTest, FreshFolderGetsTheDefaultFilesByteForByte) {
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    TempDir dir;
    const QString app = Q(dir.path()) + "/";
    const LoadedSettings loaded = LoadSettings(app, registered);

    // The two runs differ only in that seventh value; Settings2.dat starts as eight zero bytes.
    EXPECT_EQ(Bytes(app + "Settings.dat"), ExpectedFreshRecord(registered ? 1 : 0));
    EXPECT_EQ(Bytes(app + "Settings2.dat"), QByteArray(8, '\0'));
    EXPECT_TRUE(loaded.rect.allZero());  // opens maximized
    EXPECT_TRUE(loaded.showWelcome);
    EXPECT_EQ(loaded.record.WipePasses, 3);
  }
}

TEST(SettingsFilesTest, RecordRoundTripsAndTheRegistryWins) {
  TempDir dir;
  const QString app = Q(dir.path()) + "/";
  SettingsRecord record;
  record.WipePasses = 7;
  record.LastFolder = SettingsRecord::FieldText("/home/me/docs");
  record.ShowGridLines = 1;
  record.ReportFontSize = 12;
  record.LoadManagerAtStartup = 1;
  ASSERT_TRUE(SaveSettingsRecord(app, record));
  WindowRect rect;
  rect.values = {9000, 6000, -120, 300};
  ASSERT_TRUE(SaveWindowRect(app, rect));
  // Creates an empty sfrun.dat; with it present the load reports no welcome.
  QFile(app + "sfrun.dat").open(QIODevice::WriteOnly);

  // The registration passed in decides LoadManagerAtStartup, whatever the saved record holds.
  const LoadedSettings loaded = LoadSettings(app, /*managerRegistered=*/false);
  EXPECT_EQ(loaded.record.WipePasses, 7);
  EXPECT_EQ(SettingsRecord::FieldValue(loaded.record.LastFolder), "/home/me/docs");
  EXPECT_EQ(loaded.record.ShowGridLines, 1);
  EXPECT_EQ(loaded.record.ReportFontSize, 12);
  EXPECT_EQ(loaded.record.LoadManagerAtStartup, 0);  // no autostart entry
  EXPECT_EQ(loaded.rect.values, rect.values);
  EXPECT_FALSE(loaded.showWelcome);
}

TEST(SettingsFilesTest, DamagedRecordFallsBackToTheDefaults) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  SettingsRecord endless;
  endless.WipePasses = -1;
  SettingsRecord empty;
  empty.WipePasses = 0;
  SettingsRecord huge;
  huge.WipePasses = 100000;
  // Each case is a record the loader must refuse, too short or with -1, 0 or 100000 passes; each
  // is replaced on disk by the fresh default record.
  const Case cases[] = {{"too short", QByteArray(100, 'x')},
                        {"negative passes", endless.Serialize()},
                        {"no passes", empty.Serialize()},
                        {"huge passes", huge.Serialize()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const QString app = Q(dir.path()) + "/";
    ASSERT_TRUE(WriteWholeFile(app + "Settings.dat", c.bytes));
    const LoadedSettings loaded = LoadSettings(app, false);
    EXPECT_EQ(loaded.record.WipePasses, 3);
    EXPECT_EQ(Bytes(app + "Settings.dat"), ExpectedFreshRecord(0));
    EXPECT_EQ(Bytes(app + "Settings2.dat"), QByteArray(8, '\0'));
    EXPECT_FALSE(loaded.showWelcome);  // the recovery leaves the welcome off
  }
}

TEST(SettingsFilesTest, UnusualButHarmlessValuesAreKept) {
  TempDir dir;
  const QString app = Q(dir.path()) + "/";
  SettingsRecord record;
  // Four passes and type size 9 are not among the dialog's choices, yet loading keeps them as
  // stored.
  record.WipePasses = 4;
  record.ReportFontSize = 9;
  ASSERT_TRUE(SaveSettingsRecord(app, record));
  const LoadedSettings loaded = LoadSettings(app, false);
  EXPECT_EQ(loaded.record.WipePasses, 4);
  EXPECT_EQ(loaded.record.ReportFontSize, 9);
  // A missing Settings2.dat is made empty and reads as zeros.
  EXPECT_EQ(Bytes(app + "Settings2.dat"), QByteArray());
  EXPECT_TRUE(loaded.rect.allZero());

  // A report type size beyond what the Preferences offer is brought within it.
  const std::pair<int16_t, int16_t> sizes[] = {{400, 12}, {13, 12}, {7, 8}, {0, 8}, {-5, 8}};
  // Type sizes are held to 8 through 12: 400 and 13 become 12, while 7, 0 and -5 become 8.
  for (const auto& [stored, used] : sizes) {
    record.ReportFontSize = stored;
    ASSERT_TRUE(SaveSettingsRecord(app, record));
    EXPECT_EQ(LoadSettings(app, false).record.ReportFontSize, used) << stored;
  }
}

TEST(SettingsFilesTest, UnwritableFolderKeepsTheDefaultsInMemory) {
  TempDir dir;
  purgewell::testing::WriteFile(dir / "file", "x");
  const QString app = Q(dir.path()) + "/file/app/";  // below a file: nothing can be written
  // With the manager reported registered, the in-memory defaults carry LoadManagerAtStartup 1
  // though nothing reaches disk, and a later save reports failure.
  const LoadedSettings loaded = LoadSettings(app, true);
  EXPECT_EQ(loaded.record.WipePasses, 3);
  EXPECT_EQ(loaded.record.LoadManagerAtStartup, 1);
  EXPECT_FALSE(SaveSettingsRecord(app, loaded.record));
}

TEST(SettingsFilesTest, TextFieldsArePaddedAndCutWithoutSplittingACharacter) {
  // Short text is padded with spaces to the 150-byte field: 3 bytes plus 147 spaces.
  EXPECT_EQ(SettingsRecord::FieldText("abc"), "abc" + QByteArray(147, ' '));
  const QString long_name = QString(149, 'a') + QString::fromUtf8("\xc3\xa9");  // 151 bytes
  const QByteArray field = SettingsRecord::FieldText(long_name);
  // Cutting at 150 would split the two-byte é, so it is dropped whole and one space pads the field
  // back to 150.
  EXPECT_EQ(field.size(), 150);
  EXPECT_EQ(field, QByteArray(149, 'a') + ' ');
  // A field of all NULs or all spaces reads as empty, so a fresh field and a padded empty one both
  // give "".
  EXPECT_EQ(SettingsRecord::FieldValue(QByteArray(150, '\0')), "");
  EXPECT_EQ(SettingsRecord::FieldValue(QByteArray(150, ' ')), "");
}

TEST(AppFolderTest, ProgramFolderWhenWritableElseTheDataFolder) {
  TempDir dir;
  // A trailing space on the program folder is dropped and a slash added; a folder already ending
  // in a slash keeps one, and the data folder goes unused while the program folder is writable.
  EXPECT_EQ(ComputeAppFolder(Q(dir.path()) + " ", Q(dir.path()) + "/data"), Q(dir.path()) + "/");
  EXPECT_EQ(ComputeAppFolder(Q(dir.path()) + "/", "/x"), Q(dir.path()) + "/");
  purgewell::testing::WriteFile(dir / "file", "x");
  // A program folder below a plain file cannot be written, so a Corvane subfolder of the data
  // folder is used and made on the spot.
  const QString fallback = ComputeAppFolder(Q(dir.path()) + "/file/bin", Q(dir.path()) + "/data");
  EXPECT_EQ(fallback, Q(dir.path()) + "/data/Corvane/");
  EXPECT_TRUE(QDir(fallback).exists());
}

TEST(AutostartTest, EntryNamesTheManagerAndComesAndGoes) {
  TempDir dir;
  RunEntry entry{Q(dir.path()) + "/config"};
  // With no entry the registry string reads empty, and removing is a no-op.
  EXPECT_EQ(ReadRegistryString(entry), "");
  RemoveManagerFromStartup(entry);  // nothing there: no error

  AddManagerToStartup(entry, "/opt/Corvane Files/");
  EXPECT_EQ(ReadRegistryString(entry), "/opt/Corvane Files/CVExMan");
  EXPECT_TRUE(ManagerRegistered(ReadRegistryString(entry)));
  const QByteArray content = Bytes(entry.path());
  // Exec quotes the path, since a space would split it into arguments, while TryExec holds it
  // bare.
  EXPECT_TRUE(content.contains("\nExec=\"/opt/Corvane Files/CVExMan\""));
  EXPECT_TRUE(content.contains("\nTryExec=/opt/Corvane Files/CVExMan\n"));
  EXPECT_TRUE(entry.path().endsWith("/autostart/Corvane Explorer Manager.desktop"));

  RemoveManagerFromStartup(entry);
  EXPECT_FALSE(QFile::exists(entry.path()));
}

// A program folder holding any character the desktop-entry rules treat
// specially: the entries it is written into read back as that exact path, and
// desktop-file-validate finds nothing wrong with their Exec lines.
TEST(AutostartTest, ExecLinesHoldAnyProgramFolder) {
  // Without desktop-file-validate only the round trips are checked.
  const bool validate = !QStandardPaths::findExecutable("desktop-file-validate").isEmpty();
  if (!validate) std::printf("desktop-file-validate is not installed: not run\n");
  const QString specials[] = {"plain",     "with space", "per%cent",    "100%%",    "dollar$HOME",
                              "quote\"d",  "back`tick",  "back\\slash", "it's",     "semi;colon",
                              "tab\there", "new\nline",  "star*",       "caf\u00e9"};
  for (const QString& special : specials) {
    SCOPED_TRACE(special.toStdString());
    TempDir dir;
    const QString folder = "/opt/" + special + "/";
    RunEntry entry{Q(dir.path()) + "/config"};
    AddManagerToStartup(entry, folder);
    EXPECT_EQ(ReadRegistryString(entry), folder + "CVExMan");
    // Quoting a path as an Exec argument and reading the first argument back, with a %F field code
    // after it, must give the exact path.
    EXPECT_EQ(FirstDesktopExecArgument(DesktopExecArgument(folder + "corvane") + " %F"),
              folder + "corvane");
    if (!validate) continue;
    ASSERT_TRUE(WriteFileManagerEntries(Q(dir / "data"), folder + "corvane"));
    // Both the autostart entry and the first file manager entry go through the validator.
    for (const QString& file : {entry.path(), FileManagerEntryPaths(Q(dir / "data"))[0]}) {
      QProcess tool;
      tool.start("desktop-file-validate", {file});
      ASSERT_TRUE(tool.waitForFinished(30000));
      // Only what concerns the Exec line: a service menu's KDE keys are not the validator's.
      const QString said =
          QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
      for (const QString& line : said.split('\n', Qt::SkipEmptyParts)) {
        EXPECT_FALSE(line.contains("\"Exec\"") || line.contains("\"TryExec\""))
            << line.toStdString();
      }
    }
  }
}

TEST(AutostartTest, RegistrationLooksForTheManagerInAnyCase) {
  // A lower-case name in another folder and a trailing --tray option both count as the manager; an
  // empty string never does.
  EXPECT_TRUE(ManagerRegistered("/elsewhere/cvexman"));
  EXPECT_TRUE(ManagerRegistered("/opt/CVExMan --tray"));
  EXPECT_FALSE(ManagerRegistered("/opt/corvane"));
  EXPECT_FALSE(ManagerRegistered(""));
}

}  // namespace
}  // namespace corvane::testing

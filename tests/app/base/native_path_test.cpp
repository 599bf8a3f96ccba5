// Paths as bytes: every name converts to a QString and back unchanged, only
// what is drawn shows a replacement character, relative paths are made
// absolute without touching links, and the program's own command line.
#include "native_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>

#include "app_test_support.h"
#include "command_line.h"

namespace corvane::testing {
namespace {

using purgewell::testing::WriteFile;

TEST(NativePathTest, EveryByteStringRoundTrips) {
  // Every single byte and every pair of bytes, then sequences that are close
  // to UTF-8 but not it.
  for (int a = 1; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      QByteArray bytes;
      bytes += static_cast<char>(a);
      if (b != 0) bytes += static_cast<char>(b);
      ASSERT_EQ(PathBytes(PathFromBytes(bytes)), bytes) << a << " " << b;
    }
  }
  for (const char* odd :
       {"\xed\xa0\x80", "\xed\xb2\x80", "\xc0\xaf", "\xe0\x80\xaf", "\xf4\x90\x80\x80",
        "\xf0\x9f\x98", "\xe2\x82", "caf\xc3\xa9", "\xf0\x9f\x98\x80",
        "a\xff"
        "b\xfe",
        "\xef\xbf\xbd"}) {
    const QByteArray bytes(odd);
    EXPECT_EQ(PathBytes(PathFromBytes(bytes)), bytes) << bytes.toHex().toStdString();
  }
}

TEST(NativePathTest, ValidTextIsTextAndOnlyTheScreenSeesReplacements) {
  struct Case {
    QByteArray bytes;
    QString text;     // the path as the program holds it
    QString display;  // as it is drawn
  };
  const Case cases[] = {
      {"/home/a b/caf\xc3\xa9.txt", QString::fromUtf8("/home/a b/caf\u00e9.txt"),
       QString::fromUtf8("/home/a b/caf\u00e9.txt")},
      {"/x/\xf0\x9f\x98\x80", QString::fromUtf8("/x/\xf0\x9f\x98\x80"),
       QString::fromUtf8("/x/\xf0\x9f\x98\x80")},
      {"bad\xffname", QString("bad") + QChar(0xDCFF) + "name",
       QString("bad") + QChar(0xFFFD) + "name"},
      // An encoded surrogate is no UTF-8: three bytes, three escapes.
      {"\xed\xb3\xbf", QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCBF),
       QString(3, QChar(0xFFFD))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    EXPECT_EQ(PathFromBytes(c.bytes), c.text);
    EXPECT_EQ(DisplayPath(PathFromBytes(c.bytes)), c.display);
  }
  // Qt's own conversion is exactly what must not touch a path.
  EXPECT_NE(PathFromBytes(QByteArray("bad\xffname")).toUtf8(), QByteArray("bad\xffname"));
}

TEST(NativePathTest, AbsoluteWithoutResolvingLinks) {
  struct Case {
    QString path, base, absolute;
  };
  const Case cases[] = {
      {"file3.txt", "/home/u/docs", "/home/u/docs/file3.txt"},
      {"./a//b/", "/w", "/w/a/b"},
      {"../x", "/w/sub", "/w/x"},
      {"../../../x", "/w", "/x"},
      {"/abs/./p", "/ignored", "/abs/p"},
      {"-r", "/w", "/w/-r"},
      {"", "/w", ""},
      {QString("n") + QChar(0xDCFF), "/w", QString("/w/n") + QChar(0xDCFF)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AbsolutePath(c.path, c.base), c.absolute) << c.path.toStdString();
  }
}

TEST(NativePathTest, CurrentFolderKeepsItsBytes) {
  TempDir dir;
  const std::string odd = dir / "d\xff";
  ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
  const QString before = CurrentFolder();
  ASSERT_EQ(::chdir(odd.c_str()), 0);
  const QString here = CurrentFolder();
  ASSERT_EQ(::chdir(PathBytes(before).constData()), 0);
  EXPECT_EQ(PathBytes(here), QByteArray::fromStdString(odd));
}

// The dialogs show names as Qt decodes them; the chosen entry is found again.
TEST(NativePathTest, LossyDialogResultsFindTheirFileAgain) {
  TempDir dir;
  WriteFile(dir / "bad\xffname.txt", "x");
  ASSERT_EQ(::mkdir((dir / "sub\xfe").c_str(), 0700), 0);
  WriteFile(dir / "sub\xfe/in\xff.txt", "x");
  WriteFile(dir / "twin\xfe", "x");
  WriteFile(dir / "twin\xfd", "x");
  const QString base = Q(dir.path());
  const QString lossy_file = QString::fromUtf8(QByteArray::fromStdString(dir / "bad\xffname.txt"));
  const QString lossy_nested =
      QString::fromUtf8(QByteArray::fromStdString(dir / "sub\xfe/in\xff.txt"));
  const QString lossy_twin = QString::fromUtf8(QByteArray::fromStdString(dir / "twin\xfe"));
  EXPECT_EQ(PathBytes(RecoverLossyPath(lossy_file)),
            QByteArray::fromStdString(dir / "bad\xffname.txt"));
  EXPECT_EQ(PathBytes(RecoverLossyPath(lossy_nested)),
            QByteArray::fromStdString(dir / "sub\xfe/in\xff.txt"));
  // Two names decode alike: no guess.
  EXPECT_EQ(RecoverLossyPath(lossy_twin), lossy_twin);
  EXPECT_EQ(RecoverLossyPath(base + "/plain"), base + "/plain");
}

// The program's own command line: as a table of argument lists, the bytes
// given and what becomes of them.
TEST(CommandLineTest, OptionsAndPaths) {
  TempDir dir;
  WriteFile(dir / "-r", "a file named like an option");
  const QString here = Q(dir.path());
  const QString before = CurrentFolder();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  struct Case {
    std::vector<const char*> argv;
    CommandLine::Action action;
    QStringList paths;
    QString refused;
  };
  const QString bad = here + "/bad" + QChar(0xDCFF) + ".txt";
  const Case cases[] = {
      {{}, CommandLine::Action::Run, {}, {}},
      {{"file3.txt", "sub/../x"}, CommandLine::Action::Run, {here + "/file3.txt", here + "/x"}, {}},
      {{"bad\xff.txt"}, CommandLine::Action::Run, {bad}, {}},
      {{"--help", "a"}, CommandLine::Action::Help, {}, {}},
      {{"--version"}, CommandLine::Action::Version, {}, {}},
      {{"a", "--bogus"}, CommandLine::Action::Refused, {}, "--bogus"},
      {{"-x"}, CommandLine::Action::Refused, {}, "-x"},
      {{"-r"}, CommandLine::Action::Run, {here + "/-r"}, {}},  // it exists: a path
      {{"--", "--help", "-x"}, CommandLine::Action::Run, {here + "/--help", here + "/-x"}, {}},
      {{"", "/abs"}, CommandLine::Action::Run, {"/abs"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"corvane"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    const CommandLine line =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), CurrentFolder());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.paths, c.paths);
    EXPECT_EQ(line.refused, c.refused);
  }
  ASSERT_EQ(::chdir(PathBytes(before).constData()), 0);
}

// The real program: its options need no display and open no window; a
// mistyped option is refused before anything starts.
TEST(CommandLineTest, TheProgramAnswersItsOptionsWithoutAWindow) {
  QProcessEnvironment environment = ProgramEnvironment();
  environment.insert("QT_QPA_PLATFORM", "no-such-platform");  // any window would fail
  const ProgramRun help = RunProgram(CORVANE_PROGRAM, {"--help"}, environment);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, QString(kUsage));
  const ProgramRun refused = RunProgram(CORVANE_PROGRAM, {"--bogus"}, environment);
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.out.isEmpty());
  EXPECT_THAT(refused.err.toStdString(), ::testing::HasSubstr("unknown option: --bogus"));
  EXPECT_THAT(refused.err.toStdString(), ::testing::HasSubstr("Usage: corvane"));
}

}  // namespace
}  // namespace corvane::testing

// The command line's trace lines and progress arithmetic.
#include "trace.h"

#include <gtest/gtest.h>

#include "purgewell/typelib.h"

namespace purgewell::cli {
namespace {

TEST(TraceLineTest, EventsAreNamedAndKeyedAsTheInterfaceNamesThem) {
  struct Case {
    int32_t id;
    std::vector<Variant> args;
    std::string line;
  };
  const Case cases[] = {
      {EVENTID_ONFILEDELETEPROGRESS,
       {Variant::Long(1), Variant::Long(0), Variant::Long(3), Variant::Text("/tmp/x/a")},
       R"({"event":"OnFileDeleteProgress","lBytesProcessed":1,"lTotalFileSize":0,)"
       R"("lCurrentPassNumber":3,"sFileName":"/tmp/x/a"})"},
      {EVENTID_ONERROR,
       {Variant::Long(2), Variant::Text("No such file or directory")},
       R"({"event":"OnError","lErrorCode":2,"sErrorDescription":"No such file or directory"})"},
      {EVENTID_ONFILEDELETED,
       {Variant::Text("/a")},
       R"({"event":"OnFileDeleted","sFileName":"/a"})"},
      {EVENTID_ONDIRECTORYDELETED,
       {Variant::Text("/d")},
       R"({"event":"OnDirectoryDeleted","sDirectoryName":"/d"})"},
      {EVENTID_ONFREESPACEWIPEPROGRESS,
       {Variant::Text("/mnt"), Variant::Long(5), Variant::Long(10), Variant::Long(200)},
       R"({"event":"OnFreeSpaceWipeProgress","sDrive":"/mnt","lPercentage":5,)"
       R"("lKBCleared":10,"lTotalFreeSpaceKB":200})"},
  };
  for (const Case& c : cases) EXPECT_EQ(TraceLine(c.id, c.args), c.line);
}

TEST(TraceLineTest, NamesAreEscapedForJson) {
  EXPECT_EQ(JsonString("a\"b\\c\nd\te\x01"), R"("a\"b\\c\nd\te\u0001")");
  EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
}

// Names in messages, as coreutils quotes them: no name can forge a line or
// move the cursor, and UTF-8 text stays readable.
TEST(QuotedTest, NamesInMessages) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain/path-1.txt", "plain/path-1.txt"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"a\nfake: done", "'a'$'\\012''fake: done'"},
      {"\033[2J", "''$'\\033''[2J'"},
      {"caf\xc3\xa9", "'caf\xc3\xa9'"},
      {"bad\xff", "'bad'$'\\377'''"},
      {"", "''"},
      // C1 controls (CSI as a character and as a raw byte), DEL, and characters
      // that reorder the line (a right-to-left override) are escaped too.
      {"a\xc2\x9b"
       "2J",
       "'a'$'\\302'''$'\\233''2J'"},
      {"a\x9b"
       "2J",
       "'a'$'\\233''2J'"},
      {"a\x7f", "'a'$'\\177'''"},
      {"exe.\xe2\x80\xaetxt", "'exe.'$'\\342'''$'\\200'''$'\\256''txt'"},
  };
  for (const auto& [name, quoted] : cases) EXPECT_EQ(Quoted(name), quoted) << name;
  const std::pair<std::string, std::string> texts[] = {
      {"x\ny\033z", "x\\012y\\033z"},
      {"caf\xc3\xa9: gone", "caf\xc3\xa9: gone"},
      {"csi\xc2\x9b"
       "1m and \x9b"
       "1m",
       "csi\\302\\233"
       "1m and \\233"
       "1m"},
      {"\xe2\x81\xa6isolate", "\\342\\201\\246isolate"},
  };
  for (const auto& [text, printable] : texts) EXPECT_EQ(Printable(text), printable) << text;
}

TEST(Unwrap32Test, WidensCountsPastFourGibibytes) {
  const uint64_t four_gib = uint64_t{1} << 32;
  EXPECT_EQ(Unwrap32(0, 100), 100u);
  EXPECT_EQ(Unwrap32(four_gib - 10, 5), four_gib + 5);
  EXPECT_EQ(Unwrap32(four_gib + 5, 65536 + 5), four_gib + 65536 + 5);
  EXPECT_EQ(Unwrap32(four_gib + 65536, 65536), four_gib + 65536);  // repeated report
}

}  // namespace
}  // namespace purgewell::cli

namespace purgewell::cli {
namespace {

std::string Contents(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string out;
  char buffer[1024];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  return out;
}

TEST(ConsoleEventsTest, ProgressArrivingAfterItsFileEndedIsNotShown) {
  FILE* progress = std::tmpfile();
  FILE* errors = std::tmpfile();
  ConsoleEvents console(nullptr, progress, errors);
  console.BeginFile("/x/a", 11);
  auto step = [&](int done, int total) {
    console.Invoke(EVENTID_ONFILEDELETEPROGRESS, {Variant::Long(done), Variant::Long(total),
                                                  Variant::Long(3), Variant::Text("/x/a")});
  };
  step(5, 10);
  console.Invoke(EVENTID_ONFILEDELETED, {Variant::Text("/x/a")});
  console.OnFileOutcome({"/x/a", FileOutcome::Fate::Destroyed, 0, {}, 11});
  step(10, 10);  // queued before the end, delivered after it
  console.Invoke(EVENTID_ONERROR, {Variant::Long(2), Variant::Text("No such file or directory")});

  EXPECT_EQ(Contents(progress), "\r/x/a  5 of 10 bytes  50%  (pass 3)\033[K\ndone: /x/a\n");
  EXPECT_EQ(Contents(errors), "purgewell: /x/a: No such file or directory (error 2)\n");
  EXPECT_EQ(console.tally().files, 1u);
  EXPECT_EQ(console.tally().bytes, 11u);
  std::fclose(progress);
  std::fclose(errors);
}

// The summary and -v come from each file's outcome: only a destroyed file
// counts, with its own length; a kept one says "failed" and is listed when
// it was partly written, whatever errors came between.
TEST(ConsoleEventsTest, CountsAndLinesComeFromEachFilesOutcome) {
  using Fate = FileOutcome::Fate;
  FILE* progress = std::tmpfile();
  ConsoleEvents console(nullptr, progress, nullptr);
  console.OnFileOutcome({"/t/a", Fate::Destroyed, 0, {}, 100});
  console.OnFileOutcome({"/t/b", Fate::KeptWhole, EMLINK, "other names", 7});
  console.OnFileOutcome({"/t/c", Fate::KeptPartly, ECANCELED, "cancelled", 50});
  console.OnFileOutcome({"/t/d", Fate::Deleted, EOPNOTSUPP, "copy on write", 9});
  console.OnFileOutcome({"/t/e", Fate::Destroyed, 0, {}, 0});
  EXPECT_EQ(console.tally().files, 2u);
  EXPECT_EQ(console.tally().bytes, 100u);
  EXPECT_EQ(console.Kept(), std::vector<std::string>{"/t/c"});
  EXPECT_EQ(Contents(progress),
            "done: /t/a\nfailed: /t/b\nfailed: /t/c\nfailed: /t/d\ndone: /t/e\n");
  std::fclose(progress);
}

}  // namespace
}  // namespace purgewell::cli

namespace purgewell::cli {
namespace {

TEST(JsonStringTest, BytesThatAreNoUtf8AreEscapedLosslessly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},             // UTF-8 stays as it is
      {"bad\xff", "\"bad\\udcff\""},                  // a stray byte
      {"\xc3", "\"\\udcc3\""},                        // a sequence cut short
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},  // an encoded surrogate is no UTF-8
      {"\xc0\xaf", "\"\\udcc0\\udcaf\""},             // an overlong form
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace purgewell::cli

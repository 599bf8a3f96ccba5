// The job file format, byte for byte, and how values are read back.
#include "job_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// A file row. Its size text and last two fields never reach the file: only the path is written, as
// SevenLineExample shows.
JobItem File(const QString& path) {
  return {path, "1 Bytes", "", "", 2, false};
}
JobItem Folder(const QString& path, const QString& mask, const QString& sub) {
  return {path, "N/A", mask, sub, 1, false};
}

// The layout is the last run, then "[FOLDERS]", then each folder as three lines (path, mask, sub
// folders), then "[FILES]", then each file path. Every value is quoted and ends in CRLF, which
// gives 1+1+3+1+1 = 7 lines here.
TEST(JobFileTest, SevenLineExample) {
  const QByteArray bytes = SerializeJob("N/A", {Folder("/data/P", "*.doc", "Yes"), File("/f/F")});
  EXPECT_EQ(bytes,
            "\"N/A\"\r\n\"[FOLDERS]\"\r\n\"/data/P\"\r\n\"*.doc\"\r\n\"Yes\"\r\n\"[FILES]\"\r\n"
            "\"/f/F\"\r\n");
}

TEST(JobFileTest, EmptyJobIsThreeLines) {
  EXPECT_EQ(SerializeJob("12/11/2026 10:00:00", {}),
            "\"12/11/2026 10:00:00\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n");
  const auto read = ParseJob(SerializeJob("12/11/2026 10:00:00", {}));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lastRun, "12/11/2026 10:00:00");
  EXPECT_TRUE(read->entries.empty());
}

// Folders are written first whatever the input order; the files keep their own order, so /A comes
// before /C.
TEST(JobFileTest, FolderItemsAreWrittenBeforeFileItems) {
  const auto read =
      ParseJob(SerializeJob("N/A", {File("/A"), Folder("/B", "*.*", "No"), File("/C")}));
  ASSERT_TRUE(read);
  std::vector<QString> order;
  for (const JobFileEntry& e : read->entries) order.push_back(e.path);
  EXPECT_THAT(order, ::testing::ElementsAre("/B", "/A", "/C"));
  EXPECT_TRUE(read->entries[0].folder);
  EXPECT_EQ(read->entries[0].mask, "*.*");
  EXPECT_EQ(read->entries[0].subFolders, "No");
}

// Reading is lenient: unquoted values end at the first comma, a wrong second line simply means no
// folders are read, bare LF works as a line end, and a missing "[FILES]" header is accepted.
TEST(JobFileTest, ReadingRules) {
  struct Case {
    const char* what;
    QByteArray bytes;
    std::vector<QString> paths;
  };
  const Case cases[] = {
      {"unquoted values up to the first comma",
       "N/A\r\n[FOLDERS]\r\n/dir,ignored\r\n*.txt\r\nYes\r\n[FILES]\r\n/a,b\r\n",
       {"/dir", "/a"}},
      {"a second line that is not the folder header",
       "\"N/A\"\r\n\"whatever\"\r\n\"[FILES]\"\r\n\"/x\"\r\n",
       {"/x"}},
      {"LF line ends", "\"N/A\"\n\"[FOLDERS]\"\n\"[FILES]\"\n\"/y\"\n", {"/y"}},
      {"no files header at all",
       "\"N/A\"\r\n\"[FOLDERS]\"\r\n\"/d\"\r\n\"*.*\"\r\n\"No\"\r\n",
       {"/d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = ParseJob(c.bytes);
    ASSERT_TRUE(read);
    std::vector<QString> paths;
    for (const JobFileEntry& e : read->entries) paths.push_back(e.path);
    EXPECT_EQ(paths, c.paths);
  }
}

// The three inputs are empty content, only the last-run line, and a folder missing its sub-folder
// line.
TEST(JobFileTest, ContentThatEndsWhereAValueIsDueIsAnError) {
  EXPECT_FALSE(ParseJob(""));
  EXPECT_FALSE(ParseJob("\"N/A\"\r\n"));  // only the first line
  EXPECT_FALSE(ParseJob("\"N/A\"\r\n\"[FOLDERS]\"\r\n\"/d\"\r\n\"*.*\"\r\n"));  // flag missing
}

// Resolved against whatever folder the program runs in, a relative line would
// name a file the user never listed: such a file is damaged.
TEST(JobFileTest, ARelativePathMakesTheFileDamaged) {
  // The first has a relative file path, the second a relative folder path, and the third an empty
  // file line. Each makes the whole file damaged.
  for (const QByteArray& bytes :
       {QByteArray("\"N/A\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"file3.txt\"\r\n"),
        QByteArray("\"N/A\"\r\n\"[FOLDERS]\"\r\n\"docs\"\r\n\"*.*\"\r\n\"Yes\"\r\n"),
        QByteArray("\"N/A\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"/ok\"\r\n\"\"\r\n")}) {
    EXPECT_FALSE(ParseJob(bytes)) << bytes.toStdString();
  }
  // Names that are not UTF-8 are read back byte for byte.
  const auto read = ParseJob("\"N/A\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"/a\xff\"\r\n");
  ASSERT_TRUE(read);
  // A byte that is not valid UTF-8 is written back exactly as it was read.
  EXPECT_EQ(SerializeJob("N/A", {File(read->entries[0].path)}),
            "\"N/A\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"/a\xff\"\r\n");
}

// The sub-folder value is compared case-sensitively: "No" makes a folder, "yes" does not.
TEST(JobFileTest, SubFolderValueOtherThanYesOrNoMakesAFileItem) {
  JobItem odd = Folder("/d", "*.*", "yes");
  EXPECT_FALSE(odd.isFolder());
  EXPECT_TRUE(Folder("/d", "*.*", "No").isFolder());
}

// Values are quoted and end at a line break, so a quote, CR or LF in a path could not be read
// back. Spaces are fine.
TEST(JobFileTest, PathsWithQuotesOrLineBreaksCannotBeKept) {
  EXPECT_TRUE(JobFileCanHold("/home/me/a file.txt"));
  EXPECT_FALSE(JobFileCanHold("/home/me/say \"hi\".txt"));
  EXPECT_FALSE(JobFileCanHold("/home/me/two\nlines"));
  EXPECT_FALSE(JobFileCanHold("/home/me/cr\rname"));
}

}  // namespace
}  // namespace corvane

/*
 * Walks each job row with the control's Preview, which changes nothing, and gathers what a Wipe
 * Now run would do. The gathered result is then formatted as totals and as a saved listing.
 * PreviewJob snapshots the rows and picks the same operation WipeRows calls: a single file, a
 * whole tree or a pattern. It counts each reported entry by fate and keeps the entries in order.
 * PreviewTotals, PreviewListing and WipeQuestionTotals only read the JobPreview it returns.
 */
#include "job_preview.h"

#include <QStringList>

#include "native_path.h"
#include "purgewell/preview.h"
#include "translation.h"

namespace corvane {
namespace {

// Any fate besides the three removals maps to Keep; Leave never gets here, since visit drops it
// first.
PreviewFate FateOf(purgewell::Fate fate) {
  switch (fate) {
    case purgewell::Fate::Destroy:
      return PreviewFate::Destroy;
    case purgewell::Fate::RemoveEntry:
      return PreviewFate::RemoveEntry;
    case purgewell::Fate::RemoveFolder:
      return PreviewFate::RemoveFolder;
    default:
      return PreviewFate::Keep;
  }
}

QString Count(int64_t n, const QLocale& locale) {
  QLocale grouped = locale;  // "1,234" even where the locale leaves groups out
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(static_cast<qlonglong>(n));
}

// "1 file", "2 files": the words translated as the count needs them.
QString Plural(int64_t n, const char* one, const char* many, const QLocale& locale) {
  // The count and word are joined through a translatable pattern, so a language can reorder them;
  // only n == 1 takes the singular, so 0 reads "0 files".
  return Tr("%1 %2").arg(Count(n, locale), Tr(n == 1 ? one : many));
}

}  // namespace

JobPreview PreviewJob(const JobRowsView& rows, const std::function<void()>& tick) {
  JobPreview preview;
  int seen = 0;
  const auto visit = [&](const purgewell::Planned& planned) {
    if (planned.fate == purgewell::Fate::Leave) return;  // not asked for
    PreviewEntry entry{FateOf(planned.fate), PathFromBytes(planned.path),
                       static_cast<int64_t>(planned.size), QString::fromStdString(planned.why)};
    switch (entry.fate) {
      case PreviewFate::Destroy:
        ++preview.files;
        preview.bytes += entry.size;
        break;
      case PreviewFate::RemoveEntry:
        ++preview.others;
        break;
      case PreviewFate::RemoveFolder:
        ++preview.folders;
        break;
      case PreviewFate::Keep:
        ++preview.kept;
        break;
    }
    preview.entries.append(std::move(entry));
    // seen counts entries across all rows, so tick fires at the 256th, 512th... entry overall,
    // plus once after each row.
    if (tick && ++seen % 256 == 0) tick();
  };
  // The rows as they are now: the ticks let the window answer meanwhile.
  QList<JobRowView> taken;
  for (int i = 0; i < rows.RowCount(); ++i) taken << rows.Row(i);
  for (const JobRowView& row : taken) {
    purgewell::PreviewOptions options;
    options.force = true;  // the run has the control make read-only files writable
    if (!row.isFolder()) {
      options.operation = purgewell::Operation::File;
    } else if (row.mask == "*.*" && row.subFolders == "Yes") {
      options.operation = purgewell::Operation::Tree;
    } else {
      options.operation = purgewell::Operation::Pattern;
      options.pattern = PathStdString(row.mask);
      options.subfolders = row.subFolders == "Yes";
    }
    (void)purgewell::Preview(PathStdString(row.path), options, visit);
    if (tick) tick();
  }
  return preview;
}

QString PreviewTotals(const JobPreview& preview, const QLocale& locale) {
  QString text =
      Tr("%1 (%2) will be destroyed")
          .arg(Plural(preview.files, QT_TRANSLATE_NOOP("Corvane", "file"),
                      QT_TRANSLATE_NOOP("Corvane", "files"), locale),
               locale.formattedDataSize(preview.bytes, 2, QLocale::DataSizeTraditionalFormat));
  // Removal parts appear only when non-zero and are joined with a translated "and": others 2 and
  // folders 12 give ", 2 other entries and 12 folders removed".
  QStringList removed;
  if (preview.others > 0) {
    removed << Plural(preview.others, QT_TRANSLATE_NOOP("Corvane", "other entry"),
                      QT_TRANSLATE_NOOP("Corvane", "other entries"), locale);
  }
  if (preview.folders > 0) {
    removed << Plural(preview.folders, QT_TRANSLATE_NOOP("Corvane", "folder"),
                      QT_TRANSLATE_NOOP("Corvane", "folders"), locale);
  }
  if (!removed.isEmpty()) text += Tr(", %1 removed").arg(removed.join(Tr(" and ")));
  // Kept items follow a semicolon; kept 3 adds "; 3 items are kept".
  if (preview.kept > 0) {
    text += Tr("; %1 kept")
                .arg(Plural(preview.kept, QT_TRANSLATE_NOOP("Corvane", "item is"),
                            QT_TRANSLATE_NOOP("Corvane", "items are"), locale));
  }
  return text + ".";
}

QByteArray PreviewListing(const JobPreview& preview, const QLocale& locale) {
  QByteArray text;
  for (const PreviewEntry& entry : preview.entries) {
    const QByteArray path = PathBytes(entry.path);
    switch (entry.fate) {
      case PreviewFate::Destroy:
        // The listing gives exact grouped byte counts, not the rounded size of the totals:
        // "1,234,567" rather than "1.18 MB".
        text += "destroy\t" + Count(entry.size, locale).toUtf8() + "\t" + path + "\n";
        break;
      case PreviewFate::RemoveEntry:
        // Entries without a size leave the size field empty, so the path stays in the third
        // tab-separated column on every line.
        text += "remove\t\t" + path + "\n";
        break;
      case PreviewFate::RemoveFolder:
        text += "remove folder\t\t" + path + "\n";
        break;
      case PreviewFate::Keep:
        text += "keep\t\t" + path + "\t" + entry.why.toUtf8() + "\n";
        break;
    }
  }
  return text + PreviewTotals(preview, locale).toUtf8() + "\n";
}

QString WipeQuestionTotals(const JobPreview& preview, const QLocale& locale) {
  // Only files and bytes: removals and kept entries are left out of the question.
  return Tr("This run will destroy %1 (%2).")
      .arg(Plural(preview.files, QT_TRANSLATE_NOOP("Corvane", "file"),
                  QT_TRANSLATE_NOOP("Corvane", "files"), locale),
           locale.formattedDataSize(preview.bytes, 2, QLocale::DataSizeTraditionalFormat));
}

}  // namespace corvane

// What the command line prints about the control's events: the JSON trace lines
// and the progress line of a terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "purgewell/events.h"
#include "purgewell/variant.h"

namespace purgewell::cli {

std::string JsonString(const std::string& text);

// A name as coreutils quotes it in messages: as it is when it holds only safe
// characters, else between single quotes, with control characters and bytes
// that are not ASCII written as $'\ooo', so no name can forge a line.
std::string Quoted(const std::string& name);
// A message text with its control characters written as \ooo (texts of walks
// carry their entry's name).
std::string Printable(const std::string& text);

// `text` as a JSON string literal, quotes included. Bytes that are not UTF-8
// become the escapes \udc80 to \udcff (0xDC00 plus the byte), so every name can
// be recovered byte for byte.
// One event as a JSON object on one line (no line break), named and keyed as the
// event interface names the event and its parameters; with `figures`, the counts
// that have them are the full 64-bit figures.
std::string TraceLine(int32_t eventId, const std::vector<Variant>& args,
                      const FullFigures* figures = nullptr);

// Widens a 32-bit count from the events back to 64 bits, given the last value seen.
uint64_t Unwrap32(uint64_t previous, int32_t low);

// Prints events: trace lines to `trace` (when not null), a progress line to
// `progress` (when not null), and every error to `errors` as "purgewell: text".
class ConsoleEvents final : public PurgewellEvents {
 public:
  ConsoleEvents(FILE* trace, FILE* progress, FILE* errors)
      : trace_(trace), progress_(progress), errors_(errors) {}

  void Invoke(int32_t eventId, const std::vector<Variant>& args) override;
  void InvokeFull(int32_t eventId, const std::vector<Variant>& args,
                  const FullFigures& figures) override;
  // Counts, -v's lines and the files kept partly overwritten come from here.
  void OnFileOutcome(const FileOutcome& outcome) override;
  void OnFolderOutcome(const FolderOutcome& outcome) override;

  // Whether the control's error texts name their entry (walks, free space), so
  // the lines need no file in front.
  void SetTextsNameEntries(bool named) { named_ = named; }
  // Files left partly overwritten under their names.
  const std::vector<std::string>& Kept() const { return kept_; }

  // What the operations so far destroyed: files (and other entries) that went
  // without an error and their bytes, and folders that went, as the control's
  // outcomes say; and the errors reported.
  struct Tally {
    uint64_t files = 0;
    uint64_t folders = 0;
    uint64_t bytes = 0;
    uint64_t errors = 0;
  };
  const Tally& tally() const { return tally_; }

  // The file the next operation shreds and its size, for the percentage.
  void BeginFile(const std::string& path, uint64_t size);
  // Ends a progress line that is still open.
  void FinishLine();

 private:
  FILE* trace_;
  FILE* progress_;
  FILE* errors_;
  std::string file_;
  uint64_t size_ = 0;
  uint64_t done_ = 0;
  bool line_open_ = false;
  // Progress that was queued arrives after its file's end; it is not shown.
  std::string finished_;
  bool named_ = false;
  std::vector<std::string> kept_;
  Tally tally_;

  void Trace(const std::string& line);
};

}  // namespace purgewell::cli

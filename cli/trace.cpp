/*
 * Turns the control's events into text for the command line. Every event becomes one JSON line for
 * the trace stream. File and free-space progress is redrawn in place on one terminal line, and
 * errors and outcomes become messages. Names and texts are written so that no byte in them can
 * move the cursor or break a line: Quoted wraps names in shell-style quotes, Printable escapes
 * message texts, and JsonString keeps undecodable bytes recoverable. Invoke widens the 32-bit
 * counts and hands over to InvokeFull, which traces first and then prints, while file_, finished_,
 * done_ and line_open_ carry state from one event to the next.
 */
#include "trace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "purgewell/typelib.h"

namespace purgewell::cli {

namespace {

// The length of the well-formed UTF-8 sequence at `p` (of `n` bytes left), or 0.
size_t Utf8Length(const unsigned char* p, size_t n) {
  const unsigned char c = p[0];
  size_t length;
  uint32_t min;
  if (c < 0x80) return 1;
  // Lead bytes C0 and C1 are left out because they could only start an overlong form of an ASCII
  // character, and lead bytes above F4 could only encode values past U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string counts as invalid, so no byte past `n` is read.
  if (n < length) return 0;
  // The lead byte keeps its payload bits through the masks 0x1F, 0x0F and 0x07 for 2, 3 and 4
  // bytes. For example, E2 80 AE gives 0x02, then 0x80, then 0x202E.
  uint32_t code = c & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  // `min` rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. The other tests
  // reject values past U+10FFFF and UTF-16 surrogates, which may not appear in UTF-8.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The code point of the well-formed sequence of `length` bytes at `p`.
uint32_t CodePoint(const unsigned char* p, size_t length) {
  // ASCII returns early because the general mask 0x7F >> 1 is 0x3F, which would drop bit 6 and
  // turn 'A' (0x41) into 0x01.
  if (length == 1) return p[0];
  uint32_t code = p[0] & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) code = (code << 6) | (p[i] & 0x3F);
  return code;
}

// The length of the character at `p` when a terminal shows it as text, or 0
// for what must be escaped: C0 and C1 controls, DEL, bytes that are no UTF-8,
// and the characters that reorder or break a line (bidirectional embeddings,
// overrides, isolates and marks, line and paragraph separators).
size_t TextLength(const unsigned char* p, size_t n) {
  const size_t length = Utf8Length(p, n);
  if (length == 0) return 0;
  const uint32_t code = CodePoint(p, length);
  const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C ||
                       code == 0x200E || code == 0x200F || (code >= 0x2028 && code <= 0x202E) ||
                       (code >= 0x2066 && code <= 0x2069);
  return control ? 0 : length;
}

}  // namespace

std::string Quoted(const std::string& name) {
  // Names made only of these characters print bare. Anything else, including the empty name, gets
  // quotes, so an empty name prints as ''.
  const bool plain = !name.empty() && name.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789-_./+,:@%=^~") == std::string::npos;
  if (plain) return name;
  std::string out = "'";
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  for (size_t i = 0; i < name.size();) {
    // Text stays as it is; a control character's bytes, and bytes that are not
    // UTF-8, are escaped one by one.
    const size_t text = TextLength(bytes + i, name.size() - i);
    // A control character that is valid UTF-8 has all its bytes escaped, so U+202E becomes three
    // escapes. An invalid byte is escaped alone, so each round moves at least one byte forward.
    const size_t escaped_bytes =
        text > 0 ? 0 : std::max<size_t>(Utf8Length(bytes + i, name.size() - i), 1);
    // A single quote cannot stand inside single quotes, so it closes the quote, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    if (name[i] == '\'') {
      out += "'\\''";
      ++i;
    } else if (text > 0) {
      out.append(name, i, text);
      i += text;
    } else {
      for (size_t k = 0; k < escaped_bytes; ++k, ++i) {
        char escaped[16];
        // Each byte closes the quote, adds $'\ooo' and reopens it, so "a", a newline and "b" come
        // out as 'a'$'\012''b'.
        std::snprintf(escaped, sizeof escaped, "'$'\\%03o''", bytes[i]);
        out += escaped;
      }
    }
  }
  return out + "'";
}

std::string Printable(const std::string& text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    // No quotes are added, and text characters, backslash included, are copied as they are. Only
    // what TextLength rejects is written out, as one octal escape per byte.
    if (const size_t length = TextLength(bytes + i, text.size() - i)) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    const size_t escaped_bytes = std::max<size_t>(Utf8Length(bytes + i, text.size() - i), 1);
    for (size_t k = 0; k < escaped_bytes; ++k, ++i) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", bytes[i]);
      out += escaped;
    }
  }
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = bytes[i];
    const size_t length = Utf8Length(bytes + i, text.size() - i);
    char escaped[8];
    if (length == 0) {
      // A byte that is no UTF-8 becomes a lone low surrogate, U+DC80 to U+DCFF,
      // so the name can be recovered byte for byte (as "surrogateescape" does).
      std::snprintf(escaped, sizeof escaped, "\\u%04x", 0xDC00 + c);
      out += escaped;
      ++i;
      continue;
    }
    // Characters of two to four bytes are copied raw, including C1 controls and U+2028, since JSON
    // strings allow them. Only single bytes can need escaping.
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Builds the object field by field. The event's name comes first, or Event plus the number for an
// unknown event. Then comes one key per argument, taken from the event's parameter list, or argN
// past its end. For example, unknown event 99 with one text argument x gives
// {"event":"Event99","arg0":"x"}.
std::string TraceLine(int32_t eventId, const std::vector<Variant>& args,
                      const FullFigures* figures) {
  // The counts that have full figures: bytes of a file, KB of free space.
  auto full = [&](size_t i, uint64_t& value) {
    // Without figures every count prints as it arrived. File progress has its widened counts at
    // arguments 0 and 1, and free-space progress has them at 2 and 3, after the drive and the
    // percentage.
    if (figures == nullptr) return false;
    if (eventId == EVENTID_ONFILEDELETEPROGRESS && i < 2) {
      value = i == 0 ? figures->first : figures->second;
      return true;
    }
    if (eventId == EVENTID_ONFREESPACEWIPEPROGRESS && (i == 2 || i == 3)) {
      value = i == 2 ? figures->first : figures->second;
      return true;
    }
    return false;
  };
  const EventInfo* info = FindEvent(eventId);
  std::string line = "{\"event\":";
  line += JsonString(info ? std::string(info->name) : "Event" + std::to_string(eventId));
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string key = info && i < info->params.size() ? std::string(info->params[i].name)
                                                            : "arg" + std::to_string(i);
    line += "," + JsonString(key) + ":";
    switch (args[i].kind) {
      case Variant::Kind::Text:
        line += JsonString(args[i].text);
        break;
      case Variant::Kind::Bool:
        line += args[i].number ? "true" : "false";
        break;
      case Variant::Kind::Long:
        if (uint64_t value; full(i, value)) {
          line += std::to_string(value);
        } else {
          line += std::to_string(args[i].number);
        }
        break;
      case Variant::Kind::Empty:
        line += "null";
        break;
    }
  }
  line += "}";
  return line;
}

// Keeps the upper 32 bits of `previous` and puts `low` under them. If the result lands more than
// half a span below `previous`, the counter is taken to have wrapped and the result moves one span
// up. For example, previous 0x1FFFFFF00 with low 0x100 gives 0x100000100, which is that far below,
// so 0x200000100 is returned. A drop of less than half a span stays as it is.
uint64_t Unwrap32(uint64_t previous, int32_t low) {
  constexpr uint64_t kSpan = uint64_t{1} << 32;
  uint64_t value = (previous & ~(kSpan - 1)) | static_cast<uint32_t>(low);
  if (value + kSpan / 2 < previous) value += kSpan;
  return value;
}

// Clearing finished_ lets progress for a path whose deletion was already seen show again once a
// new operation starts on it.
void ConsoleEvents::BeginFile(const std::string& path, uint64_t size) {
  file_ = path;
  finished_.clear();
  size_ = size;
  done_ = 0;
}

void ConsoleEvents::FinishLine() {
  // Only a line left open by \r-redrawn progress needs a line break. The flag is cleared even when
  // there is no progress stream.
  if (progress_ && line_open_) {
    std::fputc('\n', progress_);
    std::fflush(progress_);
  }
  line_open_ = false;
}

void ConsoleEvents::Invoke(int32_t eventId, const std::vector<Variant>& args) {
  // Without the full figures, the 32-bit counts are widened from what came before.
  FullFigures figures;
  // File progress is widened from done_, the count last shown for this file. Its total and both
  // free-space counts are read as unsigned 32-bit values, so they never print as negative. Events
  // with another argument count pass on with default figures.
  if (eventId == EVENTID_ONFILEDELETEPROGRESS && args.size() == 4) {
    figures.first = Unwrap32(done_, args[0].number);
    figures.second = static_cast<uint32_t>(args[1].number);
  } else if (eventId == EVENTID_ONFREESPACEWIPEPROGRESS && args.size() == 4) {
    figures.first = static_cast<uint32_t>(args[2].number);
    figures.second = static_cast<uint32_t>(args[3].number);
  }
  InvokeFull(eventId, args, figures);
}

void ConsoleEvents::OnFileOutcome(const FileOutcome& outcome) {
  using Fate = FileOutcome::Fate;
  // Only destroyed entries count toward files and bytes. Every other fate prints as failed, and
  // KeptPartly paths are also listed for Kept().
  if (outcome.fate == Fate::Destroyed) {
    ++tally_.files;
    tally_.bytes += outcome.bytes;
  }
  if (outcome.fate == Fate::KeptPartly) kept_.push_back(outcome.path);
  if (progress_) {
    std::fprintf(progress_, "%s: %s\n", outcome.fate == Fate::Destroyed ? "done" : "failed",
                 Quoted(outcome.path).c_str());
  }
}

void ConsoleEvents::OnFolderOutcome(const FolderOutcome& outcome) {
  // A folder is counted only when it was removed, but its line is printed either way.
  if (outcome.removed) ++tally_.folders;
  if (progress_) {
    std::fprintf(progress_, "folder %s: %s\n", outcome.removed ? "done" : "failed",
                 Quoted(outcome.path).c_str());
  }
}

void ConsoleEvents::Trace(const std::string& line) {
  if (!trace_) return;
  // A reader that went away (a closed pipe) ends the trace, not the work.
  if (std::fputs(line.c_str(), trace_) < 0 || std::fflush(trace_) != 0) trace_ = nullptr;
}

void ConsoleEvents::InvokeFull(int32_t eventId, const std::vector<Variant>& args,
                               const FullFigures& figures) {
  // Every event is traced before anything is printed, and tracing does not depend on a progress
  // stream being set.
  Trace(TraceLine(eventId, args, &figures) + "\n");
  switch (eventId) {
    case EVENTID_ONFILEDELETEPROGRESS: {
      // Progress for a file whose deletion event has already arrived is ignored. A new path starts
      // a fresh file state with done_ at 0.
      if (args.size() != 4 || args[3].text == finished_) break;
      if (args[3].text != file_) BeginFile(args[3].text, 0);

      if (!progress_) break;
      // The last-byte step reports 1 of 0; the main step counts up to size - 1.
      const bool last_byte_step = figures.second == 0;
      done_ = last_byte_step ? 0 : figures.first;
      const uint64_t total = figures.second;
      // The percentage is done_ * 100 / total, capped at 100, and 0 when the total is 0. For
      // example, 512 of 2048 bytes shows 25%.
      const unsigned percent =
          total == 0 ? 0 : static_cast<unsigned>(std::min<uint64_t>(done_ * 100 / total, 100));
      // \r returns to the start of the line and \033[K erases what a longer earlier line left
      // behind, so a single line is redrawn in place.
      std::fprintf(progress_, "\r%s  %llu of %llu bytes  %u%%  (pass %d)\033[K",
                   Quoted(args[3].text).c_str(), static_cast<unsigned long long>(done_),
                   static_cast<unsigned long long>(total), percent, args[2].number);
      std::fflush(progress_);
      line_open_ = true;
      break;
    }
    case EVENTID_ONERROR:
      // The progress line is ended first so the message starts on its own line. The error counts
      // in the tally even when it is not printed.
      FinishLine();
      ++tally_.errors;
      if (errors_ && args.size() == 2) {
        // Texts of walks and free space name their entry already.
        const std::string where = named_ || file_.empty() ? "" : Quoted(file_) + ": ";
        std::fprintf(errors_, "purgewell: %s%s%s(error %d)\n", where.c_str(),
                     Printable(args[1].text).c_str(), args[1].text.empty() ? "" : " ",
                     args[0].number);
      }
      break;
    case EVENTID_ONFREESPACEWIPEPROGRESS:
      if (progress_ && args.size() == 4) {
        std::fprintf(progress_, "\r%s  %d%%  %llu of %llu KiB\033[K", Quoted(args[0].text).c_str(),
                     args[1].number, static_cast<unsigned long long>(figures.first),
                     static_cast<unsigned long long>(figures.second));
        std::fflush(progress_);
        line_open_ = true;
      }
      break;
    case EVENTID_ONDIRECTORYDELETED:
      FinishLine();  // its outcome follows
      break;
    case EVENTID_ONFILEDELETED:
      FinishLine();
      // The name recorded here makes progress still queued for this file be ignored.
      if (args.size() == 1) finished_ = args[0].text;
      break;
    default:
      break;
  }
}

}  // namespace purgewell::cli

/*
 * Converts the preferences record and the window rectangle to and from their fixed byte layouts.
 * The 322-byte record holds the pass count as a 32-bit value at offset 0, two 150-byte text fields
 * at 4 and 154, and nine 16-bit flags from 304 to 321 (304 + 9 × 2 = 322). The rectangle is four
 * 16-bit values in 8 bytes. All numbers are little-endian whatever the machine.
 */
#include "settings.h"

#include <QtEndian>
#include <algorithm>

#include "native_path.h"

namespace corvane {
namespace {

// Callers keep offset + 2 within the array: the highest offset used is 320 in a 322-byte record.
void Put16(QByteArray& out, int offset, int16_t value) {
  qToLittleEndian<int16_t>(value, out.data() + offset);
}
int16_t Get16(const QByteArray& in, int offset) {
  return qFromLittleEndian<int16_t>(in.constData() + offset);
}

}  // namespace

QByteArray SettingsRecord::FieldText(const QString& value) {
  QByteArray bytes = PathBytes(value);  // the fields hold folders: exact bytes
  if (bytes.size() > kTextSize) {
    // Steps back past UTF-8 continuation bytes (10xxxxxx) so the cut lands on a character's first
    // byte: if a two-byte character takes bytes 149 and 150, bytes[150] is a continuation, cut
    // becomes 149, and the field ends in one blank.
    int cut = kTextSize;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.truncate(cut);
  }
  return bytes.leftJustified(kTextSize, ' ');
}

QString SettingsRecord::FieldValue(const QByteArray& field) {
  QByteArray bytes = field;
  while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.chop(1);
  while (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '\0')) bytes.remove(0, 1);
  return PathFromBytes(bytes);
}

QByteArray SettingsRecord::Serialize() const {
  QByteArray out(kSize, '\0');
  qToLittleEndian<int32_t>(WipePasses, out.data());
  // With truncate set, a longer value is cut to 150 bytes; a shorter LastFolder is padded with
  // blanks, LastFilesFolder with zero bytes.
  out.replace(4, kTextSize, LastFolder.leftJustified(kTextSize, ' ', true));
  out.replace(154, kTextSize, LastFilesFolder.leftJustified(kTextSize, '\0', true));
  const int16_t flags[] = {ShowGridLines,        MaximizeAtStart,  PromptToSave,
                           ReportFontSize,       HideNewJobNotice, LastSubFolders,
                           LoadManagerAtStartup, MenuVisualStyles, ProgressBarVisualStyles};
  for (int i = 0; i < 9; ++i) Put16(out, 304 + 2 * i, flags[i]);
  return out;
}

std::optional<SettingsRecord> SettingsRecord::Parse(const QByteArray& bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  SettingsRecord r;
  r.WipePasses = qFromLittleEndian<int32_t>(bytes.constData());
  // Checked before the other fields are read: a pass count of 0 or 100 rejects the whole record.
  if (r.WipePasses < kMinPasses || r.WipePasses > kMaxPasses) return std::nullopt;
  r.LastFolder = bytes.mid(4, kTextSize);
  r.LastFilesFolder = bytes.mid(154, kTextSize);
  int16_t* flags[] = {&r.ShowGridLines,        &r.MaximizeAtStart,  &r.PromptToSave,
                      &r.ReportFontSize,       &r.HideNewJobNotice, &r.LastSubFolders,
                      &r.LoadManagerAtStartup, &r.MenuVisualStyles, &r.ProgressBarVisualStyles};
  for (int i = 0; i < 9; ++i) *flags[i] = Get16(bytes, 304 + 2 * i);
  // Within what the Preferences offer: a damaged or hand-made size would make
  // the report unreadable or its PDF enormous.
  r.ReportFontSize = std::clamp<int16_t>(r.ReportFontSize, kMinReportFontSize, kMaxReportFontSize);
  return r;
}

QByteArray WindowRect::Serialize() const {
  QByteArray out(kSize, '\0');
  for (int i = 0; i < 4; ++i) Put16(out, 2 * i, values[i]);
  return out;
}

WindowRect WindowRect::Parse(const QByteArray& bytes) {
  WindowRect r;
  // Short input is padded with zeros: an empty file gives four zeros, and 5 bytes leave the high
  // byte of values[2] and all of values[3] zero.
  QByteArray padded = bytes.left(kSize);
  padded.append(QByteArray(kSize - padded.size(), '\0'));
  for (int i = 0; i < 4; ++i) r.values[i] = Get16(padded, 2 * i);
  return r;
}

}  // namespace corvane

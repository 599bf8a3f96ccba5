/*
 * Turns an event id and its argument list into calls on typed handler methods. The base InvokeFull
 * ignores the 64-bit figures and falls back to Invoke. The handler's InvokeFull routes the two
 * progress events through their Full methods with those figures. The default Full methods pass the
 * figures through Low32 to the classic callbacks, so a handler that overrides only the classic
 * ones still hears progress.
 */
#include "purgewell/events.h"

#include "platform/low32.h"
#include "purgewell/typelib.h"

namespace purgewell {

PurgewellEvents::~PurgewellEvents() = default;

void PurgewellEvents::InvokeFull(int32_t eventId, const std::vector<Variant>& args,
                                 const FullFigures& /*figures*/) {
  Invoke(eventId, args);
}

void PurgewellEventHandler::InvokeFull(int32_t eventId, const std::vector<Variant>& a,
                                       const FullFigures& figures) {
  const EventInfo* info = FindEvent(eventId);
  // An id missing from the event table, or a list whose length differs from the table's parameter
  // count, is dropped without a call; this check also keeps the a[i] indexing below in range.
  if (info == nullptr || a.size() != info->params.size()) return;
  switch (eventId) {
    case EVENTID_ONFILEDELETEPROGRESS:
      // The figures take the place of arguments 0 and 1; the pass number and the file name still
      // come from the list.
      OnFileDeleteProgressFull(figures.first, figures.second, a[2].number, a[3].text);
      return;
    case EVENTID_ONFREESPACEWIPEPROGRESS:
      // Here the figures stand in for arguments 2 and 3, the cleared and the total KB.
      OnFreeSpaceWipeProgressFull(a[0].text, a[1].number, figures.first, figures.second);
      return;
    default:
      Invoke(eventId, a);
  }
}

void PurgewellEventHandler::OnFileDeleteProgressFull(uint64_t bytesProcessed,
                                                     uint64_t totalFileSize,
                                                     int32_t lCurrentPassNumber,
                                                     const std::string& sFileName) {
  OnFileDeleteProgress(Low32(bytesProcessed), Low32(totalFileSize), lCurrentPassNumber, sFileName);
}

void PurgewellEventHandler::OnFreeSpaceWipeProgressFull(const std::string& sDrive,
                                                        int32_t lPercentage, uint64_t kbCleared,
                                                        uint64_t totalFreeSpaceKB) {
  OnFreeSpaceWipeProgress(sDrive, lPercentage, Low32(kbCleared), Low32(totalFreeSpaceKB));
}

void PurgewellEventHandler::Invoke(int32_t eventId, const std::vector<Variant>& a) {
  const EventInfo* info = FindEvent(eventId);
  if (info == nullptr || a.size() != info->params.size()) return;
  switch (eventId) {
    case EVENTID_ONFILEDELETEPROGRESS:
      OnFileDeleteProgress(a[0].number, a[1].number, a[2].number, a[3].text);
      break;
    case EVENTID_ONERROR:
      OnError(a[0].number, a[1].text);
      break;
    case EVENTID_ONFILEDELETED:
      OnFileDeleted(a[0].text);
      break;
    case EVENTID_ONDIRECTORYDELETED:
      OnDirectoryDeleted(a[0].text);
      break;
    case EVENTID_ONFREESPACEWIPEPROGRESS:
      OnFreeSpaceWipeProgress(a[0].text, a[1].number, a[2].number, a[3].number);
      break;
    case EVENTID_ONCLEANFREESPACE:
      OnCleanFreeSpace(a[0].text);
      break;
  }
}

}  // namespace purgewell

// A client of purgewell.dll that knows nothing of its code: it creates the
// registered control with CoCreateInstance, calls it through
// IDispatch::GetIDsOfNames and Invoke only, and hears its events through
// IConnectionPoint::Advise, as any COM host would.
//
//   com_client <empty work folder> [<drive root for a free-space wipe>]
//
// Every check prints "ok" or "FAIL" with what it saw; the exit code is the
// number of failed checks.
#define WIN32_LEAN_AND_MEAN
#include <ocidl.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The class ID the control must be registered under. Run, RunContainer and RunLifetime all create
// the control from it.
const CLSID kControlClass = {
    0x13B1B660, 0x6516, 0x4C8A, {0x93, 0xC3, 0x50, 0xE7, 0xEF, 0x52, 0x4C, 0xFA}};
// The ID of the control's event interface. The connection point is found by it, and both sinks
// answer QueryInterface for it so that Advise accepts them.
const IID kEvents = {0x886DD22F, 0x4A31, 0x462D, {0xB4, 0x44, 0xE3, 0x0B, 0x35, 0xDB, 0x7A, 0xC6}};
// The class ID the control must report as its only property page in RunContainer.
const CLSID kPropPage = {
    0x869F6C87, 0xEA72, 0x41B0, {0xA5, 0x61, 0xC3, 0x8D, 0xCF, 0xEE, 0x75, 0x82}};
// The scode expected in EXCEPINFO when a read-only property is written. The Version and
// LastErrorNumber checks compare against it.
constexpr HRESULT kSetNotSupported = static_cast<HRESULT>(0x800A017FL);

// Counts the failed checks. main returns it as the exit code, so zero means every check passed.
int g_failures = 0;

// One event as the client heard it.
struct Heard {
  // The DISPID passed to Sink::Invoke. The checks read 1 as progress, 2 as OnError, 3 as
  // OnFileDeleted, 4 as OnDirectoryDeleted, 5 as a free-space report and 6 as OnCleanFreeSpace.
  DISPID id;
  // The event's VT_I4 arguments in declaration order. VT_BSTR arguments go to texts and other
  // types are dropped, so positions across the two vectors are not kept.
  std::vector<long> numbers;
  std::vector<std::string> texts;
  // The thread that ran Invoke, so that AllOnThisThread can show where events are delivered.
  DWORD thread;
};

// The events of the step being checked, shown when a check fails.
const std::vector<Heard>* g_heard = nullptr;

// Prints one result line. On failure it also dumps every event heard in the current step, read
// through g_heard, so the log shows what the control actually raised.
void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok" : "FAIL", what.c_str());
  if (!ok && g_heard != nullptr) {
    for (const Heard& h : *g_heard) {
      std::printf("    event %ld:", static_cast<long>(h.id));
      for (long n : h.numbers) std::printf(" %ld", n);
      for (const std::string& t : h.texts) std::printf(" \"%s\"", t.c_str());
      std::printf("\n");
    }
  }
  // Flushing each line keeps the output in order even if a later call into the control ends the
  // process.
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

// Converts through the ANSI code page. The length comes from SysStringLen, so embedded NULs are
// kept, and a null BSTR gives an empty string.
std::string Narrow(BSTR text) {
  if (text == nullptr) return {};
  const int length = static_cast<int>(SysStringLen(text));
  // This first call only measures: with a null buffer it returns the byte count, and the second
  // call fills a string of exactly that size.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

// A plain (not BSTR) wide text, NUL-terminated.
std::string NarrowText(const wchar_t* text) {
  // With length -1 the count includes the terminating NUL, which resize strips afterwards. If
  // conversion fails, n is 0, the buffer still gets one byte, and resize leaves an empty string.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

// Returns a new BSTR that the caller owns. Str puts it into a VARIANT, which Control::Call later
// clears.
BSTR Wide(const std::string& text) {
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // A null source allocates n uninitialised characters plus the terminator; the next call then
  // fills them.
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out, n);
  return out;
}

// The event sink: an IDispatch that records every call.
class Sink final : public IDispatch {
 public:
  // Every event since the last clear, in arrival order. Each step clears it before its call, so
  // its checks count only its own events.
  std::vector<Heard> heard;

  // Also answers for the event interface ID, since the connection point may ask for it before
  // accepting the sink in Advise.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kEvents) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The sink lives on the stack in Run, so the count is only tracked and never frees the object.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  // The control calls this for each event. It returns S_OK for any DISPID, so no event is refused.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    Heard event{id, {}, {}, GetCurrentThreadId()};
    // rgvarg holds the arguments last first, so counting down from cArgs restores declaration
    // order. For example, a progress event's numbers come out as done, size, pass, the order the
    // DeleteFile check reads them in.
    for (UINT i = params->cArgs; i-- > 0;) {  // last first on the wire
      const VARIANTARG& arg = params->rgvarg[i];
      if (V_VT(&arg) == VT_BSTR) event.texts.push_back(Narrow(V_BSTR(&arg)));
      if (V_VT(&arg) == VT_I4) event.numbers.push_back(V_I4(&arg));
    }
    heard.push_back(event);
    return S_OK;
  }

 private:
  // Starts at one for the stack owner, so Advise and Unadvise leave it back at one.
  ULONG references_ = 1;
};

// What the About box showed: its texts, found by a helper thread that then
// presses its OK button as a user would.
struct AboutSeen {
  // Holds the caption, the child texts and button labels in enumeration order, plus "picture" or
  // "no picture" for each bitmap static. Run joins them and compares the whole string.
  std::vector<std::string> texts;
  // Set only after OK was clicked, so a timeout leaves it false and the AboutBox check fails.
  bool pressed = false;
};

// EnumChildWindows callback, where into is the AboutSeen being filled. It always returns TRUE, so
// every child is visited.
BOOL CALLBACK CollectText(HWND child, LPARAM into) {
  auto* seen = reinterpret_cast<AboutSeen*>(into);
  // A bitmap static has no text, so its image handle is asked for instead: non-zero means a
  // picture was set.
  if ((::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
    const bool drawn = ::SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
    seen->texts.push_back(drawn ? "picture" : "no picture");
    return TRUE;
  }
  // Texts longer than 255 characters are cut. Empty ones are skipped, so unlabelled children leave
  // no entry.
  char text[256] = {};
  ::GetWindowTextA(child, text, sizeof text);
  if (text[0] != '\0') seen->texts.push_back(text);
  return TRUE;
}

// In and out for FindAboutWindow: process is the process to match, and found receives the first
// matching window or stays null.
struct FindAbout {
  DWORD process;
  HWND found;
};

// EnumWindows callback. A top-level window counts as the About box if it belongs to this process,
// has the standard dialog class "#32770" and holds an IDOK button. Returning FALSE stops the
// enumeration at it.
BOOL CALLBACK FindAboutWindow(HWND window, LPARAM into) {
  auto* find = reinterpret_cast<FindAbout*>(into);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char type[64] = {};
  ::GetClassNameA(window, type, sizeof type);
  if (process == find->process && std::strcmp(type, "#32770") == 0 &&
      ::GetDlgItem(window, IDOK) != nullptr) {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

// Helper thread body. It polls every 50 ms, up to 200 tries (about the 10 seconds Run waits), for
// the About box, records what the box shows and clicks OK. It returns 1 if the box never appeared.
DWORD WINAPI PressAboutOk(void* seen_pointer) {
  auto* seen = static_cast<AboutSeen*>(seen_pointer);
  for (int i = 0; i < 200; ++i) {
    FindAbout find{::GetCurrentProcessId(), nullptr};
    ::EnumWindows(&FindAboutWindow, reinterpret_cast<LPARAM>(&find));
    // SendMessage blocks until the dialog's thread handles BM_CLICK. That thread is inside
    // AboutBox's modal loop, so the click closes the box and lets AboutBox return.
    if (find.found != nullptr) {
      char caption[64] = {};
      ::GetWindowTextA(find.found, caption, sizeof caption);
      seen->texts.push_back(std::string("caption:") + caption);
      ::EnumChildWindows(find.found, &CollectText, reinterpret_cast<LPARAM>(seen));
      ::SendMessageA(::GetDlgItem(find.found, IDOK), BM_CLICK, 0, 0);
      seen->pressed = true;
      return 0;
    }
    ::Sleep(50);
  }
  return 1;
}

// Late-bound wrapper over the control's IDispatch: every call looks up its DISPID by name, as a
// script host would. It neither AddRefs nor Releases the pointer it holds.
class Control {
 public:
  explicit Control(IDispatch* dispatch) : dispatch_(dispatch) {}

  // The HRESULT is not examined, so callers compare the id itself, which stays DISPID_UNKNOWN for
  // a name the control does not know.
  DISPID Id(const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
  }

  // Calls `name` with `args` (first first); returns the HRESULT, the result in `out`.
  HRESULT Call(const wchar_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* out,
               EXCEPINFO* exception = nullptr) {
    // IDispatch takes arguments last first, so the caller's order is reversed: {Str(file),
    // Long(3)} goes out as {3, file}.
    std::vector<VARIANT> wire(args.rbegin(), args.rend());
    // IDispatch requires a put's value to be named DISPID_PROPERTYPUT, so this one named argument
    // is added only when that flag is set.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{wire.data(), nullptr, static_cast<UINT>(wire.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    if (out) VariantInit(out);
    EXCEPINFO ignored{};
    const HRESULT result =
        dispatch_->Invoke(Id(name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params, out,
                          exception ? exception : &ignored, nullptr);
    // Call owns the argument VARIANTs and frees their BSTRs here. A VARIANT passed in must not be
    // used or cleared again by the caller.
    for (VARIANT& v : wire) VariantClear(&v);
    return result;
  }

  // True only for a successful call that returns VT_BOOL VARIANT_TRUE. A failure, a FALSE or any
  // other type all read as false.
  bool Method(const wchar_t* name, std::vector<VARIANT> args) {
    VARIANT out;
    const HRESULT result = Call(name, DISPATCH_METHOD, std::move(args), &out);
    const bool ok = SUCCEEDED(result) && V_VT(&out) == VT_BOOL && V_BOOL(&out) == VARIANT_TRUE;
    VariantClear(&out);
    return ok;
  }

  // Coerces the result to VT_I4 in place. A failed get leaves out VT_EMPTY, which converts to 0.
  long Number(const wchar_t* name) {
    VARIANT out;
    Call(name, DISPATCH_PROPERTYGET, {}, &out);
    VariantChangeType(&out, &out, 0, VT_I4);
    return V_I4(&out);
  }
  // Gives an empty string when the call fails or returns anything other than a BSTR.
  std::string Text(const wchar_t* name) {
    VARIANT out;
    Call(name, DISPATCH_PROPERTYGET, {}, &out);
    std::string text = V_VT(&out) == VT_BSTR ? Narrow(V_BSTR(&out)) : "";
    VariantClear(&out);
    return text;
  }

 private:
  IDispatch* dispatch_;
};

// Str, Long and Bool build VARIANTs that the caller owns. Passed to Control::Call, they are
// cleared there, so each is used once.
VARIANT Str(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = Wide(text);
  return v;
}
VARIANT Long(long value) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = value;
  return v;
}
VARIANT Bool(bool value) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_BOOL;
  V_BOOL(&v) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// Creates path new and fills size bytes with 'x', stamping marker every 4096 bytes so a shred has
// real content to overwrite. It returns false if the file already exists (CREATE_NEW) or the write
// comes up short.
bool WriteFileOf(const std::string& path, size_t size, const std::string& marker) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string data(size, 'x');
  // A stamp goes only where it fits whole. For size 300000 and the 16-byte marker, the last stamp
  // lands at 294912, 73 stamps in all. An empty marker changes nothing.
  for (size_t at = 0; at + marker.size() <= size; at += 4096)
    data.replace(at, marker.size(), marker);
  DWORD written = 0;
  const bool ok =
      WriteFile(file, data.data(), static_cast<DWORD>(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

// True for any existing file or folder. A failure for any other reason also reads as absent.
bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The bool adds one for each event with that DISPID.
size_t Count(const std::vector<Heard>& heard, DISPID id) {
  size_t n = 0;
  for (const Heard& h : heard) n += h.id == id;
  return n;
}

// Dispatches every message waiting for this thread: progress reports are
// posted, and those still queued when a synchronous call returns arrive here.
void DrainMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// True for an empty list as well.
bool AllOnThisThread(const std::vector<Heard>& heard) {
  for (const Heard& h : heard) {
    if (h.thread != GetCurrentThreadId()) return false;
  }
  return true;
}

// Checks the control through late binding and its event sink, step by step. Each step clears the
// sink, calls one method, then checks the return value, the file system and the events together.
// drive, when not empty, is a root for the free-space wipe.
void Run(const std::string& work, const std::string& drive) {
  IDispatch* dispatch = nullptr;
  HRESULT made = CoCreateInstance(kControlClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&dispatch));
  Check(SUCCEEDED(made) && dispatch != nullptr, "CoCreateInstance makes the registered control");
  // No later step can run without the control, and the failure has already been counted.
  if (dispatch == nullptr) return;
  Control control(dispatch);

  IConnectionPointContainer* container = nullptr;
  IConnectionPoint* point = nullptr;
  // g_heard points at this sink for the whole of Run, so every failing check prints what it heard.
  Sink sink;
  g_heard = &sink.heard;
  DWORD cookie = 0;
  dispatch->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (container) container->FindConnectionPoint(kEvents, &point);
  // point is tested before Advise is called, so a missing connection point fails the check without
  // a call through null.
  Check(point != nullptr && SUCCEEDED(point->Advise(&sink, &cookie)),
        "the connection point of _DPurgewellEvents takes the sink");

  // Enumerated, the container lists that one point: once, then the end;
  // Reset, Skip and Clone keep their places.
  IEnumConnectionPoints* points = nullptr;
  IConnectionPoint* listed[2] = {};
  ULONG fetched = 0;
  IID listed_iid{};
  // With one point, Next(2) must give S_FALSE and fetched 1, and a second Next gives S_FALSE and
  // 0. After Reset, Skip(1) reaches the end with S_OK and another Skip(1) goes past it with
  // S_FALSE. The chain stops at the first false test, so no call runs on a null enumerator.
  bool enumerated = container != nullptr && SUCCEEDED(container->EnumConnectionPoints(&points)) &&
                    points != nullptr && points->Next(2, listed, &fetched) == S_FALSE &&
                    fetched == 1 && SUCCEEDED(listed[0]->GetConnectionInterface(&listed_iid)) &&
                    listed_iid == kEvents && points->Next(1, listed + 1, &fetched) == S_FALSE &&
                    fetched == 0 && points->Reset() == S_OK && points->Skip(1) == S_OK &&
                    points->Skip(1) == S_FALSE;
  if (listed[0] != nullptr) listed[0]->Release();
  listed[0] = nullptr;
  IEnumConnectionPoints* copy = nullptr;
  if (enumerated) {
    points->Reset();
    // The clone is made after Reset, so it must start at the beginning and its first Next must
    // return the point. A null fetched pointer is allowed when one element is asked for.
    enumerated = SUCCEEDED(points->Clone(&copy)) && copy != nullptr &&
                 copy->Next(1, listed, nullptr) == S_OK;
    if (listed[0] != nullptr && enumerated) listed[0]->Release();
  }
  if (copy != nullptr) copy->Release();
  if (points != nullptr) points->Release();
  Check(enumerated,
        "EnumConnectionPoints lists the events' point once, with Reset, Skip and Clone");

  // The property reads as its whole display text, not as a bare number.
  Check(control.Text(L"Version") == "Version: 2.0.3", "Version reads " + control.Text(L"Version"));
  // The names are given in a different case from the declared ones, to show that lookup ignores
  // case. -552 is the standard DISPID_ABOUTBOX.
  Check(control.Id(L"deletefile") == 5 && control.Id(L"ClearFreeSpace") == 6 &&
            control.Id(L"AboutBox") == -552 && control.Id(L"NoSuchMember") == DISPID_UNKNOWN,
        "GetIDsOfNames gives the fixed DISPIDs, whatever the case");

  // AboutBox shows its modal box on the caller's thread and returns when the
  // user presses OK.
  AboutSeen seen;
  // The presser starts before the call because AboutBox does not return until OK is pressed.
  // Without it this thread would stay blocked.
  HANDLE presser = ::CreateThread(nullptr, 0, &PressAboutOk, &seen, 0, nullptr);
  const HRESULT about = control.Call(L"AboutBox", DISPATCH_METHOD, {}, nullptr);
  ::WaitForSingleObject(presser, 10000);
  ::CloseHandle(presser);
  std::string shown;
  for (const std::string& text : seen.texts) shown += "[" + text + "]";
  // The expected string is the exact sequence the presser saw: caption, picture, the two texts,
  // then the button label.
  Check(SUCCEEDED(about) && seen.pressed &&
            shown ==
                "[caption:  ][picture][Purgewell, Version 2.0]"
                "[Copyright (C) Quintelle, Inc. All rights reserved.][OK]",
        "AboutBox shows the picture, version and copyright until OK is pressed: " + shown);

  EXCEPINFO exception{};
  const HRESULT put =
      control.Call(L"Version", DISPATCH_PROPERTYPUT, {Str("9")}, nullptr, &exception);
  // The refusal must come back as DISP_E_EXCEPTION with the scode in EXCEPINFO, and Version must
  // read as before.
  Check(put == DISP_E_EXCEPTION && exception.scode == kSetNotSupported &&
            control.Text(L"Version") == "Version: 2.0.3",
        "writing Version is refused with CTL_E_SETNOTSUPPORTED and changes nothing");
  // SysFreeString accepts null, so all three can be freed whether or not the control filled them.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  // A read-only property is refused before its value is looked at: a text
  // written to a number is the same refusal, not a type mismatch.
  EXCEPINFO text_exception{};
  const HRESULT text_put = control.Call(L"LastErrorNumber", DISPATCH_PROPERTYPUT,
                                        {Str("not a number")}, nullptr, &text_exception);
  Check(text_put == DISP_E_EXCEPTION && text_exception.scode == kSetNotSupported,
        "writing text to LastErrorNumber is refused as read-only, not as a type mismatch");
  SysFreeString(text_exception.bstrSource);

  // One file, three passes: progress, then the file deleted; the file is gone.
  const std::string file = work + "\\one file.bin";
  // 300000 bytes, so the shred spans many progress reports.
  Check(WriteFileOf(file, 300000, "PURGEWELL-MARKER"), "the test file is written");
  sink.heard.clear();
  // Three passes; the progress check below accepts only pass values 1 to 3.
  const bool shredded = control.Method(L"DeleteFile", {Str(file), Long(3)});
  // Progress reports posted before DeleteFile returned are pumped here, so the checks see whatever
  // the control still delivers.
  DrainMessages();
  Check(shredded && !Exists(file), "DeleteFile returns TRUE and the file is gone");
  // Progress reports still queued when the operation ends are dropped with its
  // sink, and the sent OnFileDeleted may pass queued ones, so how many arrive
  // depends on when this thread pumps. Each one that arrives is whole: the last
  // byte first (1 of 0), then bytes done of 299999 in passes 1 to 3.
  bool progressWhole = true;
  for (const Heard& h : sink.heard) {
    // Only progress events (DISPID 1) are inspected here; OnFileDeleted is counted in the check
    // below.
    if (h.id != 1) continue;
    const long done = h.numbers.at(0), size = h.numbers.at(1), pass = h.numbers.at(2);
    // The first report is recognised by done 1 and size 0. Every other report must have size
    // 299999 and 0 < done <= size.
    const bool first = done == 1 && size == 0;
    progressWhole = progressWhole && h.texts.at(0) == file && pass >= 1 && pass <= 3 &&
                    (first || (size == 299999 && done > 0 && done <= size));
  }
  // The size equation allows exactly one event that is not progress, and Count(3) == 1 makes it
  // OnFileDeleted, so any OnError fails the check.
  Check(Count(sink.heard, 3) == 1 && sink.heard.size() == Count(sink.heard, 1) + 1 && progressWhole,
        "OnFileDeleted once; every OnFileDeleteProgress that arrives names the file, "
        "within 299999 bytes and 3 passes");
  Check(AllOnThisThread(sink.heard), "every event arrives on the caller's thread");

  // A name that matches nothing.
  sink.heard.clear();
  const bool missing = control.Method(L"DeleteFile", {Str(work + "\\missing.txt"), Long(1)});
  // ERROR_FILE_NOT_FOUND is 2, so both the event argument and LastErrorNumber must be 2, and
  // OnError must be the only event.
  Check(!missing && sink.heard.size() == 1 && sink.heard[0].id == 2 &&
            sink.heard[0].numbers.at(0) == ERROR_FILE_NOT_FOUND &&
            control.Number(L"LastErrorNumber") == 2 &&
            !control.Text(L"LastErrorDescription").empty(),
        "a missing file: FALSE, OnError(2) alone, LastErrorNumber 2 (" +
            control.Text(L"LastErrorDescription") + ")");

  // A name in a folder that does not exist matches no entry either: the same 2.
  sink.heard.clear();
  const bool nowhere =
      control.Method(L"DeleteFile", {Str(work + "\\no such folder\\x.txt"), Long(1)});
  Check(!nowhere && sink.heard.size() == 1 && sink.heard[0].id == 2 &&
            sink.heard[0].numbers.at(0) == ERROR_FILE_NOT_FOUND &&
            control.Number(L"LastErrorNumber") == ERROR_FILE_NOT_FOUND,
        "a file in a missing folder: FALSE, OnError(2) alone, LastErrorNumber 2");

  // Named arguments, as VBA passes them (DeleteFile lNumberOfPasses:=1,
  // sFileName:=f), go to their parameters whatever their order; a name that is
  // no parameter is refused and nothing is shredded.
  const std::string named_file = work + "\\named.bin";
  // A 100-byte file with no marker is enough, since it only has to exist before and vanish after.
  WriteFileOf(named_file, 100, "");
  LPOLESTR wrong_names[] = {const_cast<LPOLESTR>(L"DeleteFile"),
                            const_cast<LPOLESTR>(L"sNoSuchParameter")};
  DISPID wrong_ids[2] = {};
  // Asks for the member plus a name that is no parameter; the control must answer
  // DISP_E_UNKNOWNNAME.
  const HRESULT unknown_name =
      dispatch->GetIDsOfNames(IID_NULL, wrong_names, 2, LOCALE_USER_DEFAULT, wrong_ids);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"DeleteFile"), const_cast<LPOLESTR>(L"lNumberOfPasses"),
                      const_cast<LPOLESTR>(L"sFileName")};
  DISPID ids[3] = {};
  // The first name is the member and the rest are its parameters. Their DISPIDs are parameter
  // positions: 1 for lNumberOfPasses and 0 for sFileName.
  const HRESULT named_ids = dispatch->GetIDsOfNames(IID_NULL, names, 3, LOCALE_USER_DEFAULT, ids);
  // Calls DeleteFile with both arguments named, passes first and file second, the reverse of their
  // positions. Fresh VARIANTs are built and cleared on each call.
  auto call_named = [&](DISPID passesId, DISPID fileId) {
    VARIANT wire[2];
    wire[0] = Long(1);
    wire[1] = Str(named_file);
    DISPID named_at[2] = {passesId, fileId};
    // The argument array, their DISPIDs, two arguments, and both of them named.
    DISPPARAMS params{wire, named_at, 2, 2};
    VARIANT out;
    VariantInit(&out);
    EXCEPINFO ignored{};
    const HRESULT called = dispatch->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                            &params, &out, &ignored, nullptr);
    const bool shredded_now =
        SUCCEEDED(called) && V_VT(&out) == VT_BOOL && V_BOOL(&out) == VARIANT_TRUE;
    VariantClear(&wire[0]);
    VariantClear(&wire[1]);
    VariantClear(&out);
    return std::pair{called, shredded_now};
  };
  // With a DISPID that is no parameter, the whole call is refused with DISP_E_PARAMNOTFOUND before
  // anything is shredded, so the file must still exist.
  const auto refused = call_named(ids[1], 7);  // no parameter 7
  const bool kept_by_refusal = Exists(named_file);
  const auto by_name = call_named(ids[1], ids[2]);
  Check(unknown_name == DISP_E_UNKNOWNNAME && SUCCEEDED(named_ids) && ids[1] == 1 && ids[2] == 0 &&
            refused.first == DISP_E_PARAMNOTFOUND && kept_by_refusal && by_name.second &&
            !Exists(named_file),
        "named arguments reach their parameters in any order; an unknown one is refused");

  // A tree: every file and every folder, the folder itself last.
  const std::string tree = work + "\\tree";
  CreateDirectoryA(tree.c_str(), nullptr);
  CreateDirectoryA((tree + "\\sub").c_str(), nullptr);
  WriteFileOf(tree + "\\a.txt", 5000, "PURGEWELL-MARKER");
  WriteFileOf(tree + "\\sub\\b.txt", 70000, "PURGEWELL-MARKER");
  // An empty file has no bytes to overwrite, yet it must still be deleted and reported.
  WriteFileOf(tree + "\\sub\\c.txt", 0, "");
  sink.heard.clear();
  const bool removed = control.Method(L"DeleteDirectory", {Str(tree), Long(1)});
  Check(removed && !Exists(tree), "DeleteDirectory returns TRUE and the tree is gone");
  // Three files give three OnFileDeleted, and sub and tree give two OnDirectoryDeleted. The last
  // event heard must be the tree's own.
  Check(Count(sink.heard, 3) == 3 && Count(sink.heard, 4) == 2 && sink.heard.back().id == 4 &&
            sink.heard.back().texts.at(0) == tree,
        "three OnFileDeleted, two OnDirectoryDeleted, the tree's own last");

  // A pattern: only matching files, no folder removed.
  const std::string mixed = work + "\\mixed";
  CreateDirectoryA(mixed.c_str(), nullptr);
  WriteFileOf(mixed + "\\keep.doc", 10, "");
  WriteFileOf(mixed + "\\drop.TXT", 10, "");
  sink.heard.clear();
  const bool matched =
      control.Method(L"DeleteFiles", {Str(mixed), Str("*.txt"), Bool(true), Long(1)});
  // "*.txt" takes drop.TXT because case is ignored, and keep.doc stays. Count(4) == 0 shows that
  // no folder was removed.
  Check(matched && Exists(mixed + "\\keep.doc") && !Exists(mixed + "\\drop.TXT") &&
            Count(sink.heard, 3) == 1 && Count(sink.heard, 4) == 0,
        "DeleteFiles *.txt takes drop.TXT alone and removes no folder");

  // Names cross as BSTRs and are the ANSI code page's inside: a name the code
  // page spells is reached exactly; one it cannot spell is never reached
  // under a lossy spelling (which could name another file), and says so.
  const std::wstring wide_work(work.begin(), work.end());
  // The accented name goes to the control as a wide BSTR. look_alike is the name a conversion that
  // dropped the accent would produce.
  const std::wstring accented = wide_work + L"\\caf\u00E9.bin";
  const std::wstring look_alike = wide_work + L"\\cafe.bin";
  // Makes a 4-byte file by its wide name, so names outside the code page can be created.
  // CREATE_NEW fails if the file already exists.
  auto make_wide = [](const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "data", 4, &written, nullptr);
    CloseHandle(file);
  };
  auto exists_wide = [](const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  make_wide(accented);
  make_wide(look_alike);
  VARIANT name;
  VariantInit(&name);
  V_VT(&name) = VT_BSTR;
  V_BSTR(&name) = SysAllocString(accented.c_str());
  // The BSTR is built directly from the wide name, so no ANSI round trip happens on this side;
  // Call frees it.
  const bool accented_done = control.Method(L"DeleteFile", {name, Long(1)});
  Check(accented_done && !exists_wide(accented) && exists_wide(look_alike),
        "a name the ANSI code page spells (an accented e) is shredded, its look-alike kept");
  const std::wstring foreign_tree = wide_work + L"\\foreign";
  CreateDirectoryW(foreign_tree.c_str(), nullptr);
  const std::wstring foreign = foreign_tree + L"\\\u0416\u0443\u043A.txt";  // no ANSI spelling
  make_wide(foreign);
  make_wide(foreign_tree + L"\\plain.txt");
  sink.heard.clear();
  const bool foreign_done = control.Method(L"DeleteDirectory", {Str(work + "\\foreign"), Long(1)});
  // The Cyrillic file must stay and its plain neighbour must be shredded. At least one OnError
  // must report it, and DeleteDirectory returns FALSE because the folder cannot go.
  Check(!foreign_done && exists_wide(foreign) && !exists_wide(foreign_tree + L"\\plain.txt") &&
            Count(sink.heard, 2) >= 1,
        "a name it cannot spell is left whole and the folder's removal is reported");

  // An argument the code page cannot spell exactly reaches no file: no near
  // spelling (fullwidth letters as plain ones, a fullwidth or mathematical
  // asterisk as the wildcard, Cyrillic as question marks) ever names another.
  const std::wstring spelled = wide_work + L"\\word";
  CreateDirectoryW(spelled.c_str(), nullptr);
  // Three files that a near spelling might hit; each case below aims at them without spelling them
  // exactly.
  for (const wchar_t* kept : {L"file.txt", L"budget.doc", L"notes.doc"})
    make_wide(spelled + L"\\" + kept);
  struct NearCase {
    const wchar_t* method;
    std::wstring argument;
    const wchar_t* pattern;
  };
  const NearCase near_cases[] = {
      {L"DeleteFile", spelled + L"\\\uFF46\uFF49\uFF4C\uFF45.txt", nullptr},  // fullwidth "file"
      {L"DeleteFiles", spelled, L"\uFF0A"},                                   // fullwidth asterisk
      {L"DeleteFiles", spelled, L"\u2217.doc"},                               // asterisk operator
      {L"DeleteFiles", spelled, L"\u043E\u0442\u0447\u0435\u0442*.doc"},      // Cyrillic
      {L"DeleteDirectory", wide_work + L"\\\uFF57\uFF4F\uFF52\uFF44", nullptr},  // fullwidth "word"
  };
  // Builds the arguments in declaration order: DeleteFiles gets folder, pattern, TRUE and passes,
  // as in the earlier DeleteFiles step, and the others get name and passes. Results are ignored;
  // only the surviving files count.
  for (const NearCase& c : near_cases) {
    std::vector<VARIANT> args;
    VARIANT first;
    VariantInit(&first);
    V_VT(&first) = VT_BSTR;
    V_BSTR(&first) = SysAllocString(c.argument.c_str());
    args.push_back(first);
    if (c.pattern != nullptr) {
      VARIANT pattern;
      VariantInit(&pattern);
      V_VT(&pattern) = VT_BSTR;
      V_BSTR(&pattern) = SysAllocString(c.pattern);
      args.push_back(pattern);
      args.push_back(Bool(true));
    }
    args.push_back(Long(1));
    (void)control.Method(c.method, args);
  }
  // All three survive only if no case reached them.
  Check(exists_wide(spelled + L"\\file.txt") && exists_wide(spelled + L"\\budget.doc") &&
            exists_wide(spelled + L"\\notes.doc"),
        "no argument the code page cannot spell reaches another file by a near spelling");
  // Removes what the checks above deliberately left behind.
  DeleteFileW(foreign.c_str());
  RemoveDirectoryW(foreign_tree.c_str());
  DeleteFileW(look_alike.c_str());

  // Asynchronous: FALSE at once, the events come through the message loop.
  VARIANT on = Bool(true);
  // A property put through Call, so the Bool is cleared there.
  control.Call(L"Asynchronous", DISPATCH_PROPERTYPUT, {on}, nullptr);
  const std::string later = work + "\\later.bin";
  WriteFileOf(later, 100000, "PURGEWELL-MARKER");
  sink.heard.clear();
  const bool returned = control.Method(L"DeleteFile", {Str(later), Long(1)});
  // Sampled at once: an asynchronous call must raise no event before it returns.
  const size_t at_return = sink.heard.size();
  // Pumps for up to 30 seconds until OnFileDeleted arrives. Events come only through this thread's
  // message loop, so nothing would arrive without pumping.
  const ULONGLONG until = GetTickCount64() + 30000;
  while (Count(sink.heard, 3) == 0 && GetTickCount64() < until) {
    DrainMessages();
    // Waits up to 20 ms for new input instead of spinning; with no handles it returns on a message
    // or at the timeout.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  Sleep(100);  // the worker publishes its result as it ends
  // LastErrorNumber 0, read after the Sleep, shows the worker ended without error.
  Check(!returned && at_return == 0 && Count(sink.heard, 3) == 1 && !Exists(later) &&
            AllOnThisThread(sink.heard) && control.Number(L"LastErrorNumber") == 0,
        "asynchronous DeleteFile returns FALSE at once; its events arrive through the loop");
  VARIANT off = Bool(false);
  // Switched off again so the later steps run synchronously.
  control.Call(L"Asynchronous", DISPATCH_PROPERTYPUT, {off}, nullptr);

  // Free space: a lone letter is no drive; a real one is filled and reported.
  sink.heard.clear();
  // "C" without a colon is no drive; 15 is the Win32 ERROR_INVALID_DRIVE.
  const bool lone = control.Method(L"ClearFreeSpace", {Str("C"), Long(1)});
  Check(
      !lone && sink.heard.size() == 1 && sink.heard[0].id == 2 && sink.heard[0].numbers.at(0) == 15,
      "ClearFreeSpace(\"C\"): FALSE and OnError(15)");
  if (!drive.empty()) {
    // A fill file left by an earlier run is reported with a create-new's code
    // (80) and kept: the wipe does not take it over.
    const std::string leftover = drive.substr(0, 3) + "PGWTEMP";
    // drive.substr(0, 3) keeps the root, for example "D:\", where the wipe puts its fill file.
    // CREATE_NEW makes WriteFileOf fail if the file is already there.
    WriteFileOf(leftover, 10, "");
    sink.heard.clear();
    const bool over_leftover = control.Method(L"ClearFreeSpace", {Str(drive), Long(1)});
    // Only the presence of OnError(80) and the kept file are required; other errors may be raised
    // as well.
    Check(!over_leftover && Count(sink.heard, 2) >= 1 &&
              std::find_if(sink.heard.begin(), sink.heard.end(),
                           [](const Heard& h) {
                             return h.id == 2 && h.numbers.at(0) == ERROR_FILE_EXISTS;
                           }) != sink.heard.end() &&
              Exists(leftover),
          "a leftover fill file: FALSE, OnError(80), the file kept");
    DeleteFileA(leftover.c_str());
    sink.heard.clear();
    const bool wiped = control.Method(L"ClearFreeSpace", {Str(drive), Long(1)});
    const size_t reports = Count(sink.heard, 5);
    // The pointers stay null when no report came. In the check, && stops at reports >= 2 before
    // they are dereferenced.
    const Heard* first = reports ? &sink.heard.front() : nullptr;
    const Heard* last = reports ? &sink.heard.back() : nullptr;
    // The first event must be a 0% report naming the root, and the last must be at least 95%.
    // Since front and back are both reports, no other event came first or last.
    Check(wiped && reports >= 2 && first->id == 5 && first->texts.at(0) == drive.substr(0, 3) &&
              first->numbers.at(0) == 0 && last->id == 5 && last->numbers.at(0) >= 95 &&
              Count(sink.heard, 6) == 0,
          "ClearFreeSpace(" + drive + ") returns TRUE, reports from 0% to " +
              (last ? std::to_string(last->numbers.at(0)) : std::string("-")) + "%, " +
              std::to_string(reports) + " reports, no OnCleanFreeSpace");
    // Neither fill file name may remain after a successful wipe.
    Check(!Exists(drive.substr(0, 3) + "PGWTEMP") && !Exists(drive.substr(0, 3) + "PGWTEMP1"),
          "no fill file is left");
  }

  if (point) {
    // Unadvise comes before the releases, so the control no longer calls the stack-held sink after
    // Run returns.
    Check(SUCCEEDED(point->Unadvise(cookie)), "Unadvise releases the sink");
    point->Release();
  }
  if (container) container->Release();
  dispatch->Release();
  // g_heard would dangle once sink goes out of scope, so it is cleared before returning.
  g_heard = nullptr;
}

// What a container asks of the control it places: its status bits, its
// fixed extent, its persisted state and its design-time picture.
void RunContainer() {
  // A second control is created through IUnknown, as a container would create it. If any of the
  // five interfaces is missing, the rest is skipped.
  IUnknown* control = nullptr;
  if (FAILED(CoCreateInstance(kControlClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&control)))) {
    return;
  }
  IOleObject* ole = nullptr;
  IOleControl* ole_control = nullptr;
  IOleInPlaceObject* in_place = nullptr;
  IViewObject2* view = nullptr;
  IPersistStreamInit* persist = nullptr;
  control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
  control->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&ole_control));
  control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&in_place));
  control->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view));
  control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
  Check(ole && ole_control && in_place && view && persist,
        "IOleObject, IOleControl, IOleInPlaceObject, IViewObject2 and IPersistStreamInit");
  if (!(ole && ole_control && in_place && view && persist)) return;

  DWORD status = 0;
  ole->GetMiscStatus(DVASPECT_CONTENT, &status);
  // The exact bit set is compared, so any added or missing OLEMISC flag fails the check.
  Check(status == 0x20591, "GetMiscStatus: 0x20591 (invisible at run time, inside-out...)");
  SIZEL size{5000, 3000};
  // The requested extent is ignored: the control keeps its fixed size.
  ole->SetExtent(DVASPECT_CONTENT, &size);
  SIZEL now{};
  ole->GetExtent(DVASPECT_CONTENT, &now);
  // 40 pixels at 96 per inch is 40 × 2540 / 96 ≈ 1058 HIMETRIC units, which are hundredths of a
  // millimetre.
  Check(now.cx == 1058 && now.cy == 1058, "any extent snaps back to 40 x 40 pixels (" +
                                              std::to_string(now.cx) + " x " +
                                              std::to_string(now.cy) + " HIMETRIC)");
  CONTROLINFO info{};
  info.cb = sizeof info;
  Check(SUCCEEDED(ole_control->GetControlInfo(&info)) && info.cAccel == 0,
        "GetControlInfo: no mnemonics");
  // Preset to a non-null value, so the check proves that GetWindow both failed and cleared it.
  HWND window = reinterpret_cast<HWND>(1);
  Check(FAILED(in_place->GetWindow(&window)) && window == nullptr, "windowless in place");

  // Persisted state: the version stamp 2.0, the extent, no stock properties.
  IStream* stream = nullptr;
  // TRUE lets the stream free its memory on Release.
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  persist->InitNew();
  ULARGE_INTEGER most{};
  persist->GetSizeMax(&most);
  // Saved with fClearDirty TRUE, so IsDirty right after must give S_FALSE.
  const HRESULT saved = persist->Save(stream, TRUE);
  Check(persist->IsDirty() == S_FALSE, "a new control is not modified");
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  DWORD words[4] = {};
  ULONG read = 0;
  stream->Read(words, sizeof words, &read);
  // The stream's size must equal GetSizeMax exactly. Its first 16 bytes are four DWORDs: version,
  // width, height and stock-property flags.
  Check(SUCCEEDED(saved) && stat.cbSize.QuadPart == most.QuadPart && read == 16 &&
            words[0] == 0x00020000 && words[1] == 1058 && words[2] == 1058 && words[3] == 0,
        "Save writes _Version 0x00020000, the extent and _StockProps 0");

  // Loaded from that state, a control starts synchronous.
  IDispatch* dispatch = nullptr;
  control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  Control typed(dispatch);
  VARIANT on = Bool(true);
  typed.Call(L"Asynchronous", DISPATCH_PROPERTYPUT, {on}, nullptr);
  // Rewound so that Load reads the state saved above, from before Asynchronous was set.
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  Check(persist->IsDirty() == S_OK, "writing Asynchronous marks the control modified");
  // Loading replaces the state and clears the dirty flag set by the put.
  Check(SUCCEEDED(persist->Load(stream)) && persist->IsDirty() == S_FALSE, "the saved state loads");
  IDispatch* fresh_dispatch = nullptr;
  IPersistStreamInit* fresh = nullptr;
  // A second control loads the same stream, saved while Asynchronous was still FALSE. The HRESULTs
  // are not checked here.
  CoCreateInstance(kControlClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                   reinterpret_cast<void**>(&fresh_dispatch));
  fresh_dispatch->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&fresh));
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  fresh->Load(stream);
  Control loaded(fresh_dispatch);
  VARIANT value;
  loaded.Call(L"Asynchronous", DISPATCH_PROPERTYGET, {}, &value);
  Check(V_VT(&value) == VT_BOOL && V_BOOL(&value) == VARIANT_FALSE,
        "a control loaded from saved state starts with Asynchronous FALSE");
  fresh->Release();
  fresh_dispatch->Release();
  stream->Release();
  dispatch->Release();

  // The design-time picture: the 40 x 40 bitmap stretched over the rectangle.
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = 80;
  // A negative height makes the DIB top-down, so row y starts at y * 80 in bits.
  format.bmiHeader.biHeight = -80;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(canvas, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ before = SelectObject(canvas, surface);
  // Every pixel is prefilled with 0x11 bytes, a colour neither expected value has, so a pixel left
  // unpainted fails the check.
  std::memset(bits, 0x11, 80 * 80 * 4);
  RECTL area{0, 0, 80, 80};
  // lindex -1 asks for the whole content. The 80 x 80 rectangle is twice the bitmap's size, so the
  // bitmap must be stretched.
  const HRESULT drawn = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas, &area,
                                   nullptr, nullptr, 0);
  // Flushes GDI's batch so the DIB memory holds the drawing before it is read.
  GdiFlush();
  // Drops the top byte and keeps the low 24 bits, the colour as 0xRRGGBB.
  auto pixel = [&](int x, int y) { return static_cast<const DWORD*>(bits)[y * 80 + x] & 0xFFFFFF; };
  // Corners are the picture's gray background, the middle its dark body.
  Check(SUCCEEDED(drawn) && pixel(2, 2) == 0xC0C0C0 && pixel(40, 40) == 0x323C46,
        "Draw paints the design-time picture (" + std::to_string(pixel(2, 2)) + ", " +
            std::to_string(pixel(40, 40)) + ")");
  SelectObject(canvas, before);
  DeleteObject(surface);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);

  // The one property page, shown in a window of the container's.
  ISpecifyPropertyPages* specify = nullptr;
  CAUUID pages{};
  control->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify));
  // GetPages allocates pElems with CoTaskMemAlloc. It is freed below whatever the result, and
  // CoTaskMemFree accepts null.
  const bool listed = specify && SUCCEEDED(specify->GetPages(&pages)) && pages.cElems == 1;
  Check(listed && pages.pElems[0] == kPropPage, "the control lists its one property page");
  IPropertyPage* page = nullptr;
  if (listed) {
    CoCreateInstance(pages.pElems[0], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                     reinterpret_cast<void**>(&page));
  }
  CoTaskMemFree(pages.pElems);
  if (specify) specify->Release();
  Check(page != nullptr, "the property page class makes a page");
  if (page != nullptr) {
    // A frame sizes itself from the page's size before it makes the page:
    // pixels, the same before and after, not the template's dialog units.
    PROPPAGEINFO before{};
    before.cb = sizeof before;
    // Asked before Activate, as a frame does when it sizes itself.
    page->GetPageInfo(&before);
    CoTaskMemFree(before.pszTitle);
    // A hidden popup stands in for the container's page frame, and Activate places the page inside
    // it.
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    RECT area{0, 0, 400, 200};
    const HRESULT shown = page->Activate(frame, &area, TRUE);
    PROPPAGEINFO page_info{};
    page_info.cb = sizeof page_info;
    page->GetPageInfo(&page_info);
    char text[64] = {};
    // The page's dialog is the frame's first child, and its item 204 is read as the version text.
    GetDlgItemTextA(GetWindow(frame, GW_CHILD), 204, text, sizeof text);
    const std::string title = page_info.pszTitle ? NarrowText(page_info.pszTitle) : "";
    Check(SUCCEEDED(shown) && title == "Version" && std::string(text) == "Version: 2.0.3." &&
              page->IsPageDirty() == S_FALSE,
          "the page, titled \"" + title + "\", shows \"" + text + "\" and edits nothing");
    // The size must be the same before and after Activate, and large enough to be pixels rather
    // than dialog units.
    Check(before.size.cx == page_info.size.cx && before.size.cy == page_info.size.cy &&
              before.size.cx > 250 && before.size.cy > 110,
          "the page's size is in pixels before it is made: " + std::to_string(before.size.cx) +
              " x " + std::to_string(before.size.cy));
    CoTaskMemFree(page_info.pszTitle);
    CoTaskMemFree(page_info.pszDocString);
    CoTaskMemFree(page_info.pszHelpFile);
    // Deactivate destroys the page's window before the frame that holds it is destroyed.
    page->Deactivate();
    page->Release();
    DestroyWindow(frame);
  }

  persist->Release();
  view->Release();
  in_place->Release();
  ole_control->Release();
  ole->Release();
  control->Release();
}

// A sink that lets go of the control from inside an event handler.
class Releaser final : public IDispatch {
 public:
  // The host's only reference, from CoCreateInstance; Invoke releases it at the first event.
  IDispatch* control = nullptr;
  bool released = false;
  // Counts events delivered after the release; the lifetime check requires zero.
  int events_after = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kEvents) {
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The sink lives on the stack in RunLifetime, so counts are not tracked and the constants only
  // show the object is alive.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  // Returns S_OK either way. The first call drops the control's last host reference while the
  // control is still inside this event.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (released) {
      ++events_after;
    } else {
      // The host's last reference goes while the control is raising this event.
      released = true;
      control->Release();
    }
    return S_OK;
  }
};

// The control's lifetime as a host meets it: released from inside its own
// event while an asynchronous operation runs, and the module unloadable once
// nothing of it is alive.
void RunLifetime(const std::string& work) {
  // The sink holds the only reference the host keeps to the control, so its release in Invoke ends
  // the control.
  Releaser sink;
  HRESULT made = CoCreateInstance(kControlClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&sink.control));
  if (FAILED(made)) return;
  Check(GetModuleHandleA("purgewell.dll") != nullptr, "the control's module is loaded");
  IConnectionPointContainer* container = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  // HRESULTs are not checked, since Run has already shown the control offers this container and
  // point.
  sink.control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  container->FindConnectionPoint(kEvents, &point);
  point->Advise(&sink, &cookie);
  // Releasing the point and container right away leaves sink.control as the host's only reference.
  point->Release();
  container->Release();

  // Many small files: the release comes at the first event, long before the end.
  const std::string tree = work + "\\released";
  bool wrote = CreateDirectoryA(tree.c_str(), nullptr);
  for (int i = 0; i < 200; ++i) {
    // WriteFileOf comes first in the &&, so every file is attempted even after one has failed.
    wrote = WriteFileOf(tree + "\\f" + std::to_string(i), 70000, "x") && wrote;
  }
  Check(wrote, "200 files to shred are written");
  Control control(sink.control);
  VARIANT on = Bool(true);
  control.Call(L"Asynchronous", DISPATCH_PROPERTYPUT, {on}, nullptr);
  // Asynchronous, so the call returns at once. The first event comes through the loop below, where
  // the sink releases the control.
  const bool returned = control.Method(L"DeleteDirectory", {Str(tree), Long(1)});
  const ULONGLONG until = GetTickCount64() + 30000;
  while (!sink.released && GetTickCount64() < until) {
    DrainMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  // Whatever was queued is dropped with the control.
  for (int i = 0; i < 20; ++i) {
    // About 200 ms more of pumping gives any message still queued for the released control a
    // chance to arrive; events_after must stay 0.
    DrainMessages();
    Sleep(10);
  }
  Check(!returned && sink.released && sink.events_after == 0,
        "a host that releases the control inside an event hears nothing more (" +
            std::to_string(sink.events_after) + " after)");
  // The control is released at the first event of 200 files, so the operation cannot have finished
  // and the folder remains.
  Check(Exists(tree), "the cancelled operation left its folder");

  // Nothing of the module is alive now: it may be unloaded.
  CoFreeUnusedLibrariesEx(0, 0);
  // CoFreeUnusedLibrariesEx(0, 0) unloads at once any in-process server whose DllCanUnloadNow
  // returns S_OK, so the module is gone only if no object or lock of it remains.
  Check(GetModuleHandleA("purgewell.dll") == nullptr,
        "with every object gone the module unloads (DllCanUnloadNow)");
}

}  // namespace

// Runs the three groups in one COM apartment. RunLifetime comes last because it expects the module
// to unload.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: com_client <empty work folder> [<drive root>]\n");
    return 100;
  }
  // A single-threaded apartment, so events reach this thread through its message loop.
  CoInitialize(nullptr);
  Run(argv[1], argc > 2 ? argv[2] : "");
  RunContainer();
  RunLifetime(argv[1]);
  CoUninitialize();
  std::printf("%d failed\n", g_failures);
  // The number of failed checks becomes the exit code; 100 marks a usage error.
  return g_failures;
}

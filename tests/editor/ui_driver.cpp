/*
 * Provides the test driver's Win32 plumbing: windows are found by class among top-level windows,
 * text is read through timed messages, and keys are sent through the input queue. Child processes
 * are owned by a move-only handle that terminates them at the end. ExchangeFolder copies the
 * programs named in Under() into a fresh temp folder. Handoff writes the clip to a file, starts
 * the launcher with that file as standard input, and later reads what it printed. EditorWindow and
 * DismissMessageBox poll for the editor's window and its dialog boxes, while Normalised and
 * Transformed compute the expected output. Under() must be filled before any of this runs.
 */
#include "ui_driver.h"

#include <algorithm>
#include <cstdio>

#include "articulation.h"
#include "textfile.h"

namespace uitest {

// The length is asked first with a timeout, so a hung window yields an empty string rather than
// blocking. The buffer holds one extra character for the terminator. The result is cut to the
// smaller of the reported and the copied count, which drops the terminator and never keeps more
// than was copied; if WM_GETTEXT times out, got stays 0 and the text is empty.
std::wstring WindowText(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kTimeoutMs, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                      kTimeoutMs, &got);
  text.resize(std::min<std::size_t>(got, length));
  return text;
}

namespace {

// Class names longer than 63 characters are cut; every class compared against in this file is far
// shorter.
std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

HWND FindChild(HWND parent, const wchar_t* window_class, const wchar_t* caption) {
  return FindWindowExW(parent, nullptr, window_class, caption);
}

// Both the virtual key and its scan code are filled in; the event is a press unless `up` is set.
INPUT Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// All events go to SendInput in one call, so a chord's presses and releases enter the queue back
// to back.
void Send(std::vector<INPUT> inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Sleep(150);  // let the editor take them
}

// The first visible top-level window of a class, in the z-order.
struct VisibleSearch {
  const wchar_t* window_class;
  HWND found = nullptr;
};

// Returning FALSE stops EnumWindows at the first match; TRUE moves on to the next window, which
// EnumWindows visits from the top of the z-order down.
BOOL CALLBACK FindVisible(HWND hwnd, LPARAM lparam) {
  auto& search = *reinterpret_cast<VisibleSearch*>(lparam);
  if (ClassOf(hwnd) != search.window_class || !IsWindowVisible(hwnd)) return TRUE;
  search.found = hwnd;
  return FALSE;
}

// Returns nullptr when no visible window of the class exists.
HWND VisibleWindow(const wchar_t* window_class) {
  VisibleSearch search{window_class};
  EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND VisibleBox() { return VisibleWindow(L"#32770"); }
HWND VisibleEditor() { return VisibleWindow(L"TMain"); }

// Always returns TRUE so that every visible window is listed, hidden ones being skipped.
BOOL CALLBACK DescribeWindow(HWND hwnd, LPARAM lparam) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  DWORD id = 0;
  GetWindowThreadProcessId(hwnd, &id);
  std::string& text = *reinterpret_cast<std::string*>(lparam);
  text += "\n  " + Narrow(ClassOf(hwnd)) + " \"" + Narrow(WindowText(hwnd)) + "\" of process " + std::to_string(id);
  return TRUE;
}

// EnumChildWindows also visits grandchildren, so nested buttons are collected too.
BOOL CALLBACK CollectButtons(HWND hwnd, LPARAM lparam) {
  if (ClassOf(hwnd) == L"Button" && IsWindowVisible(hwnd)) {
    reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(hwnd);
  }
  return TRUE;
}

// The pixels (0x00RRGGBB) of a w x h area drawn by `draw` into a fresh bitmap.
template <class Draw>
std::vector<DWORD> Pixels(int w, int h, Draw&& draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so pixel (x, y) is at index y * w + x, matching the
  // screen copy row for row.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits each pixel is exactly one DWORD, which the vector copy below relies on.
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw(dc);
  // GDI may batch drawing; the flush makes sure `bits` holds everything drawn before it is copied.
  GdiFlush();
  std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + w * h);
  // Only the colour bytes are compared; the top byte is cleared so that whatever GDI leaves there
  // never makes equal colours differ.
  for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
  // The old object is put back before the bitmap is deleted, since a bitmap still selected into a
  // DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// Whether the control shows `icon` on screen: its opaque pixels (those that
// look the same on white and on black) match what the screen shows there.
bool ShowsIcon(HWND control, HICON icon) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // Only the top-left area the size of a standard icon is compared, clipped to the control so the
  // screen copy stays inside it.
  const int w = std::min<int>(rect.right - rect.left, GetSystemMetrics(SM_CXICON));
  const int h = std::min<int>(rect.bottom - rect.top, GetSystemMetrics(SM_CYICON));
  if (w <= 0 || h <= 0) return false;
  // Renders the icon at (0, 0) over a solid stock brush, giving its look on that background.
  auto on = [&](int colour) {
    return Pixels(w, h, [&](HDC dc) {
      RECT all{0, 0, w, h};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(colour)));
      DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    });
  };
  const std::vector<DWORD> white = on(WHITE_BRUSH), black = on(BLACK_BRUSH);
  const std::vector<DWORD> screen = Pixels(w, h, [&](HDC dc) {
    HDC screen_dc = GetDC(nullptr);
    // The screen is copied from the control's top-left corner, where a static icon control draws
    // its icon.
    BitBlt(dc, 0, 0, w, h, screen_dc, rect.left, rect.top, SRCCOPY);
    ReleaseDC(nullptr, screen_dc);
  });
  std::size_t opaque = 0, same = 0;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    // A pixel that differs between white and black backgrounds is at least partly transparent and
    // says nothing about the icon, so it is skipped.
    if (white[i] != black[i]) continue;
    ++opaque;
    if (screen[i] == white[i]) ++same;
  }
  // Needs more than 64 opaque pixels and at least 90 % of them matching, checked with integers:
  // 400 opaque and 360 same gives 3600 >= 3600, true; 359 same fails.
  return opaque > 64 && same * 10 >= opaque * 9;
}

}  // namespace

// One process-wide instance, which main assigns before the tests run and every other function
// reads.
Programs& Under() {
  static Programs programs;
  return programs;
}

std::wstring WindowsPath(const char* path) {
  std::wstring result = Wide(path);
  if (!result.empty() && result[0] == L'/') result = L"Z:" + result;
  for (wchar_t& c : result) {
    if (c == L'/') c = L'\\';
  }
  return result;
}

void WriteFileBytes(const std::wstring& path, std::string_view bytes) { winfiles::WriteBytes(path, bytes); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ---------------------------------------------------------------------------

ExchangeFolder::ExchangeFolder() {
  // Counts the folders made in this process; with the process id it makes every folder name
  // distinct, also across parallel test runs.
  static int count = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"brevant ui " + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++count);
  // The result is not checked; a failure shows up when the copies below report errors.
  CreateDirectoryW(path_.c_str(), nullptr);
  // A program that is not there fails its test when it does not start; this
  // says why.
  const auto copy = [&](const std::wstring& from, const wchar_t* name) {
    const std::wstring to = *this / name;
    if (const DWORD error = winfiles::CopyFileOver(from, to); error != ERROR_SUCCESS) {
      std::fprintf(stderr, "cannot copy %s to %s (error %lu)\n", winfiles::Narrow(from).c_str(),
                   winfiles::Narrow(to).c_str(), error);
    }
  };
  copy(Under().editor, L"BrevantApp.exe");
  // The editor is always copied, the launcher only when a path for it was given.
  if (!Under().launcher.empty()) copy(Under().launcher, L"Brevant.exe");
}

ExchangeFolder::~ExchangeFolder() {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((*this / L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = *this / name;
      // Clearing the attributes lets read-only files be deleted too.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // RemoveDirectoryW removes only an empty folder; a subfolder with contents stays, and so
        // does this folder.
        RemoveDirectoryW(path.c_str());
      } else {
        // A program that has only just ended may still hold its file a moment.
        WaitFor(2000, [&] { return DeleteFileW(path.c_str()) != 0; });
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(path_.c_str());
}

// Sorted so tests can compare against a fixed vector whatever order the search returns.
std::vector<std::wstring> ExchangeFolder::Names() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((*this / L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L".." && name != L"BrevantApp.exe" && name != L"Brevant.exe") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------------------

Process::Process(const std::wstring& program, const std::wstring& arguments, const std::wstring& directory,
                 HANDLE in, HANDLE out) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Standard handles are set only when at least one is given; standard error then goes to the same
  // file as output.
  if (in != nullptr || out != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = out;
  }
  PROCESS_INFORMATION info{};
  // The same condition asks for handle inheritance, so the child receives `in` and `out`. On
  // failure handle_ stays null and started() is false.
  if (winfiles::StartProcess(program, arguments, in != nullptr || out != nullptr, directory.c_str(), startup, info)) {
    handle_ = info.hProcess;
    id_ = info.dwProcessId;
  }
}

// The source's handle is nulled so only one destructor closes it.
Process::Process(Process&& other) noexcept : handle_(other.handle_), id_(other.id_) { other.handle_ = nullptr; }

// Swapping hands the old handle to `other`, whose destructor then ends and closes it; Handoff's
// destructor ends its launcher this way.
Process& Process::operator=(Process&& other) noexcept {
  std::swap(handle_, other.handle_);
  std::swap(id_, other.id_);
  return *this;
}

// A process still running is terminated with exit code 99, given up to 5 s to go, and its handle
// is closed either way.
Process::~Process() {
  if (handle_ == nullptr) return;
  if (WaitForSingleObject(handle_, 0) != WAIT_OBJECT_0) {
    TerminateProcess(handle_, 99);
    WaitForSingleObject(handle_, 5000);
  }
  CloseHandle(handle_);
}

// On a time-out the process is killed with code 99 and `exit_code` is left untouched.
bool Process::Wait(DWORD timeout_ms, DWORD* exit_code) {
  if (handle_ == nullptr) return false;
  if (WaitForSingleObject(handle_, timeout_ms) != WAIT_OBJECT_0) {
    TerminateProcess(handle_, 99);
    WaitForSingleObject(handle_, 5000);
    return false;
  }
  if (exit_code != nullptr) GetExitCodeProcess(handle_, exit_code);
  return true;
}

// Unlike Wait, `exit_code` must not be null: it is written without a check once the process has
// ended.
bool Process::Ended(DWORD* exit_code) const {
  if (handle_ == nullptr || WaitForSingleObject(handle_, 0) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(handle_, exit_code);
  return true;
}

// The handle stays open, so Ended and Wait still report the end and the destructor then finds
// nothing left to kill.
void Process::Kill() {
  if (handle_ == nullptr) return;
  TerminateProcess(handle_, 1);
  WaitForSingleObject(handle_, 5000);
}

// The working folder is the exchange folder, so relative file names in `arguments` resolve inside
// it.
Process StartEditor(const ExchangeFolder& folder, const std::wstring& arguments) {
  return Process(folder / L"BrevantApp.exe", arguments, folder.path());
}

// ---------------------------------------------------------------------------

EditorWindow::EditorWindow(DWORD timeout_ms) {
  // Any visible one: a hidden editor window (one still being made, or one of
  // an ended process that lingers a moment) never hides it.
  WaitFor(timeout_ms, [&] { return (window_ = VisibleEditor()) != nullptr; });
  // Without a window every control handle stays null.
  if (window_ == nullptr) return;
  memo_ = FindChild(window_, L"Edit", nullptr);
  ok_ = FindChild(window_, L"Button", L"&OK");
  cancel_ = FindChild(window_, L"Button", L"Cancel");
  // The first caption found wins, so copy_ is whichever of the three tool buttons the window has.
  for (const wchar_t* caption : {L"Copy Articulation from First Bar", L"Copy Marks from First Bar",
                                 L"Copy Marks and Slurs from First Bar"}) {
    if (copy_ == nullptr) copy_ = FindChild(window_, L"Button", caption);
  }
  // The window takes input once its first control has the focus.
  WaitFor(timeout_ms, [&] { return Focus() != nullptr; });
}

// False once the window is destroyed or merely hidden.
bool EditorWindow::IsOpen() const { return window_ != nullptr && IsWindow(window_) && IsWindowVisible(window_); }

// Only destruction counts here; a window that is merely hidden is still waited for.
bool EditorWindow::WaitClosed(DWORD timeout_ms) const {
  return WaitFor(timeout_ms, [&] { return !IsWindow(window_); });
}

std::wstring EditorWindow::Text() const { return WindowText(memo_); }

// Counts UTF-16 units and gives 0 when the message times out.
std::size_t EditorWindow::TextLength() const {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(memo_, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kTimeoutMs, &length);
  return length;
}

void EditorWindow::SetText(const std::wstring& text) const {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(memo_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, kTimeoutMs,
                      &result);
}

// Asks for the focus of the editor's GUI thread, since GetFocus only reports windows of the
// calling thread.
HWND EditorWindow::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::wstring EditorWindow::Caption() const { return WindowText(window_); }

RECT EditorWindow::ClientRect() const {
  RECT rect{};
  GetClientRect(window_, &rect);
  // Treating the RECT as two POINTs converts both corners to screen coordinates.
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

DWORD EditorWindow::ProcessId() const {
  DWORD id = 0;
  GetWindowThreadProcessId(window_, &id);
  return id;
}

// Posted, so it returns before the editor has handled the click.
void EditorWindow::Click(HWND button) const { PostMessageW(button, BM_CLICK, 0, 0); }

// Retries SetForegroundWindow every 20 ms for up to 5 s and returns without a signal if the window
// never comes to the front.
void EditorWindow::Activate() const {
  WaitFor(5000, [&] {
    if (GetForegroundWindow() == window_) return true;
    SetForegroundWindow(window_);
    return false;
  });
}

void EditorWindow::Keys(const std::vector<WORD>& keys) const {
  Activate();
  for (WORD key : keys) Send({Key(key, false), Key(key, true)});
}

// The loop runs repeats + 1 times, so Hold(VK_RETURN, 6) sends seven presses and then one release.
void EditorWindow::Hold(WORD key, int repeats) const {
  Activate();
  for (int i = 0; i <= repeats; ++i) {
    Send({Key(key, false)});
    Sleep(30);  // about the system's repeat rate
  }
  Send({Key(key, true)});
}

void EditorWindow::Chord(WORD modifier, WORD key) const {
  Activate();
  Send({Key(modifier, false), Key(key, false), Key(key, true), Key(modifier, true)});
}

// ---------------------------------------------------------------------------

MessageBoxSeen DismissMessageBox(DWORD timeout_ms, Dismiss how) {
  MessageBoxSeen seen;
  WaitFor(timeout_ms, [&] { return (seen.box = VisibleBox()) != nullptr; });
  // With no box, every field keeps its default and nothing is dismissed.
  if (seen.box == nullptr) return seen;
  Sleep(100);  // fully built
  seen.caption = WindowText(seen.box);
  seen.text = WindowText(GetDlgItem(seen.box, 0xFFFF));
  // Any visible editor window counts, not only the box's owner.
  seen.owner_window_visible = VisibleEditor() != nullptr;
  // The icon: a static control that shows one of the system's icons.
  HICON error_icon = LoadIconW(nullptr, IDI_ERROR), information_icon = LoadIconW(nullptr, IDI_INFORMATION);
  for (HWND child = GetWindow(seen.box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) != L"Static" || !IsWindowVisible(child)) continue;
    // The flags are ORed over every visible static child, so each is set as soon as any child
    // shows that icon.
    seen.error_icon = seen.error_icon || ShowsIcon(child, error_icon);
    seen.information_icon = seen.information_icon || ShowsIcon(child, information_icon);
  }
  std::vector<HWND> buttons;
  EnumChildWindows(seen.box, CollectButtons, reinterpret_cast<LPARAM>(&buttons));
  for (HWND button : buttons) seen.buttons.push_back(WindowText(button));
  // For Enter the box is brought to the front first, so the key reaches the box and not the
  // editor.
  if (how == Dismiss::kEnter) {
    WaitFor(5000, [&] {
      if (GetForegroundWindow() == seen.box) return true;
      SetForegroundWindow(seen.box);
      return false;
    });
    Send({Key(VK_RETURN, false), Key(VK_RETURN, true)});
  } else if (HWND ok = GetDlgItem(seen.box, IDOK); ok != nullptr) {
    PostMessageW(ok, BM_CLICK, 0, 0);
  }
  HWND box = seen.box;
  // The handle is copied for the lambda; the box counts as gone once destroyed or hidden.
  WaitFor(timeout_ms, [&] { return !IsWindow(box) || !IsWindowVisible(box); });
  return seen;
}

// A window whose process has ended (an editor that its launcher's end took
// along) may linger a moment: it is waited for too, so that the next case
// never finds it.
void EndStrayEditors() {
  // At most ten windows are handled per call. FindWindowW also finds hidden windows, so lingering
  // ones are waited out too.
  for (int i = 0; i < 10; ++i) {
    HWND hwnd = FindWindowW(L"TMain", nullptr);
    if (hwnd == nullptr) return;
    DWORD id = 0;
    GetWindowThreadProcessId(hwnd, &id);
    // When the process can no longer be opened, its window is still waited for below.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (process != nullptr) {
      TerminateProcess(process, 99);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
    WaitFor(5000, [&] { return !IsWindow(hwnd); });
  }
}

std::string VisibleWindows() {
  std::string text = "visible windows:";
  EnumWindows(DescribeWindow, reinterpret_cast<LPARAM>(&text));
  return text;
}

// Any visible dialog window counts, whatever process owns it.
bool NoMessageBoxFor(DWORD ms) { return !WaitFor(ms, [] { return VisibleBox() != nullptr; }); }

// ---------------------------------------------------------------------------

Handoff::Handoff(const ExchangeFolder& folder, std::string_view clip, const std::wstring& arguments) {
  // Standard streams are files beside the exchange folder.
  in_path_ = folder.path() + L".stdin";
  // Both files sit beside the folder rather than inside it, so Names never lists them; this
  // object's destructor removes them.
  out_path_ = folder.path() + L".stdout";
  WriteFileBytes(in_path_, clip);
  // The handles are inheritable so the launcher receives them as its standard streams.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = CreateFileW(in_path_.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
  // CREATE_ALWAYS starts an empty output file each time; read sharing lets Status and Finish read
  // it while the launcher still writes.
  HANDLE out = CreateFileW(out_path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  launcher_ = Process(folder / L"Brevant.exe", arguments, folder.path(), in, out);
  // The launcher holds its own inherited copies, so the driver's handles can close once it has
  // started.
  CloseHandle(in);
  CloseHandle(out);
}

Handoff::~Handoff() {
  // The launcher is ended before the files are deleted, since its open handles would keep them
  // from going.
  launcher_ = Process();  // a launcher still running is ended first
  DeleteFileW(in_path_.c_str());
  DeleteFileW(out_path_.c_str());
}

std::string Handoff::Status() const {
  DWORD code = 0;
  std::string text = launcher_.Ended(&code) ? "the launcher ended with exit code " + std::to_string(code)
                                            : std::string("the launcher still runs");
  return text + ", it printed \"" + ReadFileBytes(out_path_) + "\"; " + VisibleWindows();
}

// The output is read after the wait, so it holds everything printed; after a time-out it holds
// what was written before the kill.
LauncherResult Handoff::Finish(DWORD timeout_ms) {
  LauncherResult result;
  result.ended = launcher_.Wait(timeout_ms, &result.exit_code);
  result.out = ReadFileBytes(out_path_);
  return result;
}

// ---------------------------------------------------------------------------

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

namespace {
std::vector<std::string> SplitClip(std::string_view clip) {
  // The text-line rule: a 0x1A ends the text, a CR (with an LF after it) a line.
  clip = clip.substr(0, clip.find('\x1A'));
  std::vector<std::string> lines;
  brevant::TextLines reader(clip);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}
}  // namespace

// Because Lines ends every line with CR LF, a non-empty result always ends in CR LF.
std::string Normalised(std::string_view clip) { return Lines(SplitClip(clip)); }

// An empty string stands for a clip that CopyArticulation refuses; otherwise the lines it changed
// in place are joined again.
std::string Transformed(std::string_view clip) {
  std::vector<std::string> lines = SplitClip(clip);
  if (!brevant::CopyArticulation(lines)) return {};
  return Lines(lines);
}

}  // namespace uitest

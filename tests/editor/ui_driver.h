// Drives the real Brevant.exe and BrevantApp.exe under Wine as a user would:
// starts them in a fresh exchange folder, finds the editor's window, reads
// and sets its text, presses its buttons by message and by key, reads and
// dismisses its message boxes, and collects what the launcher prints.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "winfiles.h"

namespace uitest {

inline constexpr DWORD kTimeoutMs = 30000;

// Polls `ready` every 20 ms until it holds or `timeout_ms` has passed.
template <class Ready>
bool WaitFor(DWORD timeout_ms, Ready&& ready) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (ready()) return true;
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(20);
  }
}

// Ends every editor still running and closes stray message boxes, so that
// one failed case never holds up the next.
void EndStrayEditors();

// For a failure's report: each visible top-level window, its class, caption
// and process.
std::string VisibleWindows();

// Where the programs under test are (set by main from the command line).
struct Programs {
  std::wstring editor;    // BrevantApp.exe
  std::wstring launcher;  // Brevant.exe
  std::wstring data;      // tests/data
  std::wstring holder;    // file_holder.exe, the stand-in for a virus scanner
};
Programs& Under();

// Text between UTF-16 and UTF-8, and whole files: the helpers of winfiles.h.
using winfiles::Narrow;
using winfiles::Wide;
// The file's bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::wstring& path) { return winfiles::ReadBytes(path).value_or(""); }
void WriteFileBytes(const std::wstring& path, std::string_view bytes);
bool Exists(const std::wstring& path);
std::wstring WindowText(HWND hwnd);
// A Unix path from the build becomes the Windows path Wine maps it to.
std::wstring WindowsPath(const char* path);

// A fresh folder in the temporary folder with both programs copied into it;
// removed again, with everything in it, at the end.
class ExchangeFolder {
 public:
  ExchangeFolder();
  ~ExchangeFolder();
  ExchangeFolder(const ExchangeFolder&) = delete;
  ExchangeFolder& operator=(const ExchangeFolder&) = delete;
  std::wstring operator/(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }
  const std::wstring& path() const { return path_; }
  // The names in the folder, sorted, the two programs left out.
  std::vector<std::wstring> Names() const;

 private:
  std::wstring path_;
};

// A process started by the driver; killed when still running at the end.
class Process {
 public:
  Process() = default;
  Process(const std::wstring& program, const std::wstring& arguments, const std::wstring& directory,
          HANDLE in = nullptr, HANDLE out = nullptr);
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();
  bool started() const { return handle_ != nullptr; }
  // Waits for the end; false (and the process killed) on a time-out.
  bool Wait(DWORD timeout_ms, DWORD* exit_code = nullptr);
  // Whether it has ended, and then with what exit code.
  bool Ended(DWORD* exit_code) const;
  // Ends it at once, as the task manager does.
  void Kill();
  DWORD id() const { return id_; }

 private:
  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
};

// The editor's window, found by its class, and its controls.
class EditorWindow {
 public:
  // Waits until a visible editor window exists; Found() tells whether one came.
  explicit EditorWindow(DWORD timeout_ms = kTimeoutMs);
  bool Found() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  HWND memo() const { return memo_; }
  HWND ok() const { return ok_; }
  HWND cancel() const { return cancel_; }
  HWND copy() const { return copy_; }  // whichever transformation it runs
  bool IsOpen() const;
  // Waits until the window has gone.
  bool WaitClosed(DWORD timeout_ms = kTimeoutMs) const;

  std::wstring Text() const;
  std::size_t TextLength() const;
  void SetText(const std::wstring& text) const;
  // The control that has the keyboard focus in the editor.
  HWND Focus() const;
  std::wstring Caption() const;
  RECT ClientRect() const;  // in screen coordinates
  DWORD ProcessId() const;

  // Presses a button the way a mouse click does (BM_CLICK), without waiting.
  void Click(HWND button) const;
  // Real keys through the input queue, with the window in front.
  void Keys(const std::vector<WORD>& keys) const;  // each pressed and let go in turn
  void Chord(WORD modifier, WORD key) const;       // e.g. Alt+O, Ctrl+Z, Shift+Tab
  // Holds the key down: one press, `repeats` repeated presses, then let go.
  void Hold(WORD key, int repeats) const;
  void Activate() const;

 private:
  HWND window_ = nullptr;
  HWND memo_ = nullptr;
  HWND ok_ = nullptr;
  HWND cancel_ = nullptr;
  HWND copy_ = nullptr;
};

// A message box (dialog class #32770) shown by the editor.
struct MessageBoxSeen {
  HWND box = nullptr;
  std::wstring caption;
  std::wstring text;
  bool error_icon = false;
  bool information_icon = false;
  std::vector<std::wstring> buttons;
  bool owner_window_visible = false;  // the editor's window was visible meanwhile
};
// How a message box is dismissed: its OK button clicked, or the Enter key.
enum class Dismiss { kClick, kEnter };
// Waits for a message box, reads it and dismisses it.
MessageBoxSeen DismissMessageBox(DWORD timeout_ms = kTimeoutMs, Dismiss how = Dismiss::kClick);
// True when no message box shows up within `ms`.
bool NoMessageBoxFor(DWORD ms);

// What the launcher printed and its exit code.
struct LauncherResult {
  bool ended = false;
  DWORD exit_code = 0;
  std::string out;
};

// A hand-off: the launcher started in an exchange folder with `clip` on its
// standard input and `arguments` on its command line. The editor's window is
// then looked for.
class Handoff {
 public:
  Handoff(const ExchangeFolder& folder, std::string_view clip, const std::wstring& arguments = L"");
  ~Handoff();
  Handoff(const Handoff&) = delete;
  Handoff& operator=(const Handoff&) = delete;
  LauncherResult Finish(DWORD timeout_ms = kTimeoutMs);
  void KillLauncher() { launcher_.Kill(); }
  // For a failure's report: whether the launcher still runs, else its exit
  // code, and what it has printed, with the windows on the desktop.
  std::string Status() const;

 private:
  std::wstring in_path_, out_path_;
  Process launcher_;
};

// The editor started directly with `arguments` in `folder`.
Process StartEditor(const ExchangeFolder& folder, const std::wstring& arguments);

// Clip text helpers.
std::string Lines(const std::vector<std::string>& lines);  // each + CR LF
// What the text-line rule and the transformation make of a clip.
std::string Normalised(std::string_view clip);
std::string Transformed(std::string_view clip);

}  // namespace uitest

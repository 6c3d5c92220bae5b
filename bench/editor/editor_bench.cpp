// The editor with large clips, under Wine or on Windows: how long the real
// BrevantApp.exe takes to load a clip, to run "Copy Articulation from First
// Bar" and to accept with OK, each next to the floor that the multi-line edit
// control itself sets: a bare control's one set-text call for the same text.
//
// First of all, the start: from the process's creation until its window is
// shown, for the editor with an empty clip, for the bare window programs of
// BARE_DIR (bare_window.cpp: without a manifest, with the editor's, and with
// the editor's and its four controls), and with --earlier for an earlier
// build of the editor too, in turns.
//
// Usage: editor_bench [--earlier OLD_BrevantApp.exe] BrevantApp.exe BARE_DIR [LINES ...]
//        (default 10000 100000)
// Prints Markdown tables. Each figure of the large clips is the best of three runs.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "articulation.h"
#include "memotext.h"
#include "textfile.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// A clip of about `lines` lines whose first bar starts with an other object,
// so that every later bar gets one inserted line.
std::string MakeClip(int lines) {
  std::string clip =
      "!NoteWorthyComposerClip(2.75,Single)\r\n|Dynamic|Style:mf\r\n|Note|Dur:4th,Staccato|Pos:0\r\n"
      "|Note|Dur:8th|Pos:1\r\n|Bar\r\n";
  for (int bar = 0; bar < (lines - 6) / 3; ++bar) {
    clip += "|Note|Dur:4th,Tenuto|Pos:" + std::to_string(bar % 9 - 4) +
            "\r\n|Note|Dur:Half,Dotted|Pos:2^\r\n|Bar|Style:Single\r\n";
  }
  clip += "!NoteWorthyComposerClip-End\r\n";
  return clip;
}

std::string Transformed(const std::string& clip) {
  std::vector<std::string> lines;
  brevant::TextLines reader(clip);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  brevant::CopyArticulation(lines);
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::wstring Widen(const std::string& text) { return winlayer::DecodeClipText(text).text; }

void Write(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(file);
}

// The floor: one WM_SETTEXT into a fresh multi-line edit control of the
// editor's kind, in a window of this process.
double BareSetText(const std::wstring& text) {
  HWND parent = CreateWindowExW(0, L"Static", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 360, nullptr,
                                nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                  ES_AUTOHSCROLL | ES_WANTRETURN,
                              16, 56, 369, 209, parent, nullptr, nullptr, nullptr);
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  const auto start = Clock::now();
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  UpdateWindow(parent);
  const double ms = Ms(start);
  DestroyWindow(parent);
  return ms;
}

struct EditorTimes {
  double load = 0, transform = 0, ok = 0, end = 0;
  bool complete = false;
};

HWND WaitForWindow(const wchar_t* window_class = L"TMain") {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 300000) {
    HWND hwnd = FindWindowW(window_class, nullptr);
    if (hwnd != nullptr && IsWindowVisible(hwnd)) return hwnd;
    Sleep(1);
  }
  return nullptr;
}

// Starts `program` in `folder` on the two exchange files.
bool StartIn(const std::wstring& program, const std::wstring& folder, PROCESS_INFORMATION& info) {
  std::wstring command = L"\"" + program + L"\" BV_INPUT.$$$ BV_OUTPUT.$$$";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  return CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info) != 0;
}

// One run of the real editor on `clip` in a folder of its own: from the start
// of the process until its window is shown, the click on "Copy Articulation
// from First Bar", the click on OK until the window is gone.
EditorTimes RunEditor(const std::wstring& editor, const std::wstring& folder, const std::string& clip,
                      std::size_t expected_size) {
  EditorTimes times;
  Write(folder + L"\\BV_INPUT.$$$", clip);
  DeleteFileW((folder + L"\\BV_OUTPUT.$$$").c_str());
  PROCESS_INFORMATION info{};
  const auto start = Clock::now();
  if (!StartIn(editor, folder, info)) return times;
  HWND window = WaitForWindow();
  times.load = Ms(start);
  if (window != nullptr && expected_size == 0) {
    // Only the start is timed: close it from the title bar.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    WaitForSingleObject(info.hProcess, 60000);
  } else if (window != nullptr) {
    HWND copy = FindWindowExW(window, nullptr, L"Button", L"Copy Articulation from First Bar");
    HWND ok = FindWindowExW(window, nullptr, L"Button", L"&OK");
    HWND memo = FindWindowExW(window, nullptr, L"Edit", nullptr);
    auto t = Clock::now();
    DWORD_PTR result = 0;
    // Returns when the handler has run.
    SendMessageTimeoutW(copy, BM_CLICK, 0, 0, SMTO_NORMAL, 600000, &result);
    times.transform = Ms(t);
    SendMessageTimeoutW(memo, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 600000, &result);
    const auto length = static_cast<std::size_t>(result);
    t = Clock::now();
    // The handler writes the output file, then deletes the input file, which
    // is all the launcher waits for, then closes the window.
    const std::wstring input = folder + L"\\BV_INPUT.$$$";
    PostMessageW(ok, BM_CLICK, 0, 0);
    while (GetFileAttributesW(input.c_str()) != INVALID_FILE_ATTRIBUTES && Ms(t) < 600000) Sleep(1);
    times.ok = Ms(t);
    WaitForSingleObject(info.hProcess, 600000);
    times.end = Ms(t);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW((folder + L"\\BV_OUTPUT.$$$").c_str(), GetFileExInfoStandard, &data);
    times.complete = length == expected_size && data.nFileSizeLow == expected_size;
  }
  if (WaitForSingleObject(info.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 10000);
  }
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return times;
}

// From the start of `program` until its window of `window_class` is shown;
// then it is closed from its title bar.
double TimeToWindow(const std::wstring& program, const std::wstring& folder, const wchar_t* window_class) {
  PROCESS_INFORMATION info{};
  const auto start = Clock::now();
  if (!StartIn(program, folder, info)) return 0;
  HWND window = WaitForWindow(window_class);
  const double ms = Ms(start);
  if (window != nullptr) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (WaitForSingleObject(info.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 0);
  WaitForSingleObject(info.hProcess, 10000);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::wstring WindowsPath(const char* path) {
  std::wstring result;
  for (const char* p = path; *p; ++p) result += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
  if (!result.empty() && result[0] == L'\\') result = L"Z:" + result;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const char* earlier_path = nullptr;
  if (argc > 2 && std::string_view(argv[1]) == "--earlier") {
    earlier_path = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: editor_bench [--earlier OLD_BrevantApp.exe] BrevantApp.exe BARE_DIR [LINES ...]\n");
    return 2;
  }
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"brevant-editor-bench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  auto copy = [&](const std::wstring& from, const wchar_t* name) {
    const std::wstring to = folder + L"\\" + name;
    CopyFileW(from.c_str(), to.c_str(), FALSE);
    return to;
  };
  const std::wstring editor = copy(WindowsPath(argv[1]), L"BrevantApp.exe");
  const std::wstring bare_dir = WindowsPath(argv[2]) + L"\\";
  const std::wstring bare = copy(bare_dir + L"bare_window.exe", L"bare_window.exe");
  const std::wstring bare_manifest = copy(bare_dir + L"bare_window_manifest.exe", L"bare_window_manifest.exe");
  const std::wstring bare_controls = copy(bare_dir + L"bare_window_controls.exe", L"bare_window_controls.exe");
  // The earlier build in a folder of its own, under the same name.
  CreateDirectoryW((folder + L"\\earlier").c_str(), nullptr);
  const std::wstring earlier = earlier_path != nullptr ? copy(WindowsPath(earlier_path), L"earlier\\BrevantApp.exe") : L"";

  // The start, in turns, after one warm-up of each.
  constexpr int kStarts = 20;
  struct Starter {
    const char* what;
    std::wstring program;
    const wchar_t* window_class;
    std::vector<double> ms;
  };
  std::vector<Starter> starters = {{"the editor, empty clip", editor, L"TMain", {}},
                                   {"a bare window program, no manifest", bare, L"BareWindow", {}},
                                   {"a bare window program, the editor's manifest", bare_manifest, L"BareWindow", {}},
                                   {"a bare window program, the editor's manifest and four controls", bare_controls,
                                    L"BareWindow", {}}};
  if (earlier_path != nullptr) {
    starters.insert(starters.begin() + 1, {"the earlier build of the editor, empty clip", earlier, L"TMain", {}});
  }
  for (int run = -1; run < kStarts; ++run) {
    for (Starter& starter : starters) {
      const std::wstring starter_folder = starter.program.substr(0, starter.program.rfind(L'\\'));
      Write(starter_folder + L"\\BV_INPUT.$$$", "");  // the editor's close deletes it
      const double ms = TimeToWindow(starter.program, starter_folder, starter.window_class);
      if (run >= 0) starter.ms.push_back(ms);
    }
  }
  std::printf("| until the window shows, %d starts each | min (ms) | median (ms) | the editor's median over this one's |\n",
              kStarts);
  std::printf("|---|---:|---:|---:|\n");
  for (const Starter& starter : starters) {
    std::printf("| %s | %.0f | %.0f | %.2f |\n", starter.what, *std::min_element(starter.ms.begin(), starter.ms.end()),
                Median(starter.ms), Median(starters[0].ms) / Median(starter.ms));
  }
  std::printf("\n");
  std::fflush(stdout);

  // The editor's start with an empty clip: what a load costs on top of it.
  double empty_start = 1e30;
  for (int run = 0; run < kRuns; ++run) empty_start = std::min(empty_start, RunEditor(editor, folder, "", 0).load);

  std::vector<double> ends;
  std::printf("| lines | MB | step | editor (ms) | bare edit control, one set-text (ms) | ratio |\n");
  std::printf("|---:|---:|---|---:|---:|---:|\n");
  for (int lines : sizes) {
    const std::string clip = MakeClip(lines);
    const std::string result = Transformed(clip);
    double bare_in = 1e30, bare_out = 1e30;
    EditorTimes best;
    best.load = best.transform = best.ok = best.end = 1e30;
    bool complete = true;
    for (int run = 0; run < kRuns; ++run) {
      bare_in = std::min(bare_in, BareSetText(Widen(clip)));
      bare_out = std::min(bare_out, BareSetText(Widen(result)));
      const EditorTimes t = RunEditor(editor, folder, clip, result.size());
      complete = complete && t.complete;
      best.load = std::min(best.load, t.load - empty_start);
      best.transform = std::min(best.transform, t.transform);
      best.ok = std::min(best.ok, t.ok);
      best.end = std::min(best.end, t.end);
    }
    const double mb = static_cast<double>(clip.size()) / 1e6;
    std::printf("| %d | %.1f | load (start with the clip less start with an empty one) | %.0f | %.0f | %.2f |\n", lines,
                mb, best.load, bare_in, best.load / bare_in);
    std::printf("| %d | %.1f | Copy Articulation from First Bar | %.0f | %.0f | %.2f |\n", lines, mb, best.transform,
                bare_out, best.transform / bare_out);
    std::printf("| %d | %.1f | OK (until the input file is gone) | %.0f | %.0f | %.2f |\n", lines,
                mb, best.ok, bare_out, best.ok / bare_out);
    ends.push_back(best.end);
    if (!complete) std::printf("| %d | | **a run lost text** | | | |\n", lines);
    std::fflush(stdout);
  }
  std::printf("\nStart of the editor with an empty clip: %.0f ms. From the click on OK until the editor's process\n"
              "has ended (the launcher does not wait for that):", empty_start);
  for (std::size_t i = 0; i < ends.size(); ++i) std::printf(" %s%d lines %.0f ms", i ? ", " : "", sizes[i], ends[i]);
  std::printf(".\n");
  DeleteFileW((folder + L"\\BV_INPUT.$$$").c_str());
  DeleteFileW((folder + L"\\BV_OUTPUT.$$$").c_str());
  DeleteFileW(editor.c_str());
  DeleteFileW(bare.c_str());
  DeleteFileW(bare_manifest.c_str());
  DeleteFileW(bare_controls.c_str());
  DeleteFileW(earlier.c_str());
  DeleteFileW((folder + L"\\earlier\\BV_INPUT.$$$").c_str());
  RemoveDirectoryW((folder + L"\\earlier").c_str());
  RemoveDirectoryW(folder.c_str());
  return 0;
}

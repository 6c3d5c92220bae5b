// Brevant.exe's timing, measured from inside Windows (under Wine here):
//
// 1. Latency: the time from the editor's end (the stand-in editor deletes the
//    input exchange file and stamps the performance counter) to the moment
//    the launcher's process has ended, for editors that work a random time.
// 2. Throughput for a 30 MB clip: the launcher's relay (editor's end to the
//    launcher's exit, standard output drained through a pipe), its copy of the
//    clip into the input exchange file (launcher start to editor start), next
//    to two cats of the same 30 MB file into the same kind of pipe: this
//    program's own plain copy loop (launcher_bench --copy FILE: 64 KiB
//    ReadFile, WriteFile to standard output) and `cmd /c type`.
// 3. Holds: the same latency when another program (the tests' file_holder,
//    a stand-in for a virus scanner) holds an exchange file, and how long
//    after the hold's end the launcher goes on.
//
// Usage: launcher_bench FOLDER [--latency]   (FOLDER holds Brevant.exe,
// standin_editor.exe and file_holder.exe; --latency: the first table only)
// Prints Markdown tables.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "file_holder.h"
#include "winfiles.h"

namespace {

double Frequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(f.QuadPart);
}

long long Now() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

double Ms(long long ticks) { return static_cast<double>(ticks) * 1000.0 / Frequency(); }

long long Stamp(const std::wstring& path) {
  const std::string text = winfiles::ReadBytes(path).value_or("");
  return text.empty() ? 0 : std::stoll(text);
}

struct Run {
  long long started = 0;  // just before CreateProcess
  long long ended = 0;    // when the process handle signalled
  std::size_t out_bytes = 0;
  DWORD exit_code = 0;
};

// Runs `command` with `input` on standard input and standard output drained
// through a pipe, as the host does.
Run RunProgram(const std::wstring& program, std::wstring command, const std::string& input,
               const std::wstring& directory) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write;
  CreatePipe(&in_read, &in_write, &inherit, 0);
  CreatePipe(&out_read, &out_write, &inherit, 1 << 16);
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  Run run;
  run.started = Now();
  if (!CreateProcessW(program.empty() ? nullptr : program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                      nullptr, directory.c_str(), &startup, &info)) {
    std::fprintf(stderr, "cannot start %ls\n", command.c_str());
    std::exit(1);
  }
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(info.hThread);
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(input.size() - done, 1 << 16));
      if (!WriteFile(in_write, input.data() + done, want, &put, nullptr)) break;
      done += put;
    }
    CloseHandle(in_write);
  });
  std::thread drain([&] {
    std::vector<char> buffer(1 << 16);
    DWORD got = 0;
    while (ReadFile(out_read, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
      run.out_bytes += got;
  });
  WaitForSingleObject(info.hProcess, INFINITE);
  run.ended = Now();
  GetExitCodeProcess(info.hProcess, &run.exit_code);
  CloseHandle(info.hProcess);
  feeder.join();
  drain.join();
  CloseHandle(out_read);
  return run;
}

struct Stats {
  double min, median, p90, max, mean;
};

Stats Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  const std::size_t n = values.size();
  return {values.front(), values[n / 2], values[std::min(n - 1, n * 9 / 10)], values.back(),
          sum / static_cast<double>(n)};
}

class Folder {
 public:
  explicit Folder(const std::wstring& programs) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"brevant-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
    CopyFileW((programs + L"Brevant.exe").c_str(), (path_ + L"Brevant.exe").c_str(), FALSE);
    CopyFileW((programs + L"standin_editor.exe").c_str(), (path_ + L"BrevantApp.exe").c_str(), FALSE);
    log_ = std::wstring(temp) + L"brevant-bench-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    SetEnvironmentVariableW(L"BREVANT_STANDIN_LOG", log_.c_str());
  }
  ~Folder() {
    for (const wchar_t* name : {L"Brevant.exe", L"BrevantApp.exe", L"BV_OUTPUT.$$$", L"BV_INPUT.$$$"})
      DeleteFileW((path_ + name).c_str());
    RemoveDirectoryW(path_.c_str());
    for (const wchar_t* suffix : {L"", L".input", L".start", L".end", L".pid"}) DeleteFileW((log_ + suffix).c_str());
  }
  const std::wstring& path() const { return path_; }
  const std::wstring& log() const { return log_; }

  Run Launch(const std::string& clip) const {
    const std::wstring program = path_ + L"Brevant.exe";
    return RunProgram(program, L"\"" + program + L"\"", clip, path_);
  }

 private:
  std::wstring path_, log_;
};

std::string MakeClip(std::size_t bytes) {
  std::string clip = "!NoteWorthyComposerClip(2.75,Single)\r\n";
  clip.reserve(bytes + 200);
  for (int bar = 0; clip.size() < bytes; ++bar)
    clip += "|Note|Dur:4th,Staccato|Pos:" + std::to_string(bar % 9 - 4) + "\r\n|Chord|Dur:8th|Pos:1,3\r\n|Bar\r\n";
  clip += "!NoteWorthyComposerClip-End\r\n";
  return clip;
}

void Latency(const Folder& folder, int runs) {
  SetEnvironmentVariableW(L"BREVANT_STANDIN_ROLE", L"accept");
  std::mt19937 random(7);
  std::uniform_int_distribution<int> work(50, 950);
  std::vector<double> latency;
  for (int i = 0; i < runs; ++i) {
    SetEnvironmentVariableW(L"BREVANT_STANDIN_DELAY", std::to_wstring(work(random)).c_str());
    const Run run = folder.Launch(MakeClip(2000));
    latency.push_back(Ms(run.ended - Stamp(folder.log() + L".end")));
  }
  SetEnvironmentVariableW(L"BREVANT_STANDIN_DELAY", nullptr);
  const Stats s = Summarise(latency);
  std::printf("| editor's end to launcher's exit, %d runs, editor working 50-950 ms | %.1f | %.1f | %.1f | %.1f | %.1f |\n",
              runs, s.min, s.median, s.mean, s.p90, s.max);
}

// One hand-off with a holder on `file` (share modes, time), started once the
// stand-in editor has started and before it ends: the editor's end to the
// launcher's exit, and the hold's end to the launcher's exit (negative when
// the launcher ended before the hold did).
struct HeldRun {
  double after_editor_ms = 0;
  double after_hold_ms = 0;
  DWORD exit_code = 0;
};

HeldRun RunHeld(const Folder& folder, const std::wstring& programs, const wchar_t* file, const wchar_t* share,
                DWORD hold_ms, const std::wstring& options) {
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"BrevantStandinStarted");
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"BrevantStandinRelease");
  SetEnvironmentVariableW(L"BREVANT_STANDIN_ROLE", L"hold-accept");
  Run run;
  std::thread launcher([&] { run = folder.Launch(MakeClip(2000)); });
  WaitForSingleObject(started, 20000);
  long long hold_end = 0;
  {
    holdertest::FileHolder holder(programs + L"file_holder.exe", folder.path() + file, share, hold_ms, options);
    holder.WaitHolding();
    SetEvent(release);
    std::thread watch([&] {
      holder.Finish();
      hold_end = Now();
    });
    launcher.join();
    watch.join();
  }
  CloseHandle(started);
  CloseHandle(release);
  DeleteFileW((folder.path() + L"BV_INPUT.$$$").c_str());
  return {Ms(run.ended - Stamp(folder.log() + L".end")), Ms(run.ended - hold_end), run.exit_code};
}

void Holds(const Folder& folder, const std::wstring& programs, int runs) {
  const struct {
    const char* what;
    const wchar_t* file;
    const wchar_t* share;
    DWORD hold_ms;
    const wchar_t* options;
  } cases[] = {
      {"result held 300 ms when the launcher comes to relay it", L"BV_OUTPUT.$$$", L"w", 300, L"--create"},
      {"result held 10 s (the launcher gives up: failure report)", L"BV_OUTPUT.$$$", L"w", 10000, L"--create"},
      {"input deletion pending 300 ms (holder shares delete)", L"BV_INPUT.$$$", L"rwd", 300, L""},
      {"input kept 5 s (no delete sharing): the editor cannot delete it, the launcher relays, tries 2 s",
       L"BV_INPUT.$$$", L"rw", 5000, L""},
  };
  std::printf("| hold, %d runs each | editor's end to exit, median ms | hold's end to exit, median ms | exit code |\n"
              "|---|---:|---:|---:|\n",
              runs);
  for (const auto& c : cases) {
    std::vector<double> after_editor, after_hold;
    DWORD exit_code = 0;
    for (int i = 0; i < runs; ++i) {
      const HeldRun held = RunHeld(folder, programs, c.file, c.share, c.hold_ms, c.options);
      after_editor.push_back(held.after_editor_ms);
      after_hold.push_back(held.after_hold_ms);
      exit_code = held.exit_code;
    }
    std::printf("| %s | %.1f | %.1f | %lu |\n", c.what, Summarise(after_editor).median, Summarise(after_hold).median,
                exit_code);
  }
}

void Throughput(const Folder& folder, int runs) {
  const std::string clip = MakeClip(30'000'000);
  const double mb = static_cast<double>(clip.size()) / 1e6;
  SetEnvironmentVariableW(L"BREVANT_STANDIN_ROLE", L"accept");
  std::vector<double> relay, copy, whole;
  for (int i = 0; i < runs; ++i) {
    const Run run = folder.Launch(clip);
    if (run.exit_code != 0 || run.out_bytes != clip.size()) {
      std::fprintf(stderr, "launcher run failed\n");
      std::exit(1);
    }
    relay.push_back(Ms(run.ended - Stamp(folder.log() + L".end")));
    copy.push_back(Ms(Stamp(folder.log() + L".start") - run.started));
    whole.push_back(Ms(run.ended - run.started));
  }
  // cmd's own start, then `type` of the same 30 MB output exchange file.
  std::wstring cmd(MAX_PATH, L'\0');
  cmd.resize(GetSystemDirectoryW(cmd.data(), MAX_PATH));
  cmd += L"\\cmd.exe";
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<double> copy_empty, copy_full, type_empty, type_full;
  for (int i = 0; i < runs; ++i) {
    const std::wstring copier = L"\"" + std::wstring(self) + L"\" --copy ";
    const Run empty_copy = RunProgram(self, copier + L"NUL", "", folder.path());
    copy_empty.push_back(Ms(empty_copy.ended - empty_copy.started));
    const Run full_copy = RunProgram(self, copier + L"BV_OUTPUT.$$$", "", folder.path());
    if (full_copy.out_bytes != clip.size()) {
      std::fprintf(stderr, "copy gave %zu bytes\n", full_copy.out_bytes);
      std::exit(1);
    }
    copy_full.push_back(Ms(full_copy.ended - full_copy.started));
    if (i >= 3) continue;  // type is slow under Wine: three runs are enough
    const Run empty = RunProgram(cmd, L"cmd /c type NUL", "", folder.path());
    type_empty.push_back(Ms(empty.ended - empty.started));
    const Run full = RunProgram(cmd, L"cmd /c type BV_OUTPUT.$$$", "", folder.path());
    if (full.out_bytes != clip.size()) {
      std::fprintf(stderr, "type gave %zu bytes\n", full.out_bytes);
      std::exit(1);
    }
    type_full.push_back(Ms(full.ended - full.started));
  }
  const auto row = [&](const char* what, const std::vector<double>& ms) {
    const Stats s = Summarise(ms);
    std::printf("| %s | %.0f | %.0f | %.0f |\n", what, s.min, s.median, mb / (s.median / 1000.0));
  };
  std::printf("| %.1f MB clip, %d runs each (type: 3) | min ms | median ms | MB/s (median) |\n|---|---:|---:|---:|\n", mb, runs);
  row("Brevant relay: output exchange file to standard output (editor's end to exit)", relay);
  row("Brevant copy-in: start to editor start (standard input to input exchange file, editor start)", copy);
  row("Brevant whole run (includes the stand-in editor reading and writing 30 MB)", whole);
  row("plain copy loop of an empty file (the process's own start and end)", copy_empty);
  row("plain copy loop, 64 KiB ReadFile/WriteFile (the same 30 MB file to the same kind of pipe)", copy_full);
  row("`cmd /c type NUL` (cmd's own start and end)", type_empty);
  row("`cmd /c type BV_OUTPUT.$$$` (the same 30 MB file to the same kind of pipe)", type_full);
}

// A plain cat: the file's bytes to standard output, 64 KiB at a time.
int Copy(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::vector<char> buffer(1 << 16);
  DWORD got = 0;
  while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
    DWORD put = 0;
    if (!WriteFile(out, buffer.data(), got, &put, nullptr)) return 1;
  }
  CloseHandle(file);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--copy") return Copy(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: launcher_bench FOLDER\n");
    return 2;
  }
  std::wstring programs = argv[1];
  if (programs.back() != L'\\') programs += L'\\';
  // Keeps Wine's desktop process up between editor starts, as the host's
  // own windows do on a real desktop.
  HWND window = CreateWindowExW(0, L"STATIC", L"launcher bench", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  const Folder folder(programs);
  folder.Launch("warm\r\n");
  std::printf("| latency | min ms | median ms | mean ms | p90 ms | max ms |\n|---|---:|---:|---:|---:|---:|\n");
  Latency(folder, 20);
  if (argc > 2 && std::wstring(argv[2]) == L"--latency") return 0;
  std::printf("\n");
  Throughput(folder, 5);
  std::printf("\n");
  Holds(folder, programs, 5);
  if (window != nullptr) DestroyWindow(window);
  return 0;
}

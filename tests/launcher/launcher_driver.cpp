#include "launcher_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "winfiles.h"

namespace launchertest {

using winfiles::Narrow;
using winfiles::ReadBytes;
using winfiles::Wide;

// Computed once; GetTempPathW ends the path with a backslash, so names are appended directly.
const std::wstring& TempRoot() {
  static const std::wstring root = [] {
    wchar_t temp[MAX_PATH + 1];
    const DWORD size = GetTempPathW(MAX_PATH + 1, temp);
    return std::wstring(temp, size);
  }();
  return root;
}

// A file that cannot be read gives "<missing>", so it never equals expected empty contents.
std::string Contents(const std::wstring& path) { return ReadBytes(path).value_or("<missing>"); }

// ASSERT_TRUE in a void helper ends only this helper, not the calling test.
void WriteBytes(const std::wstring& path, const std::string& bytes, DWORD attributes) {
  ASSERT_TRUE(winfiles::WriteBytes(path, bytes, attributes)) << Narrow(path);
}

// `folder` must end with a backslash, as "*" is appended; a missing folder gives an empty set, as
// an empty one does.
std::set<std::string> EntriesOf(const std::wstring& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.insert(Narrow(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// A stand-in that is still ending may hold a file for a moment.
void RemoveFolder(const std::wstring& folder) {
  // Up to 100 tries, 30 ms apart: the contents are deleted each time, then the folder.
  for (int attempt = 0; attempt < 100; ++attempt) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) return;  // no such folder
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveFolder(path + L"\\");
        } else {
          // DeleteFileW refuses read-only files, so the attribute is cleared first.
          SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    // Succeeds only once the folder is empty; a file still held leaves it, and the loop tries
    // again.
    if (RemoveDirectoryW(folder.c_str())) return;
    Sleep(30);
  }
}

bool FolderExists(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

ScratchFolder::ScratchFolder(const std::wstring& name)
    : Folder([&] {
        static int serial = 0;
        return TempRoot() + L"brevant-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++serial) + L" " + name + L"\\";
      }()) {
  CreateDirectoryW(path().c_str(), nullptr);
}

ScopedVariable::ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
  wchar_t old[32768];
  // Cleared first, so a stale error cannot mark an unset variable as set; an existing empty value
  // counts as set.
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(name, old, 32768);
  was_set_ = size > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  old_.assign(old, size);
  SetEnvironmentVariableW(name, value);
}

// A null value deletes the variable, so one unset before is unset again.
ScopedVariable::~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), was_set_ ? old_.c_str() : nullptr); }

// ---------------------------------------------------------------------------

StandinLog::StandinLog()
    : path_(TempRoot() + L"brevant-e2e-standin-" + std::to_wstring(GetCurrentProcessId()) + L".log") {
  // Files from an earlier run must not pass for this run's.
  Clear();
}

// The log's line at index 1 has no trailing backslash; one is added so it compares with folder
// paths such as the fallback folder.
std::wstring StandinLog::directory() const { return Wide(Line(1)) + L"\\"; }

DWORD StandinLog::process_id() const {
  // A missing pid file reads as "<missing>", which gives 0.
  return static_cast<DWORD>(std::strtoul(Contents(path_ + L".pid").c_str(), nullptr, 10));
}

void StandinLog::Clear() const {
  for (const wchar_t* suffix : {L"", L".input", L".start", L".end", L".pid"}) DeleteFileW((path_ + suffix).c_str());
}

std::string StandinLog::Line(int index) const {
  std::string text = Contents(path_);
  // Drops `index` lines: for "x\ny\n", Line(1) keeps "y\n" and returns "y". When no LF is left,
  // npos + 1 wraps to 0 and the text stays as it is.
  for (int i = 0; i < index; ++i) text = text.substr(std::min(text.size(), text.find('\n') + 1));
  return text.substr(0, text.find('\n'));
}

void SetRole(const Role& role, const StandinLog& log) {
  SetEnvironmentVariableW(L"BREVANT_STANDIN_ROLE", role.role.c_str());
  // An empty delay or output file removes the variable, so an earlier case's value does not carry
  // over.
  SetEnvironmentVariableW(L"BREVANT_STANDIN_DELAY", role.delay_ms.empty() ? nullptr : role.delay_ms.c_str());
  SetEnvironmentVariableW(L"BREVANT_STANDIN_OUTPUT", role.output_file.empty() ? nullptr : role.output_file.c_str());
  SetEnvironmentVariableW(L"BREVANT_STANDIN_LOG", log.path().c_str());
}

// ---------------------------------------------------------------------------

namespace {

// Reads until ReadFile fails or returns nothing, which happens once every write end is closed; a
// null pipe leaves `into` empty.
std::thread Drain(HANDLE pipe, std::string& into) {
  return std::thread([pipe, &into] {
    if (pipe == nullptr) return;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
    CloseHandle(pipe);
  });
}

}  // namespace

Launcher::Launcher(const Folder& folder, std::string input, const std::wstring& arguments, bool close_output)
    : input_(std::move(input)) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  CreatePipe(&in_read, &in_write, &inherit, 0);
  CreatePipe(&out_read, &out_write, &inherit, 0);
  CreatePipe(&err_read, &err_write, &inherit, 0);
  // Our ends must not be inherited: a child holding the input's write end would never see its
  // input end.
  for (HANDLE mine : {in_write, out_read, err_read}) SetHandleInformation(mine, HANDLE_FLAG_INHERIT, 0);
  // With no reader left, the launcher's writes to standard output fail.
  if (close_output) {
    CloseHandle(out_read);
    out_read = nullptr;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  const std::wstring program = folder / L"Brevant.exe";
  PROCESS_INFORMATION info{};
  if (winfiles::StartProcess(program, arguments, TRUE, nullptr, startup, info)) {
    process_ = info.hProcess;
  } else {
    start_error_ = GetLastError();
  }
  start_ = GetTickCount();
  // The child's ends are closed here so that each stream ends when the child ends.
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(err_write);
  feeder_ = std::thread([this, in_write] {
    std::size_t done = 0;
    while (done < input_.size()) {
      DWORD put = 0;
      const std::size_t left = input_.size() - done;
      // Writes at most 64 KiB at a time and stops when a write fails, as when the child ends
      // without reading; closing the pipe then ends the child's input.
      if (!WriteFile(in_write, input_.data() + done, static_cast<DWORD>(std::min<std::size_t>(left, 1 << 16)), &put,
                     nullptr))
        break;
      done += put;
    }
    CloseHandle(in_write);
  });
  out_reader_ = Drain(out_read, outcome_.out);
  err_reader_ = Drain(err_read, outcome_.err);
}

Launcher::~Launcher() {
  // A launcher still running is killed with 99 so that Finish returns at once.
  if (process_ != nullptr) TerminateProcess(process_, 99);
  Finish();
}

Outcome Launcher::Finish(DWORD timeout_ms) {
  // Only the first call waits; later calls return the same outcome.
  if (finished_) return outcome_;
  finished_ = true;
  EXPECT_NE(process_, nullptr) << "Brevant.exe did not start, error " << start_error_;
  if (process_ != nullptr) {
    if (WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "Brevant.exe did not end within " << timeout_ms << " ms";
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, INFINITE);
    }
    outcome_.ms = GetTickCount() - start_;
    GetExitCodeProcess(process_, &outcome_.exit_code);
    CloseHandle(process_);
    process_ = nullptr;
  }
  // Joined only after the process has ended, since the readers finish when the child's write ends
  // close.
  for (std::thread* stream : {&feeder_, &out_reader_, &err_reader_}) stream->join();
  return outcome_;
}

void Launcher::Kill() {
  TerminateProcess(process_, 99);
  WaitForSingleObject(process_, INFINITE);
}

Outcome RunLauncher(const Folder& folder, const std::string& input, const std::wstring& arguments) {
  return Launcher(folder, input, arguments).Finish();
}

std::string Line(const std::string& text) { return text + "\r\n"; }

std::string ReportPattern(int step, const std::string& message) {
  char number[9];
  // The step as eight uppercase hex digits, so 26 gives "0000001A"; the dots are escaped for the
  // regex, while `message` is inserted as a regex.
  std::snprintf(number, sizeof number, "%08X", static_cast<unsigned>(step));
  return "Exception IoError in module Brevant\\.exe at " + std::string(number) + "\\.\n" + message + "\r\n";
}

void ExpectReport(const Outcome& outcome, int step, const std::string& message) {
  EXPECT_EQ(outcome.exit_code, 1u);
  // The whole of standard output must match, and standard error must carry the same text.
  EXPECT_TRUE(std::regex_match(outcome.out, std::regex(ReportPattern(step, message)))) << outcome.out;
  EXPECT_EQ(outcome.err, outcome.out);
}

namespace {

class KeepDesktop : public ::testing::Environment {
 public:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"launcher tests", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
  }

 private:
  HWND window_ = nullptr;
};

}  // namespace

// Google Test takes ownership of the environment; this must run before RUN_ALL_TESTS, as the
// namespace-scope initializer in the fallback test does.
void KeepDesktopUp() { ::testing::AddGlobalTestEnvironment(new KeepDesktop); }

}  // namespace launchertest

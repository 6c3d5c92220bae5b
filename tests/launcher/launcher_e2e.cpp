// Brevant.exe end to end: the real launcher in a real exchange folder, with a
// stand-in editor copied next to it as BrevantApp.exe. Each case checks
// standard output and standard error byte for byte, the exit code, and what
// is left in the folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "winfiles.h"

namespace {

using winfiles::Narrow;
using winfiles::ReadBytes;
using winfiles::Wide;

constexpr DWORD kTimeoutMs = 20000;

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD size = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring text(path, size);
  return text.substr(0, text.rfind(L'\\') + 1);
}

std::string Contents(const std::wstring& path) { return ReadBytes(path).value_or("<missing>"); }

void WriteBytes(const std::wstring& path, const std::string& bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Narrow(path);
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
  CloseHandle(file);
}

// A fresh exchange folder under the temporary folder, with Brevant.exe and,
// unless asked otherwise, the stand-in as BrevantApp.exe. Removed afterwards.
class ExchangeFolder {
 public:
  explicit ExchangeFolder(const std::wstring& name, bool with_editor = true) {
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"brevant-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial) + L" " + name + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
    const std::wstring built = OwnFolder();
    CopyFileW((built + L"Brevant.exe").c_str(), (path_ + L"Brevant.exe").c_str(), FALSE);
    if (with_editor) CopyFileW((built + L"standin_editor.exe").c_str(), (path_ + L"BrevantApp.exe").c_str(), FALSE);
  }
  ExchangeFolder(const ExchangeFolder&) = delete;
  ExchangeFolder& operator=(const ExchangeFolder&) = delete;
  ~ExchangeFolder() { Remove(path_); }

  const std::wstring& path() const { return path_; }
  std::wstring operator/(const wchar_t* name) const { return path_ + name; }

  // The names of the entries left in the folder.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path_ + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") names.insert(Narrow(name));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
  }

 private:
  // A stand-in that is still ending may hold a file for a moment.
  static void Remove(const std::wstring& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      WIN32_FIND_DATAW data;
      HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          const std::wstring name = data.cFileName;
          if (name == L"." || name == L"..") continue;
          const std::wstring path = folder + name;
          if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Remove(path + L"\\");
          } else {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
          }
        } while (FindNextFileW(find, &data));
        FindClose(find);
      }
      if (RemoveDirectoryW(folder.c_str())) return;
      Sleep(30);
    }
  }

  std::wstring path_;
};

const std::set<std::string> kPrograms = {"Brevant.exe", "BrevantApp.exe"};

std::set<std::string> ProgramsAnd(std::initializer_list<std::string> more) {
  std::set<std::string> names = kPrograms;
  names.insert(more);
  return names;
}

// What the stand-in editor does, passed to it through the environment.
struct Role {
  std::wstring role;
  std::wstring delay_ms = {};
  std::wstring output_file = {};
};

struct Outcome {
  DWORD exit_code = 0;
  std::string out;
  std::string err;
  DWORD ms = 0;
};

// A log file outside the exchange folder in which the stand-in tells what it saw.
class StandinLog {
 public:
  StandinLog() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"brevant-e2e-standin-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    Clear();
  }
  ~StandinLog() { Clear(); }
  const std::wstring& path() const { return path_; }
  bool started() const { return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES; }
  std::string parameters() const { return Line(0); }
  std::string directory() const { return Line(1); }
  std::string input() const { return Contents(path_ + L".input"); }

 private:
  void Clear() const {
    for (const wchar_t* suffix : {L"", L".input", L".start", L".end"}) DeleteFileW((path_ + suffix).c_str());
  }
  std::string Line(int index) const {
    std::string text = Contents(path_);
    for (int i = 0; i < index; ++i) text = text.substr(std::min(text.size(), text.find('\n') + 1));
    return text.substr(0, text.find('\n'));
  }
  std::wstring path_;
};

void SetRole(const Role& role, const StandinLog& log) {
  SetEnvironmentVariableW(L"BREVANT_STANDIN_ROLE", role.role.c_str());
  SetEnvironmentVariableW(L"BREVANT_STANDIN_DELAY", role.delay_ms.empty() ? nullptr : role.delay_ms.c_str());
  SetEnvironmentVariableW(L"BREVANT_STANDIN_OUTPUT", role.output_file.empty() ? nullptr : role.output_file.c_str());
  SetEnvironmentVariableW(L"BREVANT_STANDIN_LOG", log.path().c_str());
}

// A started launcher with its standard streams on pipes.
class Launcher {
 public:
  Launcher(const ExchangeFolder& folder, std::string input, const std::wstring& arguments = L"",
           bool close_output = false)
      : input_(std::move(input)) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
    CreatePipe(&in_read, &in_write, &inherit, 0);
    CreatePipe(&out_read, &out_write, &inherit, 0);
    CreatePipe(&err_read, &err_write, &inherit, 0);
    for (HANDLE mine : {in_write, out_read, err_read}) SetHandleInformation(mine, HANDLE_FLAG_INHERIT, 0);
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
    std::wstring command = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    PROCESS_INFORMATION info{};
    started_ = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &info);
    start_ = GetTickCount();
    CloseHandle(in_read);
    CloseHandle(out_write);
    CloseHandle(err_write);
    process_ = started_ ? info.hProcess : nullptr;
    if (started_) CloseHandle(info.hThread);
    feeder_ = std::thread([this, in_write] {
      std::size_t done = 0;
      while (done < input_.size()) {
        DWORD put = 0;
        const std::size_t left = input_.size() - done;
        if (!WriteFile(in_write, input_.data() + done, static_cast<DWORD>(std::min<std::size_t>(left, 1 << 16)),
                       &put, nullptr))
          break;
        done += put;
      }
      CloseHandle(in_write);
    });
    out_reader_ = Drain(out_read, outcome_.out);
    err_reader_ = Drain(err_read, outcome_.err);
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;
  ~Launcher() {
    if (process_ != nullptr) {
      TerminateProcess(process_, 99);
      Finish();
    }
  }

  // Waits for the end; a launcher that does not end in time is killed.
  Outcome Finish() {
    EXPECT_TRUE(started_) << "Brevant.exe did not start";
    if (process_ == nullptr) return outcome_;
    if (WaitForSingleObject(process_, kTimeoutMs) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "Brevant.exe did not end within " << kTimeoutMs << " ms";
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, INFINITE);
    }
    outcome_.ms = GetTickCount() - start_;
    GetExitCodeProcess(process_, &outcome_.exit_code);
    CloseHandle(process_);
    process_ = nullptr;
    feeder_.join();
    out_reader_.join();
    err_reader_.join();
    return outcome_;
  }

  void Kill() {
    TerminateProcess(process_, 99);
    WaitForSingleObject(process_, INFINITE);
  }

 private:
  static std::thread Drain(HANDLE pipe, std::string& into) {
    return std::thread([pipe, &into] {
      if (pipe == nullptr) return;
      char buffer[65536];
      DWORD got = 0;
      while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
      CloseHandle(pipe);
    });
  }

  std::string input_;
  Outcome outcome_;
  bool started_ = false;
  HANDLE process_ = nullptr;
  DWORD start_ = 0;
  std::thread feeder_, out_reader_, err_reader_;
};

Outcome RunLauncher(const ExchangeFolder& folder, const std::string& input, const std::wstring& arguments = L"") {
  return Launcher(folder, input, arguments).Finish();
}

std::string Line(const std::string& text) { return text + "\r\n"; }

// The failure report, with any code location.
std::string ReportPattern(const std::string& message) {
  return "Exception IoError in module Brevant\\.exe at [0-9A-F]{8}\\.\n" + message + "\r\n";
}

void ExpectReport(const Outcome& outcome, const std::string& message) {
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_TRUE(std::regex_match(outcome.out, std::regex(ReportPattern(message)))) << outcome.out;
  EXPECT_EQ(outcome.err, outcome.out);
}

// The editor is a windowed program. Wine's desktop process ends a little
// after its last windowed client, and starting it again costs about a second
// per editor start: a hidden window of the driver keeps it up for the run.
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

const auto* const kKeepDesktop = ::testing::AddGlobalTestEnvironment(new KeepDesktop);

class LauncherTest : public ::testing::Test {
 protected:
  StandinLog log_;
};

// ---------------------------------------------------------------------------
// The outcomes of a hand-off.

struct OutcomeCase {
  const char* name;
  Role role;
  std::string input;
  DWORD exit_code;
  std::string out;
  std::string err;
  std::set<std::string> left;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class Outcomes : public LauncherTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcomes, OutputExitCodeAndFolder) {
  const OutcomeCase& c = GetParam();
  ExchangeFolder folder(L"outcome");
  SetRole(c.role, log_);
  const Outcome outcome = RunLauncher(folder, c.input);
  EXPECT_EQ(outcome.exit_code, c.exit_code);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_EQ(folder.Entries(), c.left);
  // The editor got the clip's file names, bare, in the exchange folder.
  EXPECT_EQ(log_.parameters(), "BV_INPUT.$$$ BV_OUTPUT.$$$");
  EXPECT_EQ(Wide(log_.directory() + "\\"), folder.path());
  EXPECT_EQ(log_.input(), c.input);
  if (c.exit_code == 0) {
    EXPECT_EQ(Contents(folder / L"BV_OUTPUT.$$$"), c.out);
  }
  std::printf("[ %s: %lu ms ]\n", c.name, outcome.ms);
}

const std::string kOrphaned = Line("The editor ended without OK or Cancel; the clip is unchanged.");

INSTANTIATE_TEST_SUITE_P(
    HandOff, Outcomes,
    ::testing::Values(
        OutcomeCase{"accepted", {L"accept"}, "|Note|Pos:1\r\n|Bar\r\n", 0, "|Note|Pos:1\r\n|Bar\r\n", "",
                    ProgramsAnd({"BV_OUTPUT.$$$"})},
        OutcomeCase{"accepted_slowly", {L"accept", L"1300"}, "a\r\n", 0, "a\r\n", "", ProgramsAnd({"BV_OUTPUT.$$$"})},
        OutcomeCase{"accepted_empty", {L"accept"}, "", 0, "", "", ProgramsAnd({"BV_OUTPUT.$$$"})},
        OutcomeCase{"cancelled", {L"cancel"}, "a\r\n", 1, "Cancelled.\r\n", "", kPrograms},
        OutcomeCase{"refused_after_a_while", {L"cancel", L"700"}, "a\r\n", 1, "Cancelled.\r\n", "", kPrograms},
        // The editor's process ends while the input file is still there.
        OutcomeCase{"crashed", {L"crash"}, "a\r\n", 1, kOrphaned, kOrphaned, kPrograms},
        OutcomeCase{"crashed_slowly", {L"crash", L"800"}, "a\r\n", 1, kOrphaned, kOrphaned,
                    kPrograms},
        // A result written by an editor that never finished is not relayed.
        OutcomeCase{"crashed_after_writing", {L"half"}, "a\r\n", 1, kOrphaned, kOrphaned,
                    ProgramsAnd({"BV_OUTPUT.$$$"})}),
    [](const auto& test) { return std::string(test.param.name); });

// --keep-rhythm goes on to the editor after the file names; every other
// argument is ignored.
TEST_F(LauncherTest, KeepRhythmIsHandedOnOtherArgumentsAreIgnored) {
  const struct {
    const wchar_t* arguments;
    const char* editor_gets;
  } cases[] = {
      {L"BV_OUTPUT.$$$ /cancel \"x y\"", "BV_INPUT.$$$ BV_OUTPUT.$$$"},
      {L"--keep-rhythm", "BV_INPUT.$$$ BV_OUTPUT.$$$ --keep-rhythm"},
      {L"x \"--keep-rhythm\" /y", "BV_INPUT.$$$ BV_OUTPUT.$$$ --keep-rhythm"},
      {L"--keep-rhythm --keep-rhythm", "BV_INPUT.$$$ BV_OUTPUT.$$$ --keep-rhythm"},
      {L"--KEEP-RHYTHM --keep-rhythm=1 \"--keep-rhythm x\"", "BV_INPUT.$$$ BV_OUTPUT.$$$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    ExchangeFolder folder(L"arguments");
    SetRole({L"accept"}, log_);
    const Outcome outcome = RunLauncher(folder, "a\r\n", c.arguments);
    EXPECT_EQ(outcome.exit_code, 0u);
    EXPECT_EQ(outcome.out, "a\r\n");
    EXPECT_EQ(log_.parameters(), c.editor_gets);
  }
}

TEST_F(LauncherTest, StaleResultIsDeletedBeforeTheEditorStarts) {
  ExchangeFolder folder(L"stale");
  WriteBytes(folder / L"BV_OUTPUT.$$$", "old result\r\n");
  SetRole({L"cancel"}, log_);
  const Outcome outcome = RunLauncher(folder, "a\r\n");
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.out, "Cancelled.\r\n");
  EXPECT_EQ(folder.Entries(), kPrograms);
}

// ---------------------------------------------------------------------------
// The editor cannot be found or started: nothing else happens.

TEST_F(LauncherTest, MissingEditorTouchesNoFile) {
  for (const bool folder_of_that_name : {false, true}) {
    ExchangeFolder folder(L"missing", false);
    if (folder_of_that_name) CreateDirectoryW((folder / L"BrevantApp.exe").c_str(), nullptr);
    WriteBytes(folder / L"BV_INPUT.$$$", "earlier input\r\n");
    WriteBytes(folder / L"BV_OUTPUT.$$$", "earlier result\r\n");
    const std::set<std::string> before = folder.Entries();
    SetRole({L"accept"}, log_);
    const Outcome outcome = RunLauncher(folder, "a\r\n");
    const std::string expected = Line("Cannot execute program " + Narrow(folder / L"BrevantApp.exe", CP_ACP));
    EXPECT_EQ(outcome.exit_code, 1u);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, expected);
    EXPECT_EQ(folder.Entries(), before);
    EXPECT_EQ(Contents(folder / L"BV_INPUT.$$$"), "earlier input\r\n");
    EXPECT_EQ(Contents(folder / L"BV_OUTPUT.$$$"), "earlier result\r\n");
  }
}

TEST_F(LauncherTest, EditorThatCannotRunIsReportedNotAwaited) {
  ExchangeFolder folder(L"cannot run", false);
  WriteBytes(folder / L"BrevantApp.exe", "this is not a program\r\n");
  const Outcome outcome = RunLauncher(folder, "a\r\n");
  const std::string expected = Line("Cannot execute program " + Narrow(folder / L"BrevantApp.exe", CP_ACP));
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.err, expected);
  EXPECT_EQ(folder.Entries(), kPrograms);
}

// ---------------------------------------------------------------------------
// File failures end the run with the failure report.

TEST_F(LauncherTest, StaleResultThatCannotBeDeletedStopsTheHandOff) {
  {
    SCOPED_TRACE("read-only");
    ExchangeFolder folder(L"read-only result");
    WriteBytes(folder / L"BV_OUTPUT.$$$", "old result\r\n", FILE_ATTRIBUTE_READONLY);
    SetRole({L"cancel"}, log_);
    ExpectReport(RunLauncher(folder, "a\r\n"), "File access denied\\.");
    EXPECT_FALSE(log_.started());
    EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));
    EXPECT_EQ(Contents(folder / L"BV_OUTPUT.$$$"), "old result\r\n");
  }
  {
    SCOPED_TRACE("held open");
    ExchangeFolder folder(L"held result");
    WriteBytes(folder / L"BV_OUTPUT.$$$", "old result\r\n");
    HANDLE held = CreateFileW((folder / L"BV_OUTPUT.$$$").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SetRole({L"cancel"}, log_);
    ExpectReport(RunLauncher(folder, "a\r\n"), "I/O error 32\\.");
    CloseHandle(held);
    EXPECT_FALSE(log_.started());
    EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));
  }
}

TEST_F(LauncherTest, InputFileThatCannotBeCreated) {
  ExchangeFolder folder(L"no input");
  CreateDirectoryW((folder / L"BV_INPUT.$$$").c_str(), nullptr);
  SetRole({L"accept"}, log_);
  ExpectReport(RunLauncher(folder, "a\r\n"), "File access denied\\.");
  EXPECT_FALSE(log_.started());
  EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_INPUT.$$$"}));
}

TEST_F(LauncherTest, ResultThatCannotBeOpenedStaysInPlace) {
  ExchangeFolder folder(L"locked result");
  SetRole({L"locked"}, log_);
  ExpectReport(RunLauncher(folder, "a\r\n"), "I/O error 32\\.");
  EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));
}

TEST_F(LauncherTest, ClosedStandardOutputIsReportedOnStandardError) {
  ExchangeFolder folder(L"closed output");
  SetRole({L"accept"}, log_);
  const Outcome outcome = Launcher(folder, "a\r\n", L"", true).Finish();
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_TRUE(std::regex_match(outcome.err, std::regex(ReportPattern("I/O error (109|232)\\.")))) << outcome.err;
}

// ---------------------------------------------------------------------------
// Two launchers in one folder.

class Events {
 public:
  Events()
      : started_(CreateEventW(nullptr, TRUE, FALSE, L"BrevantStandinStarted")),
        release_(CreateEventW(nullptr, TRUE, FALSE, L"BrevantStandinRelease")) {}
  ~Events() {
    Release();
    CloseHandle(started_);
    CloseHandle(release_);
  }
  bool WaitStarted() const { return WaitForSingleObject(started_, kTimeoutMs) == WAIT_OBJECT_0; }
  void Release() const { SetEvent(release_); }

 private:
  HANDLE started_, release_;
};

TEST_F(LauncherTest, SecondLauncherInTheSameFolderTouchesNothing) {
  ExchangeFolder folder(L"two launchers");
  Events events;
  SetRole({L"hold"}, log_);
  Launcher first(folder, "first clip\r\n");
  ASSERT_TRUE(events.WaitStarted());
  const std::set<std::string> during = folder.Entries();

  const Outcome second = RunLauncher(folder, "second clip\r\n");
  const std::string expected = Line("Another hand-off is already running in " + Narrow(folder.path(), CP_ACP));
  EXPECT_EQ(second.exit_code, 1u);
  EXPECT_EQ(second.out, expected);
  EXPECT_EQ(second.err, expected);
  EXPECT_EQ(folder.Entries(), during);
  EXPECT_EQ(Contents(folder / L"BV_INPUT.$$$"), "first clip\r\n");

  events.Release();
  const Outcome outcome = first.Finish();
  EXPECT_EQ(outcome.out, "Cancelled.\r\n");
  EXPECT_EQ(folder.Entries(), kPrograms);
}

TEST_F(LauncherTest, KilledLauncherLeavesNoLockBehind) {
  ExchangeFolder folder(L"killed launcher");
  {
    Events events;
    SetRole({L"hold"}, log_);
    Launcher first(folder, "first clip\r\n");
    ASSERT_TRUE(events.WaitStarted());
    first.Kill();
    events.Release();
    first.Finish();
  }
  // The stand-in deletes its input file once released.
  for (int i = 0; i < 500 && GetFileAttributesW((folder / L"BV_INPUT.$$$").c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(20);
  EXPECT_EQ(folder.Entries(), kPrograms);
  SetRole({L"accept"}, log_);
  const Outcome next = RunLauncher(folder, "next clip\r\n");
  EXPECT_EQ(next.exit_code, 0u);
  EXPECT_EQ(next.out, "next clip\r\n");
}

// ---------------------------------------------------------------------------
// The text-line rule through the whole relay: standard input into the input
// file, the editor's output file onto standard output.

struct RelayCase {
  const char* name;
  std::string input;
  std::string input_file;   // what the editor finds
  std::string editor_writes;  // empty: the input file's bytes
  std::string out;
};

void PrintTo(const RelayCase& c, std::ostream* os) { *os << c.name; }

class TextLines : public LauncherTest, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(TextLines, ThroughTheRelay) {
  const RelayCase& c = GetParam();
  ExchangeFolder folder(L"text lines");
  std::wstring given;
  if (!c.editor_writes.empty()) {
    given = log_.path() + L".given";
    WriteBytes(given, c.editor_writes);
  }
  SetRole({L"accept", L"", given}, log_);
  const Outcome outcome = RunLauncher(folder, c.input);
  if (!given.empty()) DeleteFileW(given.c_str());
  EXPECT_EQ(log_.input(), c.input_file);
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Rule, TextLines,
    ::testing::Values(RelayCase{"lone_cr_becomes_crlf", "a\rb\r\n", "a\r\nb\r\n", "", "a\r\nb\r\n"},
                      RelayCase{"lone_lf_is_kept", "a\nb\r\nc\n", "a\nb\r\nc\n\r\n", "", "a\nb\r\nc\n\r\n"},
                      RelayCase{"eof_byte_cuts", "a\r\nb\x1a" "c\r\nd\r\n", "a\r\nb\r\n", "", "a\r\nb\r\n"},
                      RelayCase{"last_line_gains_crlf", "a\r\nlast", "a\r\nlast\r\n", "", "a\r\nlast\r\n"},
                      RelayCase{"empty_lines_kept", "\r\n\r\n", "\r\n\r\n", "", "\r\n\r\n"},
                      RelayCase{"output_lone_cr", "a\r\n", "a\r\n", "x\ry", "x\r\ny\r\n"},
                      RelayCase{"output_without_last_line_end", "a\r\n", "a\r\n", "p\r\ntail", "p\r\ntail\r\n"},
                      RelayCase{"output_eof_byte", "a\r\n", "a\r\n", "p\r\n\x1aq\r\n", "p\r\n"},
                      RelayCase{"bytes_unchanged", "\xe4\xf6\xfc\x80\xff|x\r\n", "\xe4\xf6\xfc\x80\xff|x\r\n", "",
                                "\xe4\xf6\xfc\x80\xff|x\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Exchange folders with blanks and with characters outside the ANSI code page.

class FolderNames : public LauncherTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(FolderNames, AcceptAndCancel) {
  ExchangeFolder folder(GetParam());
  SetRole({L"accept"}, log_);
  Outcome outcome = RunLauncher(folder, "|Note|Pos:1\r\n");
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, "|Note|Pos:1\r\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(Wide(log_.directory() + "\\"), folder.path());
  EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));

  SetRole({L"cancel"}, log_);
  outcome = RunLauncher(folder, "|Note|Pos:1\r\n");
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.out, "Cancelled.\r\n");
  EXPECT_EQ(folder.Entries(), kPrograms);
}

INSTANTIATE_TEST_SUITE_P(Exchange, FolderNames,
                         ::testing::Values(L"with  some blanks", L"Обмен нот", L"交換フォルダ", L"naïve €"),
                         [](const auto& test) { return "name" + std::to_string(test.index); });

// ---------------------------------------------------------------------------
// A clip of a symphony's size goes through unchanged.

TEST_F(LauncherTest, ThirtyMegabyteClip) {
  std::string clip = "!NoteWorthyComposerClip(2.75,Single)\r\n";
  clip.reserve(31'000'000);
  for (int bar = 0; clip.size() < 30'000'000; ++bar) {
    clip += "|Note|Dur:4th,Staccato|Pos:" + std::to_string(bar % 9 - 4) + "\r\n|Chord|Dur:8th|Pos:1,3\r\n|Bar\r\n";
  }
  clip += "!NoteWorthyComposerClip-End\r\n";
  ExchangeFolder folder(L"large");
  SetRole({L"accept"}, log_);
  const Outcome outcome = RunLauncher(folder, clip);
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out.size(), clip.size());
  EXPECT_TRUE(outcome.out == clip);
  EXPECT_EQ(outcome.err, "");
  std::printf("[ 30 MB clip: %lu ms ]\n", outcome.ms);
}

}  // namespace

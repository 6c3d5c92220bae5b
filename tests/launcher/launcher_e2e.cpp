// Brevant.exe end to end: the real launcher in a real exchange folder, with a
// stand-in editor copied next to it as BrevantApp.exe. Each case checks
// standard output and standard error byte for byte, the exit code, and what
// is left in the folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>

#include "file_holder.h"
#include "launcher_driver.h"
#include "winfiles.h"

namespace {

using namespace launchertest;
using winfiles::Narrow;

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD size = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::wstring text(path, size);
  return text.substr(0, text.rfind(L'\\') + 1);
}

// A fresh exchange folder under the temporary folder, with Brevant.exe and,
// unless asked otherwise, the stand-in as BrevantApp.exe. Removed afterwards.
class ExchangeFolder : public ScratchFolder {
 public:
  explicit ExchangeFolder(const std::wstring& name, bool with_editor = true) : ScratchFolder(name) {
    const std::wstring built = OwnFolder();
    Copy(built + L"Brevant.exe", *this / L"Brevant.exe");
    if (with_editor) Copy(built + L"standin_editor.exe", *this / L"BrevantApp.exe");
  }

 private:
  static void Copy(const std::wstring& from, const std::wstring& to) {
    EXPECT_EQ(winfiles::CopyFileOver(from, to), static_cast<DWORD>(ERROR_SUCCESS)) << Narrow(to);
  }
};

const std::set<std::string> kPrograms = {"Brevant.exe", "BrevantApp.exe"};

std::set<std::string> ProgramsAnd(std::initializer_list<std::string> more) {
  std::set<std::string> names = kPrograms;
  names.insert(more);
  return names;
}

const bool kDesktopKept = (KeepDesktopUp(), true);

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
  EXPECT_EQ(log_.directory(), folder.path());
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

// The options choose the transformation, and its option goes on to the
// editor after the file names.
TEST_F(LauncherTest, TheChosenTransformationIsHandedOn) {
  const struct {
    const wchar_t* arguments;
    const char* editor_gets;
  } cases[] = {
      {L"", "BV_INPUT.$$$ BV_OUTPUT.$$$"},
      {L"--copy=Articulation", "BV_INPUT.$$$ BV_OUTPUT.$$$"},
      {L"--keep-rhythm", "BV_INPUT.$$$ BV_OUTPUT.$$$ --keep-rhythm"},
      {L"\"--keep-rhythm\" --keep-rhythm", "BV_INPUT.$$$ BV_OUTPUT.$$$ --keep-rhythm"},
      {L"--copy=marks", "BV_INPUT.$$$ BV_OUTPUT.$$$ --keep-rhythm"},
      {L"--slurs", "BV_INPUT.$$$ BV_OUTPUT.$$$ --slurs"},
      {L"--keep-rhythm --slurs", "BV_INPUT.$$$ BV_OUTPUT.$$$ --slurs"},
      // What the host's list prompt puts in place of itself.
      {L"--copy=MarksAndSlurs", "BV_INPUT.$$$ BV_OUTPUT.$$$ --slurs"},
      // An empty argument at the end means nothing.
      {L"--slurs \"\" ", "BV_INPUT.$$$ BV_OUTPUT.$$$ --slurs"},
      {L"\"\"", "BV_INPUT.$$$ BV_OUTPUT.$$$"},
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

// An option the launcher does not know, or two that contradict each other:
// one line that names it, exit code 1, before anything else happens: no
// exchange file is touched and no editor starts.
TEST_F(LauncherTest, AWrongOptionIsRefusedBeforeAnythingHappens) {
  const struct {
    const wchar_t* arguments;
    const char* says;
  } cases[] = {
      {L"BV_OUTPUT.$$$ /cancel \"x y\"", "Unknown option \"BV_OUTPUT.$$$\"; "},
      {L"--KEEP-RHYTHM", "Unknown option \"--KEEP-RHYTHM\"; "},
      {L"--keep-rhythm \"--keep-rhythm x\"", "Unknown option \"--keep-rhythm x\"; "},
      // A prompt that no host put a word in place of.
      {L"\"--copy=<PROMPT:Copy from first bar=|Marks|MarksAndSlurs|Articulation>\"",
       "Unknown option \"--copy=<PROMPT:Copy from first bar=|Marks|MarksAndSlurs|Articulation>\"; "},
      {L"--copy=Articulation --slurs", "The options \"--copy=Articulation\" and \"--slurs\" contradict each other; "},
      // An empty argument before an option: the option is not dropped.
      {L"\"\" --slurs", "Unknown option \"\"; "},
      {L"--keep-rhythm \"\" --slurs \"\"", "Unknown option \"\"; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    ExchangeFolder folder(L"refused");
    const StandinLog log;
    WriteBytes(folder / L"BV_INPUT.$$$", "earlier input\r\n");
    WriteBytes(folder / L"BV_OUTPUT.$$$", "earlier result\r\n");
    const std::set<std::string> before = folder.Entries();
    SetRole({L"accept"}, log);
    const Outcome outcome = RunLauncher(folder, "a\r\n", c.arguments);
    const std::string expected =
        Line(std::string(c.says) +
             "the options are --keep-rhythm, --slurs and --copy=Articulation, --copy=Marks or --copy=MarksAndSlurs.");
    EXPECT_EQ(outcome.exit_code, 1u);
    EXPECT_EQ(outcome.err, expected);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_FALSE(log.started());
    EXPECT_EQ(folder.Entries(), before);
    EXPECT_EQ(Contents(folder / L"BV_INPUT.$$$"), "earlier input\r\n");
    EXPECT_EQ(Contents(folder / L"BV_OUTPUT.$$$"), "earlier result\r\n");
  }
}

// Also when another program holds it for a moment, with or without letting
// it be deleted meanwhile.
TEST_F(LauncherTest, StaleResultIsDeletedBeforeTheEditorStarts) {
  for (const wchar_t* share : {L"", L"rw", L"rwd"}) {
    SCOPED_TRACE(Narrow(share));
    ExchangeFolder folder(L"stale");
    WriteBytes(folder / L"BV_OUTPUT.$$$", "old result\r\n");
    std::optional<holdertest::FileHolder> holder;
    if (*share != L'\0') {
      holder.emplace(OwnFolder() + L"file_holder.exe", folder / L"BV_OUTPUT.$$$", share, 500);
      ASSERT_TRUE(holder->WaitHolding());
    }
    SetRole({L"cancel"}, log_);
    const Outcome outcome = RunLauncher(folder, "a\r\n");
    EXPECT_EQ(outcome.exit_code, 1u);
    EXPECT_EQ(outcome.out, "Cancelled.\r\n");
    EXPECT_EQ(folder.Entries(), kPrograms);
  }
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
// File failures end the run with the failure report, which names the step
// that failed: taking the exchange folder (its lock and input file), deleting
// the stale result, or handing out the outcome.

constexpr int kClaim = 3, kStaleResult = 4, kOutcome = 8;

TEST_F(LauncherTest, StaleResultThatCannotBeDeletedStopsTheHandOff) {
  {
    SCOPED_TRACE("read-only");
    ExchangeFolder folder(L"read-only result");
    WriteBytes(folder / L"BV_OUTPUT.$$$", "old result\r\n", FILE_ATTRIBUTE_READONLY);
    SetRole({L"cancel"}, log_);
    ExpectReport(RunLauncher(folder, "a\r\n"), kStaleResult, "File access denied\\.");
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
    ExpectReport(RunLauncher(folder, "a\r\n"), kStaleResult, "I/O error 32\\.");
    CloseHandle(held);
    EXPECT_FALSE(log_.started());
    EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));
  }
}

// The stand-in of role "hold" signals its start and waits for its release.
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

// A program that holds the result when the launcher comes to relay it is
// waited out for 2 s; after that the failure report ends the run, and the
// file stays. The host never waits much longer than that.
TEST_F(LauncherTest, HeldResultIsWaitedForUpToTwoSeconds) {
  const struct {
    const char* name;
    DWORD hold_ms;
    bool relayed;
  } cases[] = {{"held for 1 s", 1000, true}, {"held for 10 s", 10000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExchangeFolder folder(L"held result");
    Events events;
    SetRole({L"hold-accept"}, log_);
    Launcher launcher(folder, "a\r\n");
    ASSERT_TRUE(events.WaitStarted());
    // Made now, as a scanner would hold a file the moment it appears; the
    // editor may still write it, the launcher may not read it.
    std::optional<holdertest::FileHolder> holder;
    holder.emplace(OwnFolder() + L"file_holder.exe", folder / L"BV_OUTPUT.$$$", L"w", c.hold_ms, L"--create");
    ASSERT_TRUE(holder->WaitHolding());
    const DWORD released = GetTickCount();
    events.Release();
    const Outcome outcome = launcher.Finish();
    const DWORD waited = GetTickCount() - released;
    if (c.relayed) {
      EXPECT_EQ(outcome.exit_code, 0u);
      EXPECT_EQ(outcome.out, "a\r\n");
      EXPECT_GE(waited, 900u);
    } else {
      ExpectReport(outcome, kOutcome, "I/O error 32\\.");
      EXPECT_GE(waited, 2000u);
      EXPECT_LT(waited, 4000u);
      EXPECT_EQ(holder->Finish(0), 99u) << "the holder should still hold the file";
    }
    holder.reset();
    EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));
    EXPECT_EQ(Contents(folder / L"BV_OUTPUT.$$$"), "a\r\n");
    std::printf("[ %s: launcher ended %lu ms after the editor was released ]\n", c.name, waited);
  }
}

TEST_F(LauncherTest, ClosedStandardOutputIsReportedOnStandardError) {
  ExchangeFolder folder(L"closed output");
  SetRole({L"accept"}, log_);
  const Outcome outcome = Launcher(folder, "a\r\n", L"", true).Finish();
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_TRUE(std::regex_match(outcome.err, std::regex(ReportPattern(kOutcome, "I/O error (109|232)\\."))))
      << outcome.err;
}

// ---------------------------------------------------------------------------
// Two launchers in one folder.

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

// A killed launcher takes its editor along at once and leaves no lock: the
// next run hands off as usual, replacing the input file the killed one left.
TEST_F(LauncherTest, KilledLauncherTakesItsEditorAlong) {
  ExchangeFolder folder(L"killed launcher");
  {
    Events events;
    SetRole({L"hold"}, log_);
    Launcher first(folder, "first clip\r\n");
    ASSERT_TRUE(events.WaitStarted());
    HANDLE editor = OpenProcess(SYNCHRONIZE, FALSE, log_.process_id());
    ASSERT_NE(editor, nullptr);
    first.Kill();
    EXPECT_EQ(WaitForSingleObject(editor, 1000), WAIT_OBJECT_0) << "the editor outlived its launcher";
    CloseHandle(editor);
    first.Finish();
  }
  EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_INPUT.$$$"}));
  SetRole({L"accept"}, log_);
  const Outcome next = RunLauncher(folder, "next clip\r\n");
  EXPECT_EQ(next.exit_code, 0u);
  EXPECT_EQ(next.out, "next clip\r\n");
  EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));
}

// ---------------------------------------------------------------------------
// An own folder that cannot be written: the run takes this user's folder
// %LOCALAPPDATA%\Brevant\, else %TEMP%\Brevant\, for all of its files. Here
// a folder that bears the name of the lock or of the input file blocks the
// own folder the way a folder the user may not write does; the test in
// tests/fallback runs the programs in such a folder as an ordinary user.

std::wstring WithoutBackslash(const std::wstring& folder) { return folder.substr(0, folder.size() - 1); }

// LOCALAPPDATA, TEMP and TMP point at fresh folders for the case.
class Fallback : public LauncherTest {
 protected:
  ScratchFolder local_{L"local app data"};
  ScratchFolder temp_{L"temp"};
  ScopedVariable local_variable_{L"LOCALAPPDATA", WithoutBackslash(local_.path()).c_str()};
  ScopedVariable temp_variable_{L"TEMP", WithoutBackslash(temp_.path()).c_str()};
  ScopedVariable tmp_variable_{L"TMP", WithoutBackslash(temp_.path()).c_str()};
  const std::wstring local_brevant_ = local_ / L"Brevant\\";
  const std::wstring temp_brevant_ = temp_ / L"Brevant\\";
};

const wchar_t* const kBlockers[] = {L"BV_LOCK.$$$", L"BV_INPUT.$$$"};

class BlockedOwnFolder : public Fallback, public ::testing::WithParamInterface<const wchar_t*> {};

// Every file of the run lies in the fallback folder, which is made for it;
// the own folder keeps even its stale result, as nothing is deleted before
// the run has settled on a folder. The next run there deletes its stale result.
TEST_P(BlockedOwnFolder, HandsOffInLocalAppData) {
  const std::string blocker = Narrow(GetParam());
  ExchangeFolder folder(L"blocked");
  ASSERT_TRUE(CreateDirectoryW((folder / GetParam()).c_str(), nullptr));
  WriteBytes(folder / L"BV_OUTPUT.$$$", "earlier result\r\n");
  SetRole({L"accept"}, log_);
  Outcome outcome = RunLauncher(folder, "|Note|Pos:1\r\n");
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, "|Note|Pos:1\r\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(log_.parameters(), "BV_INPUT.$$$ BV_OUTPUT.$$$");
  EXPECT_EQ(log_.directory(), local_brevant_);
  EXPECT_EQ(EntriesOf(local_brevant_), std::set<std::string>{"BV_OUTPUT.$$$"});
  EXPECT_EQ(Contents(local_brevant_ + L"BV_OUTPUT.$$$"), "|Note|Pos:1\r\n");
  EXPECT_EQ(folder.Entries(), ProgramsAnd({blocker, "BV_OUTPUT.$$$"}));
  EXPECT_EQ(Contents(folder / L"BV_OUTPUT.$$$"), "earlier result\r\n");
  EXPECT_EQ(temp_.Entries(), std::set<std::string>{});

  SetRole({L"cancel"}, log_);
  outcome = RunLauncher(folder, "a\r\n");
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.out, "Cancelled.\r\n");
  EXPECT_EQ(EntriesOf(local_brevant_), std::set<std::string>{});
  EXPECT_EQ(folder.Entries(), ProgramsAnd({blocker, "BV_OUTPUT.$$$"}));
}

INSTANTIATE_TEST_SUITE_P(Fallback, BlockedOwnFolder, ::testing::ValuesIn(kBlockers),
                         [](const auto& test) { return test.index == 0 ? "lock" : "input"; });

TEST_F(Fallback, WritableOwnFolderKeepsEverythingBesideThePrograms) {
  ExchangeFolder folder(L"writable");
  SetRole({L"accept"}, log_);
  const Outcome outcome = RunLauncher(folder, "a\r\n");
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, "a\r\n");
  EXPECT_EQ(log_.directory(), folder.path());
  EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_OUTPUT.$$$"}));
  EXPECT_EQ(local_.Entries(), std::set<std::string>{});
  EXPECT_EQ(temp_.Entries(), std::set<std::string>{});
}

// LOCALAPPDATA that cannot serve: the temporary folder's Brevant\ does.
struct LocalAppDataCase {
  const char* name;
  const wchar_t* value;  // nullptr: unset; "*" stands for the fresh folder
  bool file_named_brevant;
};

void PrintTo(const LocalAppDataCase& c, std::ostream* os) { *os << c.name; }

class UnusableLocalAppData : public Fallback, public ::testing::WithParamInterface<LocalAppDataCase> {};

TEST_P(UnusableLocalAppData, HandsOffInTemp) {
  const LocalAppDataCase& c = GetParam();
  std::wstring value = c.value == nullptr ? L"" : c.value;
  if (value.starts_with(L"*")) value = WithoutBackslash(local_.path()) + value.substr(1);
  const ScopedVariable local(L"LOCALAPPDATA", c.value == nullptr ? nullptr : value.c_str());
  if (c.file_named_brevant) WriteBytes(local_ / L"Brevant", "not a folder\r\n");
  const std::set<std::string> local_before = local_.Entries();
  ExchangeFolder folder(L"blocked");
  CreateDirectoryW((folder / L"BV_LOCK.$$$").c_str(), nullptr);
  SetRole({L"accept"}, log_);
  const Outcome outcome = RunLauncher(folder, "a\r\n");
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, "a\r\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(log_.directory(), temp_brevant_);
  EXPECT_EQ(EntriesOf(temp_brevant_), std::set<std::string>{"BV_OUTPUT.$$$"});
  EXPECT_EQ(local_.Entries(), local_before);
  EXPECT_EQ(folder.Entries(), ProgramsAnd({"BV_LOCK.$$$"}));
}

INSTANTIATE_TEST_SUITE_P(
    Fallback, UnusableLocalAppData,
    ::testing::Values(LocalAppDataCase{"unset", nullptr, false}, LocalAppDataCase{"empty", L"", false},
                      LocalAppDataCase{"relative", L"AppData\\Local", false},
                      LocalAppDataCase{"drive_relative", L"C:AppData", false},
                      LocalAppDataCase{"missing", L"*\\missing", false},
                      LocalAppDataCase{"file_named_Brevant", L"*", true}),
    [](const auto& test) { return std::string(test.param.name); });

// When no folder can be written, the report is the one of the own folder.
TEST_F(Fallback, NoFolderThatCanBeWrittenEndsWithTheFailureReport) {
  WriteBytes(local_ / L"Brevant", "not a folder\r\n");
  WriteBytes(temp_ / L"Brevant", "not a folder\r\n");
  for (const wchar_t* blocker : kBlockers) {
    SCOPED_TRACE(Narrow(blocker));
    ExchangeFolder folder(L"nothing writable");
    CreateDirectoryW((folder / blocker).c_str(), nullptr);
    SetRole({L"accept"}, log_);
    ExpectReport(RunLauncher(folder, "a\r\n"), kClaim, "File access denied\\.");
    EXPECT_FALSE(log_.started());
    EXPECT_EQ(folder.Entries(), ProgramsAnd({Narrow(blocker)}));
    EXPECT_EQ(local_.Entries(), std::set<std::string>{"Brevant"});
    EXPECT_EQ(temp_.Entries(), std::set<std::string>{"Brevant"});
  }
}

// Two installations that both cannot be written meet in one fallback folder.
TEST_F(Fallback, TwoLaunchersInOneFallbackFolderKeepApart) {
  ExchangeFolder one(L"blocked one"), other(L"blocked other");
  for (const ExchangeFolder* folder : {&one, &other}) CreateDirectoryW((*folder / L"BV_LOCK.$$$").c_str(), nullptr);
  Events events;
  SetRole({L"hold"}, log_);
  Launcher first(one, "first clip\r\n");
  ASSERT_TRUE(events.WaitStarted());
  const std::set<std::string> during = EntriesOf(local_brevant_);

  const Outcome second = RunLauncher(other, "second clip\r\n");
  const std::string expected = Line("Another hand-off is already running in " + Narrow(local_brevant_, CP_ACP));
  EXPECT_EQ(second.exit_code, 1u);
  EXPECT_EQ(second.out, expected);
  EXPECT_EQ(second.err, expected);
  EXPECT_EQ(EntriesOf(local_brevant_), during);
  EXPECT_EQ(Contents(local_brevant_ + L"BV_INPUT.$$$"), "first clip\r\n");
  EXPECT_EQ(other.Entries(), ProgramsAnd({"BV_LOCK.$$$"}));

  events.Release();
  EXPECT_EQ(first.Finish().out, "Cancelled.\r\n");
  EXPECT_EQ(EntriesOf(local_brevant_), std::set<std::string>{});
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
  EXPECT_EQ(log_.directory(), folder.path());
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

// Brevant where Windows users put programs: in folders its user may read but
// not write, as under Program Files. as-user.sh runs this driver as an
// ordinary user with the programs in three folders: two the user cannot
// write (one with the stand-in editor as BrevantApp.exe, one with the real
// editor) and one it can. Every run through a read-only folder must keep all
// its files in %LOCALAPPDATA%\Brevant\ and leave the programs' folder as it
// was; in the writable folder nothing changes.
//
// Usage: fallback_tests STANDIN_FOLDER EDITOR_FOLDER WRITABLE_FOLDER DATA_DIR
// (Unix paths, which Wine maps to drive Z:).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "launcher_driver.h"
#include "ui_driver.h"
#include "winfiles.h"

namespace {

using namespace launchertest;

struct Places {
  std::wstring standin;   // read-only, the stand-in as the editor
  std::wstring editor;    // read-only, the real editor
  std::wstring writable;  // the user's own, the stand-in as the editor
  std::wstring data;      // example clips and their results
};

Places& Under() {
  static Places places;
  return places;
}

const std::set<std::string> kPrograms = {"Brevant.exe", "BrevantApp.exe"};
const std::string kClip = "|Note|Dur:4th|Pos:1\r\n|Bar\r\n";
const std::string kOrphaned = Line("The editor ended without OK or Cancel; the clip is unchanged.");

const bool kDesktopKept = (KeepDesktopUp(), true);

// Each case starts without the fallback folder, so each shows it made when missing.
class AsUser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fallback_.starts_with(L"C:\\")) << "from LOCALAPPDATA: \"" << winfiles::Narrow(fallback_) << "\"";
    RemoveFolder(fallback_);
    ASSERT_FALSE(FolderExists(fallback_));
  }
  void TearDown() override { uitest::EndStrayEditors(); }

  static std::wstring Fallback() {
    wchar_t local[MAX_PATH];
    const DWORD size = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
    return size > 0 && size < MAX_PATH ? std::wstring(local, size) + L"\\Brevant\\" : std::wstring();
  }

  const std::wstring fallback_ = Fallback();
  StandinLog log_;
};

struct StandinCase {
  const char* name;
  Role role;
  DWORD exit_code;
  std::string out;
  std::string err;
  std::set<std::string> left;  // in the fallback folder
  std::wstring arguments = {};  // of the launcher
  std::string parameters = "BV_INPUT.$$$ BV_OUTPUT.$$$";  // the editor gets
};

void PrintTo(const StandinCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyFolder : public AsUser, public ::testing::WithParamInterface<StandinCase> {};

TEST_P(ReadOnlyFolder, HandsOffInLocalAppData) {
  const StandinCase& c = GetParam();
  const Folder programs(Under().standin);
  SetRole(c.role, log_);
  const Outcome outcome = RunLauncher(programs, kClip, c.arguments);
  EXPECT_EQ(outcome.exit_code, c.exit_code);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_EQ(log_.parameters(), c.parameters);
  EXPECT_EQ(log_.directory(), fallback_);
  EXPECT_EQ(log_.input(), kClip);
  EXPECT_EQ(EntriesOf(fallback_), c.left);
  EXPECT_EQ(programs.Entries(), kPrograms);
}

INSTANTIATE_TEST_SUITE_P(
    Standin, ReadOnlyFolder,
    ::testing::Values(StandinCase{"accepted", {L"accept"}, 0, kClip, "", {"BV_OUTPUT.$$$"}},
                      StandinCase{"cancelled", {L"cancel"}, 1, "Cancelled.\r\n", "", {}},
                      StandinCase{"crashed", {L"crash"}, 1, kOrphaned, kOrphaned, {}},
                      StandinCase{"accepted_keep_rhythm", {L"accept"}, 0, kClip, "", {"BV_OUTPUT.$$$"},
                                  L"--keep-rhythm", "BV_INPUT.$$$ BV_OUTPUT.$$$ --keep-rhythm"}),
    [](const auto& test) { return std::string(test.param.name); });

// The real editor, started from the read-only folder in the fallback folder:
// the transformation, then OK, as a user presses them.
TEST_F(AsUser, RealEditorInAReadOnlyFolder) {
  const std::string clip = uitest::ReadFileBytes(Under().data + L"\\example-a.clip");
  const std::string expected = uitest::ReadFileBytes(Under().data + L"\\example-a.expected");
  ASSERT_FALSE(clip.empty());
  const Folder programs(Under().editor);
  Launcher launcher(programs, clip);
  const uitest::EditorWindow editor;
  ASSERT_TRUE(editor.Found());
  EXPECT_EQ(editor.Text(), uitest::Wide(clip));
  editor.Click(editor.copy());
  EXPECT_TRUE(uitest::WaitFor(uitest::kTimeoutMs, [&] { return editor.Text() == uitest::Wide(expected); }));
  editor.Click(editor.ok());
  EXPECT_TRUE(editor.WaitClosed());
  const Outcome outcome = launcher.Finish(uitest::kTimeoutMs);
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(EntriesOf(fallback_), std::set<std::string>{"BV_OUTPUT.$$$"});
  EXPECT_EQ(Contents(fallback_ + L"BV_OUTPUT.$$$"), expected);
  EXPECT_EQ(programs.Entries(), kPrograms);
}

TEST_F(AsUser, WritableFolderKeepsTheFilesBesideThePrograms) {
  const Folder programs(Under().writable);
  SetRole({L"accept"}, log_);
  const Outcome outcome = RunLauncher(programs, kClip);
  EXPECT_EQ(outcome.exit_code, 0u);
  EXPECT_EQ(outcome.out, kClip);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(log_.directory(), programs.path());
  EXPECT_EQ(programs.Entries(), std::set<std::string>({"Brevant.exe", "BrevantApp.exe", "BV_OUTPUT.$$$"}));
  EXPECT_FALSE(FolderExists(fallback_));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: fallback_tests STANDIN_FOLDER EDITOR_FOLDER WRITABLE_FOLDER DATA_DIR\n");
    return 2;
  }
  Under() = {uitest::WindowsPath(argv[1]) + L"\\", uitest::WindowsPath(argv[2]) + L"\\",
             uitest::WindowsPath(argv[3]) + L"\\", uitest::WindowsPath(argv[4])};
  return RUN_ALL_TESTS();
}

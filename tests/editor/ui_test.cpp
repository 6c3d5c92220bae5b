// The editor end to end under Wine: the real launcher starts the real editor
// in a fresh exchange folder; the tests work its window with messages and
// real keys and check what the launcher prints and the files left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MainFormDescription.h"
#include "file_holder.h"
#include "forms.h"
#include "ui_driver.h"

namespace uitest {
namespace {

const std::wstring kInput = L"BV_INPUT.$$$";
const std::wstring kOutput = L"BV_OUTPUT.$$$";
const std::string kCancelled = "Cancelled.\r\n";

std::string Data(const wchar_t* name) { return ReadFileBytes(Under().data + L"\\" + name); }

class Editor : public testing::Test {
 protected:
  void TearDown() override { EndStrayEditors(); }

  // Waits until the text area shows `text`.
  static bool Shows(const EditorWindow& editor, const std::wstring& text, DWORD timeout_ms = kTimeoutMs) {
    return WaitFor(timeout_ms, [&] { return editor.Text() == text; });
  }

  ExchangeFolder folder;
};

// The width of `text` in the window's font at the screen's setting.
int TextWidth(const std::wstring& text) {
  const winlayer::FormDescription& form = kMainDescription;
  HDC dc = GetDC(nullptr);
  HFONT font =
      winlayer::MakeFont(form.font_name, MulDiv(form.font_height, GetDeviceCaps(dc, LOGPIXELSY), form.pixels_per_inch));
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// Started through the launcher, with an option or none, the window opens
// centred on the one screen under the program title, with the clip, and
// offers that tool on its first button, which has the focus and whose
// caption fits it with room for the button's frame and focus rectangle.
// Enter, Enter (or a click on that button, then on OK) hands back that
// tool's result. A run of Copy Marks or Copy Marks and Slurs that changes
// nothing says why in a box, under the program title with the information
// icon and one button OK; after it, as after a run that changes something,
// which shows no box, the focus is on OK.
TEST_F(Editor, EachToolWithEnterThenEnterOrClicks) {
  constexpr const wchar_t* kUnchanged = nullptr;  // the result is the clip itself
  const struct {
    const wchar_t* options;
    const wchar_t* clip;
    const wchar_t* result;
    const wchar_t* caption;
    bool clicks = false;
    const wchar_t* why = nullptr;  // the box's text when the run changes nothing
  } cases[] = {
      {L"", L"example-a.clip", L"example-a.expected", L"Copy Articulation from First Bar"},
      {L"", L"example-b.clip", L"example-b.expected", L"Copy Articulation from First Bar", true},
      {L"--keep-rhythm", L"waltz.clip", L"waltz.marks", L"Copy Marks from First Bar"},
      {L"--keep-rhythm", L"hymn.clip", kUnchanged, L"Copy Marks from First Bar", false,
       L"Copy Marks from First Bar: nothing to copy. Of 3 later bars, 2 have marks of their own, 1 another rhythm."},
      {L"--slurs", L"tie.clip", kUnchanged, L"Copy Marks and Slurs from First Bar", true,
       L"Copy Marks and Slurs from First Bar: nothing to copy. Of 3 later bars, 1 has another rhythm, 2 another "
       L"tie."},
      {L"--slurs", L"violin.clip", L"violin.slurs", L"Copy Marks and Slurs from First Bar"},
      {L"--copy=MarksAndSlurs", L"violin.clip", L"violin.slurs", L"Copy Marks and Slurs from First Bar"},
      {L"--copy=marks", L"violin.clip", L"violin.marks", L"Copy Marks from First Bar", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(std::wstring(c.clip) + L" " + c.options));
    ExchangeFolder here;
    const std::string clip = Data(c.clip);
    const std::string expected = c.result == kUnchanged ? clip : Data(c.result);
    Handoff handoff(here, clip, c.options);
    EditorWindow editor;
    ASSERT_TRUE(editor.Found()) << handoff.Status();
    EXPECT_EQ(editor.Caption(), L"Brevantapp");
    EXPECT_EQ(editor.Text(), Wide(clip));
    RECT frame{};
    GetWindowRect(editor.window(), &frame);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);
    EXPECT_EQ(WindowText(editor.copy()), c.caption);
    RECT button{};
    GetClientRect(editor.copy(), &button);
    EXPECT_LE(TextWidth(c.caption) + 2 * 6, button.right - button.left);
    EXPECT_EQ(editor.Focus(), editor.copy());

    const auto press = [&](HWND button_to_click) {
      if (c.clicks) {
        editor.Click(button_to_click);
      } else {
        editor.Keys({VK_RETURN});  // the default button, then the focused one
      }
    };
    press(editor.copy());
    if (c.why != nullptr) {
      const MessageBoxSeen box = DismissMessageBox(kTimeoutMs, c.clicks ? Dismiss::kClick : Dismiss::kEnter);
      EXPECT_EQ(box.text, c.why);
      EXPECT_EQ(box.caption, L"Brevantapp");
      EXPECT_TRUE(box.information_icon);
      EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
    } else {
      EXPECT_TRUE(NoMessageBoxFor(500));
    }
    EXPECT_TRUE(WaitFor(kTimeoutMs, [&] { return editor.Focus() == editor.ok(); }));
    EXPECT_EQ(editor.Text(), Wide(expected));
    press(editor.ok());
    EXPECT_TRUE(editor.WaitClosed());
    const LauncherResult result = handoff.Finish();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(here.Names(), std::vector<std::wstring>{kOutput});
  }
}

TEST_F(Editor, RefusalShowsNotEnoughBarsAndCancels) {
  Handoff handoff(folder, Data(L"refusal.clip"));
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  editor.Keys({VK_RETURN});
  const MessageBoxSeen box = DismissMessageBox();
  EXPECT_EQ(box.text, L"Not enough bars.");
  EXPECT_EQ(box.caption, L"Error");
  EXPECT_TRUE(box.error_icon);
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_TRUE(editor.WaitClosed());
  const LauncherResult result = handoff.Finish();
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(result.out, kCancelled);
  EXPECT_TRUE(folder.Names().empty());
}

// Every way out but OK hands nothing back: the Cancel button, the close box
// (the window menu's Close), Alt+F4, the end of the Windows session (which
// the editor never holds up).
TEST_F(Editor, CancelAndTitleBarCloseHandNothingBack) {
  const struct {
    const char* way;
    void (*close)(const EditorWindow&);
  } ways[] = {
      {"Cancel clicked", [](const EditorWindow& e) { e.Click(e.cancel()); }},
      {"close box", [](const EditorWindow& e) { PostMessageW(e.window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4", [](const EditorWindow& e) { e.Chord(VK_MENU, VK_F4); }},
      {"end of the session",
       [](const EditorWindow& e) {
         DWORD_PTR may_end = FALSE;
         SendMessageTimeoutW(e.window(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kTimeoutMs, &may_end);
         EXPECT_EQ(may_end, static_cast<DWORD_PTR>(TRUE));
         PostMessageW(e.window(), WM_ENDSESSION, TRUE, 0);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    ExchangeFolder exchange;
    WriteFileBytes(exchange / kOutput, "stale\r\n");  // the launcher removes an earlier result
    Handoff handoff(exchange, Data(L"example-a.clip"));
    EditorWindow editor;
    ASSERT_TRUE(editor.Found()) << handoff.Status();
    way.close(editor);
    EXPECT_TRUE(editor.WaitClosed());
    const LauncherResult result = handoff.Finish();
    EXPECT_EQ(result.exit_code, 1u);
    EXPECT_EQ(result.out, kCancelled);
    EXPECT_TRUE(exchange.Names().empty());
  }
}

// Tab goes round the four controls, also out of the text area; Escape closes
// nothing, wherever the focus is; Space presses the focused button.
TEST_F(Editor, TabMovesOnEscapeNeverClosesSpacePresses) {
  const std::string clip = Data(L"example-a.clip");
  Handoff handoff(folder, clip);
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  editor.Keys({VK_ESCAPE});
  EXPECT_EQ(editor.Focus(), editor.copy());
  editor.Keys({VK_TAB});
  EXPECT_EQ(editor.Focus(), editor.memo());
  editor.Keys({VK_ESCAPE});
  EXPECT_TRUE(NoMessageBoxFor(300));
  EXPECT_TRUE(editor.IsOpen());
  editor.Keys({VK_TAB});
  EXPECT_EQ(editor.Focus(), editor.ok());
  editor.Chord(VK_SHIFT, VK_TAB);
  EXPECT_EQ(editor.Focus(), editor.memo());
  editor.Keys({VK_TAB, VK_TAB});
  EXPECT_EQ(editor.Focus(), editor.cancel());
  editor.Keys({VK_TAB});
  EXPECT_EQ(editor.Focus(), editor.copy());
  editor.Chord(VK_SHIFT, VK_TAB);
  EXPECT_EQ(editor.Focus(), editor.cancel());
  EXPECT_EQ(editor.Text(), Wide(clip));  // no key reached the text as a character
  editor.Keys({VK_SPACE});
  EXPECT_TRUE(editor.WaitClosed());
  const LauncherResult result = handoff.Finish();
  EXPECT_EQ(result.out, kCancelled);
}

// In the text area Enter breaks the line and presses no button; Alt+O
// presses OK from anywhere.
TEST_F(Editor, EnterInTheTextBreaksTheLineAltOAccepts) {
  const std::string clip = Data(L"example-a.clip");
  Handoff handoff(folder, clip);
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  editor.Keys({VK_TAB});
  SendMessageW(editor.memo(), EM_SETSEL, 0, 0);
  editor.Keys({VK_RETURN});
  EXPECT_TRUE(Shows(editor, std::wstring(L"\r\n").append(Wide(clip))));
  EXPECT_TRUE(editor.IsOpen());
  editor.Chord(VK_MENU, 'O');
  EXPECT_TRUE(editor.WaitClosed());
  const LauncherResult result = handoff.Finish();
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out, std::string("\r\n").append(clip));
}

// Enter held down a little long: its repeats press no further button, so
// the transformation runs once and OK waits for the next press.
TEST_F(Editor, HeldEnterPressesOneButton) {
  const std::string clip = Data(L"example-a.clip");
  Handoff handoff(folder, clip);
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  editor.Hold(VK_RETURN, 6);
  EXPECT_TRUE(Shows(editor, Wide(Data(L"example-a.expected"))));
  EXPECT_EQ(editor.Focus(), editor.ok());
  EXPECT_TRUE(NoMessageBoxFor(300));
  EXPECT_TRUE(editor.IsOpen());
  EXPECT_FALSE(Exists(folder / kOutput));
  editor.Keys({VK_RETURN});
  EXPECT_TRUE(editor.WaitClosed());
  const LauncherResult result = handoff.Finish();
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out, Data(L"example-a.expected"));
}

// Ctrl+Z right after the transformation brings the text back as it was.
TEST_F(Editor, TheTransformationIsOneUndoableStep) {
  const std::string clip = Data(L"example-b.clip");
  Handoff handoff(folder, clip);
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  editor.Click(editor.copy());
  ASSERT_TRUE(Shows(editor, Wide(Data(L"example-b.expected"))));
  editor.Chord(VK_SHIFT, VK_TAB);  // from OK back into the text
  ASSERT_EQ(editor.Focus(), editor.memo());
  editor.Chord(VK_CONTROL, 'Z');
  EXPECT_TRUE(Shows(editor, Wide(clip)));
  editor.Click(editor.ok());
  EXPECT_EQ(handoff.Finish().out, clip);
}

TEST_F(Editor, FewerThanTwoArgumentsRefuseToRun) {
  for (const wchar_t* arguments : {L"", L"BV_INPUT.$$$"}) {
    SCOPED_TRACE(Narrow(arguments));
    ExchangeFolder exchange;
    WriteFileBytes(exchange / kInput, "clip\r\n");
    Process editor = StartEditor(exchange, arguments);
    const MessageBoxSeen box = DismissMessageBox();
    EXPECT_EQ(box.text,
              L"This program cannot run by itself. Please setup Brevant.exe as a user tool in NoteWorthy Composer.");
    EXPECT_EQ(box.caption, L"Error");
    EXPECT_TRUE(box.error_icon);
    EXPECT_FALSE(box.owner_window_visible);
    DWORD exit_code = 1;
    EXPECT_TRUE(editor.Wait(kTimeoutMs, &exit_code));
    EXPECT_EQ(exit_code, 0u);
    EXPECT_EQ(exchange.Names(), std::vector<std::wstring>{kInput});
  }
}

// A missing input file: "File not found." under the program title, then the
// window with an empty text; OK writes an empty file. A third argument is
// ignored.
TEST_F(Editor, MissingInputFileShowsFileNotFound) {
  Process process = StartEditor(folder, L"missing.$$$ out.$$$ third");
  const MessageBoxSeen box = DismissMessageBox();
  EXPECT_EQ(box.text, L"File not found.");
  EXPECT_EQ(box.caption, L"Brevantapp");
  EXPECT_TRUE(box.error_icon);
  EditorWindow editor;
  ASSERT_TRUE(editor.Found());
  EXPECT_EQ(editor.Text(), L"");
  editor.Click(editor.ok());
  DWORD exit_code = 1;
  EXPECT_TRUE(process.Wait(kTimeoutMs, &exit_code));
  EXPECT_EQ(exit_code, 0u);
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"out.$$$"});
  EXPECT_EQ(ReadFileBytes(folder / L"out.$$$"), "");
}

// OK that cannot write the output file: the box, the window stays open, the
// input file stays; a later Cancel still ends as cancelled.
TEST_F(Editor, UnwritableOutputKeepsTheWindowOpen) {
  ASSERT_TRUE(CreateDirectoryW((folder / kOutput).c_str(), nullptr));
  Handoff handoff(folder, Data(L"example-a.clip"));
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  editor.Click(editor.ok());
  const MessageBoxSeen box = DismissMessageBox();
  EXPECT_EQ(box.text, L"File access denied.");
  EXPECT_EQ(box.caption, L"Brevantapp");
  EXPECT_TRUE(editor.IsOpen());
  EXPECT_TRUE(Exists(folder / kInput));
  editor.Click(editor.cancel());
  const LauncherResult result = handoff.Finish();
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(result.out, kCancelled);
}

// ---------------------------------------------------------------------------
// Other programs (virus scanners, indexers, backup tools) that hold an
// exchange file for a while.

// A holder on the input file when the user ends: briefly, or for longer than
// the editor waits (then the launcher decides by the output file); without
// delete sharing, or with it, so that the deletion stays pending. OK is
// accepted and relayed, Cancel is cancelled.
TEST_F(Editor, InputHeldAtTheEndOfTheRun) {
  const std::string clip = Data(L"example-a.clip");
  for (const bool ok : {true, false}) {
    for (const wchar_t* share : {L"rw", L"rwd"}) {
      for (const DWORD hold_ms : {500u, 5000u}) {
        const std::string name = std::string(ok ? "OK" : "Cancel") + ", holder sharing " + Narrow(share) + " for " +
                                 std::to_string(hold_ms) + " ms";
        SCOPED_TRACE(name);
        ExchangeFolder exchange;
        Handoff handoff(exchange, clip);
        EditorWindow editor;
        ASSERT_TRUE(editor.Found()) << handoff.Status();
        holdertest::FileHolder holder(Under().holder, exchange / kInput, share, hold_ms);
        ASSERT_TRUE(holder.WaitHolding());
        const DWORD pressed = GetTickCount();
        editor.Click(ok ? editor.ok() : editor.cancel());
        const LauncherResult result = handoff.Finish();
        const DWORD took = GetTickCount() - pressed;
        EXPECT_TRUE(result.ended);
        EXPECT_TRUE(editor.WaitClosed(0));
        EXPECT_EQ(result.exit_code, ok ? 0u : 1u);
        EXPECT_EQ(result.out, ok ? clip : kCancelled);
        EXPECT_EQ(holder.Finish(), 0u);
        // Only a holder that keeps the deletion from happening at all, for
        // longer than both programs wait, may leave the input file; the next
        // run replaces it.
        std::vector<std::wstring> names = exchange.Names();
        const auto input = std::find(names.begin(), names.end(), kInput);
        if (input != names.end()) {
          EXPECT_TRUE(std::wstring_view(share) == L"rw" && hold_ms > 4000) << "the input file was left";
          names.erase(input);
        }
        EXPECT_EQ(names, ok ? std::vector<std::wstring>{kOutput} : std::vector<std::wstring>{});
        std::printf("[ %s: the launcher ended %lu ms after the press ]\n", name.c_str(), took);
      }
    }
  }
}

// A holder that takes the input file the moment the launcher has closed it,
// before the editor starts, and keeps it without any sharing until about a
// second after: the editor waits, loads the whole clip and shows no error.
TEST_F(Editor, InputHeldAtLoad) {
  const std::string clip = Data(L"example-b.clip");
  holdertest::FileHolder holder(Under().holder, folder / kInput, L"-", 1500, L"--wait");
  Handoff handoff(folder, clip);
  ASSERT_TRUE(holder.WaitHolding());
  const DWORD held = GetTickCount();
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  const DWORD shown = GetTickCount() - held;
  EXPECT_TRUE(NoMessageBoxFor(300));
  EXPECT_EQ(editor.Text(), Wide(clip));
  EXPECT_EQ(holder.Finish(), 0u);
  EXPECT_GE(shown, 1000u) << "the editor did not meet the holder";
  editor.Click(editor.ok());
  const LauncherResult result = handoff.Finish();
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out, clip);
  std::printf("[ the window showed %lu ms after the holder took the input file ]\n", shown);
}

// The launcher killed while the window is open takes the window with it, so
// no old window can answer a later run.
TEST_F(Editor, KilledLauncherTakesTheWindowAlong) {
  {
    Handoff handoff(folder, Data(L"example-a.clip"));
    EditorWindow editor;
    ASSERT_TRUE(editor.Found()) << handoff.Status();
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, editor.ProcessId());
    ASSERT_NE(process, nullptr);
    handoff.KillLauncher();
    EXPECT_EQ(WaitForSingleObject(process, 1000), WAIT_OBJECT_0) << "the editor outlived its launcher";
    CloseHandle(process);
    EXPECT_FALSE(editor.IsOpen());
  }
  const std::string other = Data(L"example-b.clip");
  Handoff handoff(folder, other);
  EditorWindow editor;
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  EXPECT_EQ(editor.Text(), Wide(other));
  editor.Click(editor.ok());
  const LauncherResult result = handoff.Finish();
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out, other);
}

// Bytes pass through unchanged: load, an edit elsewhere, the transformation
// and OK keep every byte but what the text-line rule itself changes.
TEST_F(Editor, BytesPassThroughUnchanged) {
  std::string every_byte = "|Text|Text:";
  for (int b = 0; b < 256; ++b) {
    if (b != 0x0A && b != 0x0D && b != 0x1A) every_byte += static_cast<char>(b);
  }
  const std::string header = "!NoteWorthyComposerClip(2.75,Single)\r\n|Note|Dur:4th,Staccato|Pos:0\r\n|Bar\r\n";
  const std::string lyrics = "|Lyric1|Text:\"Dór-mi fa ♪ 日本語 Привет\"";
  const struct {
    const char* name;
    std::string clip;
    bool shown_as_utf8;
  } cases[] = {
      {"CR LF CR LF at the end", header + "|Note|Dur:8th|Pos:3\r\n\r\n", true},
      {"no final line end", header + "|Note|Dur:8th|Pos:3\r\n!End", true},
      {"a line of 100,000 characters", header + "|Note|Dur:8th|Pos:3\r\n|Text|" + std::string(100000, 'x') + "\r\n", true},
      {"every byte but the line ends and 0x1A", header + every_byte + "\r\n|Note|Dur:8th|Pos:3\r\n!End\r\n", false},
      {"UTF-8 lyrics", header + lyrics + "\r\n|Note|Dur:8th|Pos:3\r\n!End\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExchangeFolder exchange;
    Handoff handoff(exchange, c.clip);
    EditorWindow editor;
    ASSERT_TRUE(editor.Found()) << handoff.Status();
    if (c.shown_as_utf8) {
      EXPECT_EQ(editor.Text(), Wide(Normalised(c.clip)));
    }
    const std::wstring before = editor.Text();
    editor.Click(editor.copy());
    ASSERT_TRUE(WaitFor(kTimeoutMs, [&] { return editor.Text() != before; }));
    // An edit in another line: a mark typed at the start of the first line.
    SendMessageW(editor.memo(), EM_SETSEL, 0, 0);
    SendMessageW(editor.memo(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"#"));
    editor.Click(editor.ok());
    const LauncherResult result = handoff.Finish();
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_TRUE(result.out == std::string("#").append(Transformed(c.clip))) << "the result differs";
  }
}

// A clip of several megabytes loads, transforms and goes back complete.
TEST_F(Editor, ALargeClipGoesThroughWhole) {
  std::string clip = "!NoteWorthyComposerClip(2.75,Single)\r\n|Dynamic|Style:mf\r\n|Note|Dur:4th,Staccato|Pos:0\r\n"
                     "|Note|Dur:8th|Pos:1\r\n|Bar\r\n";
  for (int bar = 0; clip.size() < 3'000'000; ++bar) {
    clip += "|Note|Dur:4th,Tenuto|Pos:" + std::to_string(bar % 9 - 4) + "\r\n|Note|Dur:Half|Pos:2\r\n|Bar\r\n";
  }
  clip += "!NoteWorthyComposerClip-End\r\n";
  const std::string expected = Transformed(clip);
  Handoff handoff(folder, clip);
  EditorWindow editor(120000);
  ASSERT_TRUE(editor.Found()) << handoff.Status();
  EXPECT_EQ(editor.TextLength(), clip.size());
  editor.Click(editor.copy());
  EXPECT_TRUE(WaitFor(120000, [&] {
    return editor.TextLength() == expected.size();
  }));
  editor.Click(editor.ok());
  const LauncherResult result = handoff.Finish(120000);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out.size(), expected.size());
  EXPECT_TRUE(result.out == expected);
}

}  // namespace
}  // namespace uitest

// ui_tests EDITOR LAUNCHER DATA_DIR [ANSI_CODE_PAGE] [gtest options]
// With ANSI_CODE_PAGE the programs must run with that ANSI code page (set
// through the locale that Wine is started with).
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: ui_tests BrevantApp.exe Brevant.exe DATA_DIR [ANSI_CODE_PAGE]\n");
    return 2;
  }
  if (argc > 4 && GetACP() != static_cast<UINT>(std::atoi(argv[4]))) {
    std::fprintf(stderr, "the ANSI code page is %u, not %s\n", GetACP(), argv[4]);
    return 1;
  }
  using uitest::WindowsPath;
  const char* holder = std::getenv("BREVANT_FILE_HOLDER");
  uitest::Under() = {WindowsPath(argv[1]), WindowsPath(argv[2]), WindowsPath(argv[3]),
                     holder != nullptr ? WindowsPath(holder) : std::wstring()};
  return RUN_ALL_TESTS();
}

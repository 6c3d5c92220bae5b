// The window layer: how clip bytes are shown and written back, error texts,
// where the window opens, and the editor's window as the layer makes it from
// its window description.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MainFormDescription.h"
#include "forms.h"
#include "ioerror.h"
#include "memotext.h"
#include "placement.h"

namespace winlayer {
namespace {

using brevant::AsSentence;

std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Whatever the bytes and whatever the ANSI code page, showing them and
// writing the shown text back gives the same bytes.
TEST(ClipText, EveryClipRoundTripsInEveryCodePage) {
  const std::string clips[] = {
      "",
      "|Note|Dur:4th|Pos:0\r\n|Bar\r\n",
      "|Lyric1|Text:\"Dór-mi ♪ 日本語 Привет 𝄞\"\r\n",
      EveryByte(),
      std::string("a\0b\0\r\n", 6),
      "\xEE\x80\x80 U+E000 itself\r\n" + std::string(1, '\0'),  // must not turn into NUL
      "\x82\xA0\x82\xA2 Shift-JIS",
      "\xE9t\xE9 Latin-1",
      "\x81\x8D\x8F\x90\x9D holes of code page 1252",
      "\xC0\xAF overlong, \xED\xA0\x80 surrogate, \xF4\x90\x80\x80 too high",
  };
  for (unsigned code_page : {1252u, 1251u, 932u, 936u, 65001u}) {
    for (const std::string& clip : clips) {
      const DecodedText shown = DecodeClipText(clip, code_page);
      EXPECT_EQ(EncodeClipText(shown.text, shown.encoding, code_page), clip) << "code page " << code_page;
      EXPECT_EQ(shown.text.find(L'\0'), std::wstring::npos) << "a NUL would cut the text";
    }
  }
}

TEST(ClipText, TheReadingIsTheFirstThatRoundTrips) {
  const struct {
    std::string clip;
    unsigned code_page;
    TextEncoding encoding;
    std::wstring shown;
  } cases[] = {
      {"|Note|Pos:0", 1252, TextEncoding::kUtf8, L"|Note|Pos:0"},
      {"Dór ♪", 1252, TextEncoding::kUtf8, L"D\u00F3r \u266A"},
      {std::string("a\0b", 3), 1252, TextEncoding::kUtf8, L"a\uE000b"},
      {"\xE9t\xE9", 1252, TextEncoding::kAnsi, L"\u00E9t\u00E9"},
      {"\xC0\xEB", 1251, TextEncoding::kAnsi, L"\u0410\u043B"},
      {"\x82\xA0", 932, TextEncoding::kAnsi, L"\u3042"},
      {"\x82", 932, TextEncoding::kBytes, L"\u0082"},  // a lead byte with nothing after it
      {"\xEE\x80\x80", 1252, TextEncoding::kAnsi, L"\u00EE\u20AC\u20AC"},
  };
  for (const auto& c : cases) {
    const DecodedText shown = DecodeClipText(c.clip, c.code_page);
    EXPECT_EQ(shown.encoding, c.encoding) << c.clip;
    EXPECT_EQ(shown.text, c.shown) << c.clip;
  }
}

// What a user types is written in the clip's own reading.
TEST(ClipText, TypedTextIsWrittenInTheClipsReading) {
  EXPECT_EQ(EncodeClipText(L"\u266A\uE000", TextEncoding::kUtf8), std::string("\xE2\x99\xAA\0", 4));
  EXPECT_EQ(EncodeClipText(L"\u00E9\u20AC", TextEncoding::kAnsi, 1252), "\xE9\x80");
  EXPECT_EQ(EncodeClipText(L"\u00E9\u266A", TextEncoding::kBytes), "\xE9\xE2\x99\xAA");
  EXPECT_EQ(EncodeUtf8(L"\xD800x"), "\xEF\xBF\xBDx");  // an unpaired surrogate
}

TEST(ErrorBox, SentenceAndProgramTitle) {
  EXPECT_EQ(AsSentence("File not found"), "File not found.");
  EXPECT_EQ(AsSentence("I/O error 998"), "I/O error 998.");
  EXPECT_EQ(AsSentence("Done."), "Done.");
  EXPECT_EQ(AsSentence("(none)"), "(none)");  // ")" comes before "."
  EXPECT_EQ(ProgramTitle(L"C:\\Tools\\BrevantApp.exe"), L"Brevantapp");
  EXPECT_EQ(ProgramTitle(L"BREVANTAPP.EXE"), L"Brevantapp");
  EXPECT_EQ(ProgramTitle(L"Z:\\a.b\\xY"), L"xy");
}

// The window (406 x 349 at 96 pixels per inch, frame included) opens centred
// on the monitor that holds the foreground window, else on the primary one.
TEST(Placement, CentredOnTheForegroundWindowsMonitor) {
  constexpr int kWidth = 406, kHeight = 349;
  const Monitor primary{{0, 0, 1920, 1080}, true};
  const Monitor right{{1920, 0, 3840, 1080}, false};
  const struct {
    const char* layout;
    std::vector<Monitor> monitors;
    std::optional<ScreenRect> foreground;
    ScreenPoint expected;
  } cases[] = {
      // With one monitor, as the whole desktop centres it.
      {"one monitor", {{{0, 0, 1280, 1024}, true}}, ScreenRect{100, 100, 900, 700}, {437, 337}},
      {"two side by side, host on the right one", {primary, right}, ScreenRect{2000, 100, 3000, 900}, {2677, 365}},
      {"two side by side, host on the primary one", {primary, right}, ScreenRect{100, 100, 900, 900}, {757, 365}},
      {"host across the gap, mostly on the right", {primary, right}, ScreenRect{1800, 100, 2600, 900}, {2677, 365}},
      {"host maximised on the right, its frame over the edge", {primary, right}, ScreenRect{1912, -8, 3848, 1048},
       {2677, 365}},
      {"one above the other", {primary, {{0, -1080, 1920, 0}, false}}, ScreenRect{100, -900, 800, -300},
       {757, -715}},
      {"a monitor at negative coordinates", {primary, {{-1280, 0, 0, 1024}, false}},
       ScreenRect{-1000, 200, -300, 700}, {-843, 337}},
      // The desktop's middle would lie in the corner that no monitor fills.
      {"an L shape", {primary, right, {{0, 1080, 1920, 2160}, false}}, ScreenRect{200, 1200, 1000, 1900},
       {757, 1445}},
      {"a monitor smaller than the window", {primary, {{1920, 0, 2240, 240}, false}}, ScreenRect{1930, 10, 2200, 200},
       {1920, 0}},
      {"no foreground window", {{{-1920, 0, 0, 1080}, false}, primary}, std::nullopt, {757, 365}},
      {"a foreground window on no monitor (minimised)", {{{-1920, 0, 0, 1080}, false}, primary},
       ScreenRect{-32000, -32000, -31840, -31970}, {757, 365}},
      {"no monitor marked primary", {{{-1920, 0, 0, 1080}, false}, right}, std::nullopt, {-1163, 365}},
      {"no monitor at all", {}, ScreenRect{0, 0, 100, 100}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const ScreenPoint at = CentredPlacement(kWidth, kHeight, c.monitors, c.foreground);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

// The editor's window description made into a window, with handlers that
// note their names: a stand-in for TMain with its controls and handlers,
// published as TMain publishes its own.
class NotingForm : public TForm {
 public:
  explicit NotingForm(const FormDescription& description = kMainDescription) : TForm(description) {}
  TMemo Memo1;
  TButton OkButton, CancelButton, CopyButton;
  std::vector<std::string> ran;

  void FormCreate() { ran.emplace_back("FormCreate"); }
  void OkButtonClick() { ran.emplace_back("OkButtonClick"); }
  void CancelButtonClick() { ran.emplace_back("CancelButtonClick"); }
  void CopyButtonClick() { ran.emplace_back("CopyButtonClick"); }

 protected:
  void Publish(TPublisher& publisher) override { PublishMainForm(publisher, *this); }
};

RECT InClient(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// At 96 pixels per inch: the window's client size, each control's place,
// size, caption and settings, the font, the tab order, the default button,
// and which handler each event runs. The first button's caption is the
// editor's to set (the title of its tool).
TEST(MainWindow, IsMadeAsItsDescriptionSays) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi != 96) GTEST_SKIP() << "the screen has " << dpi << " pixels per inch";
  NotingForm form;
  form.CreateHandle();
  ASSERT_NE(form.Handle(), nullptr);
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
  RECT client{};
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 320);
  EXPECT_FALSE(GetWindowLongW(form.Handle(), GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

  const struct {
    const char* name;
    HWND hwnd;
    RECT place;  // left, top, right, bottom
    const wchar_t* caption;
    DWORD style;  // among the bits that matter
  } controls[] = {
      {"CopyButton", form.CopyButton.Handle(), {88, 16, 312, 41}, L"", BS_DEFPUSHBUTTON},
      {"Memo1", form.Memo1.Handle(), {16, 56, 385, 265}, L"",
       ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | WS_HSCROLL | WS_VSCROLL},
      {"OkButton", form.OkButton.Handle(), {88, 280, 193, 305}, L"&OK", BS_PUSHBUTTON},
      {"CancelButton", form.CancelButton.Handle(), {208, 280, 313, 305}, L"Cancel", BS_PUSHBUTTON},
  };
  HWND in_tab_order = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    const RECT place = InClient(c.hwnd);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.right, c.place.right);
    EXPECT_EQ(place.bottom, c.place.bottom);
    wchar_t caption[64] = {};
    GetWindowTextW(c.hwnd, caption, 64);
    EXPECT_STREQ(caption, c.caption);
    const auto style = static_cast<DWORD>(GetWindowLongW(c.hwnd, GWL_STYLE));
    const DWORD mask = c.style == BS_PUSHBUTTON ? BS_TYPEMASK : c.style;
    EXPECT_EQ(style & mask, c.style);
    EXPECT_TRUE(style & WS_TABSTOP);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(c.hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(in_tab_order, c.hwnd) << "out of tab order";
    in_tab_order = GetNextDlgTabItem(form.Handle(), in_tab_order, FALSE);
  }
  EXPECT_EQ(in_tab_order, form.CopyButton.Handle()) << "Tab does not come round";
  EXPECT_GT(SendMessageW(form.Memo1.Handle(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "the text area has a limit";
  const auto default_id = SendMessageW(form.Handle(), DM_GETDEFID, 0, 0);
  EXPECT_EQ(HIWORD(default_id), DC_HASDEFID);
  EXPECT_EQ(LOWORD(default_id), GetDlgCtrlID(form.CopyButton.Handle()));

  form.OnCreate();
  for (HWND button : {form.CopyButton.Handle(), form.OkButton.Handle(), form.CancelButton.Handle()}) {
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
  SendMessageW(form.Handle(), WM_CLOSE, 0, 0);  // the title-bar close
  EXPECT_EQ(form.ran,
            (std::vector<std::string>{"FormCreate", "CopyButtonClick", "OkButtonClick", "CancelButtonClick",
                                      "CancelButtonClick"}));
  EXPECT_NE(form.Handle(), nullptr) << "the close handler, not the layer, decides";

  // After a successful run OK is the default button and has the heavier frame.
  form.CopyButton.SetDefault(false);
  form.OkButton.SetDefault(true);
  EXPECT_EQ(LOWORD(SendMessageW(form.Handle(), DM_GETDEFID, 0, 0)), GetDlgCtrlID(form.OkButton.Handle()));
  EXPECT_EQ(GetWindowLongW(form.OkButton.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(form.CopyButton.Handle(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

// A description that names a handler or a control nothing was published
// under makes no window.
TEST(MainWindow, UnknownNamesAreRefused) {
  const ControlDescription unknown_control[] = {{"Memo2", L"Edit", 0, 0, 10, 10, nullptr, ES_MULTILINE, 0, nullptr}};
  const ControlDescription unknown_handler[] = {
      {"OkButton", L"Button", 0, 0, 10, 10, L"OK", BS_PUSHBUTTON, 0, "OkClick"}};
  FormDescription bad_create = kMainDescription;
  bad_create.on_create = "Create";
  FormDescription bad_control = kMainDescription;
  bad_control.controls = unknown_control;
  FormDescription bad_click = kMainDescription;
  bad_click.controls = unknown_handler;
  for (const FormDescription* description : {&bad_create, &bad_control, &bad_click}) {
    NotingForm form(*description);
    EXPECT_THROW(form.CreateHandle(), std::runtime_error);
  }
}

}  // namespace
}  // namespace winlayer

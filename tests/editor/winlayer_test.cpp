// The window layer's pure parts: how clip bytes are shown and written back,
// the lines of a text, the command line, window descriptions, error texts,
// where the window opens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cmdline.h"
#include "formdesc.h"
#include "forms.h"
#include "memotext.h"
#include "placement.h"

namespace winlayer {
namespace {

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

TEST(TextLines, FollowTheTextLineRule) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb\nc\r\n", {"a", "b\nc"}},
      {"\r\n", {""}},
      {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
  };
  for (const auto& c : cases) {
    TextLines lines(c.text);
    std::vector<std::string> got;
    std::string_view line;
    while (lines.Next(line)) got.emplace_back(line);
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedBlanks) {
  using Args = std::vector<std::wstring>;
  const struct {
    std::wstring line;
    Args arguments;
  } cases[] = {
      {L"\"C:\\Program Files\\BrevantApp.exe\" BV_INPUT.$$$ BV_OUTPUT.$$$",
       {L"C:\\Program Files\\BrevantApp.exe", L"BV_INPUT.$$$", L"BV_OUTPUT.$$$"}},
      {L"app  \t a\x01" L"b", {L"app", L"a", L"b"}},
      {L"app \"a b\"c d", {L"app", L"a bc", L"d"}},
      {L"app \"\" after", {L"app"}},  // the count stops at an empty argument
      {L"app", {L"app"}},
      {L"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
}

TEST(Description, ParsesObjectsPropertiesAndQuotedTexts) {
  const ObjectDescription form = ParseDescription(
      "// a comment\r\n"
      "object Main: TMain\r\n"
      "  ClientWidth = 400\r\n"
      "  OnCreate = FormCreate\r\n"
      "\r\n"
      "  object OkButton: TButton\r\n"
      "    Caption = '&OK ''quoted'' = x'\r\n"
      "  end\r\n"
      "end\r\n");
  EXPECT_EQ(form.name, "Main");
  EXPECT_EQ(form.class_name, "TMain");
  ASSERT_NE(form.Find("ClientWidth"), nullptr);
  EXPECT_EQ(IntegerValue("ClientWidth", *form.Find("ClientWidth")), 400);
  EXPECT_EQ(*form.Find("OnCreate"), "FormCreate");
  EXPECT_EQ(form.Find("Missing"), nullptr);
  ASSERT_EQ(form.children.size(), 1u);
  EXPECT_EQ(form.children[0].name, "OkButton");
  EXPECT_EQ(*form.children[0].Find("Caption"), "&OK 'quoted' = x");
}

TEST(Description, RejectsMalformedText) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"", 0},
      {"object Main TMain\nend\n", 1},
      {"object Main: TMain\n  Width = 1\n", 2},
      {"object Main: TMain\n  Width 1\nend\n", 2},
      {"object Main: TMain\n  Caption = 'open\nend\n", 2},
      {"object Main: TMain\n  Width = 1\n  Width = 2\nend\n", 3},
      {"object Main: TMain\nend\nobject Other: TMain\nend\n", 3},
  };
  for (const auto& c : cases) {
    try {
      ParseDescription(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DescriptionError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text << ": " << error.what();
    }
  }
  EXPECT_THROW(IntegerValue("Left", "12px"), DescriptionError);
  EXPECT_THROW(BooleanValue("Default", "true"), DescriptionError);
}

TEST(ErrorBox, SentenceAndProgramTitle) {
  EXPECT_EQ(ErrorSentence("File not found"), L"File not found.");
  EXPECT_EQ(ErrorSentence("I/O error 998"), L"I/O error 998.");
  EXPECT_EQ(ErrorSentence("Done."), L"Done.");
  EXPECT_EQ(ErrorSentence("(none)"), L"(none)");  // ")" comes before "."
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

}  // namespace
}  // namespace winlayer

#include "cliplines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace brevant {
namespace {

TEST(GetObjectType, Table) {
  const struct {
    std::string_view line, type;
  } cases[] = {
      {"|Bar", "Bar"},
      {"|Note|Len:4|Pos:0", "Note"},
      {"|Chord|Len:8|Pos:-1,1", "Chord"},
      {"||Note", "|Note"},
      {"||", "|"},
      {"|", ""},
      {"Note|Len:4", ""},
      {"", ""},
      {"|Rest|", "Rest"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetObjectType(c.line), c.type) << c.line;
}

TEST(GetFieldValue, PosTable) {
  const struct {
    std::string_view line, whole, first;
  } cases[] = {
      {"|Chord|Len:8|Pos:-1,1|Opt:Up", "-1,1", "-1"},
      {"|Note|Len:4|Pos:0", "0", "0"},
      {"|Note|Pos:|Len:4", "", ""},
      {"|Note|Len:4", "", ""},
      {"|Note|XPos:7|Pos:0", "7", "7"},
      {"|Note|Len:4|pos:3", "", ""},
      {"|Note|Pos", "", ""},
      {"|Note|Pos: 1 2|", " 1 2", " 1 2"},
      {"|Note|Posx:1|Pos:2", "2", "2"},
      // "Pos2:" is no "Pos:", but a "Pos:" inside its value is.
      {"|Chord|Pos2:3|Pos:1,2|Dur:4th", "1,2", "1"},
      {"|Chord|Pos2:aPos:1|Pos:2", "1", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFieldValue("Pos", c.line, true), c.whole) << c.line;
    EXPECT_EQ(GetFieldValue("Pos", c.line, false), c.first) << c.line;
  }
}

// A field is a name and its value between two "|" after the object type:
// the first field of the name, never a piece of another field's name or
// value; a field without a colon has no value.
TEST(FieldOf, TheFirstFieldOfTheName) {
  const struct {
    std::string_view line, name;
    std::optional<std::string_view> value;
  } cases[] = {
      {"|Note|Dur:4th|Pos:0", "Pos", "0"},
      {"|Note|Dur:4th|Pos:0", "Dur", "4th"},
      {"|Note|XPos:7|Pos:0", "Pos", "0"},
      {"|Chord|Pos2:3|Pos:1,2", "Pos", "1,2"},
      {"|Chord|Pos2:aPos:1|Pos:2", "Pos", "2"},
      {"|Text|Text:\"a:b|c\"", "Text", "\"a:b"},
      {"|Note|Pos:1|Pos:2", "Pos", "1"},
      {"|Note|Pos|Pos:2", "Pos", "2"},
      {"|Note|Pos:", "Pos", ""},
      {"|Note|Dur:4th", "Pos", std::nullopt},
      {"|Pos:1", "Pos", std::nullopt},
      {"Pos:1|Pos:2", "Pos", std::nullopt},
      {"||Pos:1", "Pos", std::nullopt},
      {"|Note|pos:1", "Pos", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldOf(c.line, c.name), c.value) << c.line << " " << c.name;
}

// ForEachField gives each field with a colon in turn, from where the fields
// begin, and stops when told.
TEST(ForEachField, EveryFieldInTurnUntilTold) {
  const struct {
    std::string_view line;
    std::vector<std::pair<std::string_view, std::string_view>> fields;
  } cases[] = {
      {"|Note|Dur:4th|Pos:0|Opts:Stem=Up,Beam", {{"Dur", "4th"}, {"Pos", "0"}, {"Opts", "Stem=Up,Beam"}}},
      {"|Note|Dur|Pos:0", {{"Pos", "0"}}},
      {"|Note||Pos::0|", {{"Pos", ":0"}}},
      {"|Note|:x", {{"", "x"}}},
      {"|Note", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    ForEachField(c.line, 1 + GetObjectType(c.line).size(), [&](std::string_view name, std::string_view value) {
      fields.emplace_back(name, value);
      return true;
    });
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  std::size_t seen = 0;
  ForEachField("|Note|a:1|b:2|c:3", 5, [&](std::string_view, std::string_view) { return ++seen < 2; });
  EXPECT_EQ(seen, 2u);
}

// The kinds the walks tell apart, read off a line's first bytes as its
// object type gives them.
TEST(ClipLine, KindOfEveryLine) {
  const struct {
    std::string_view line;
    ObjectKind kind;
  } cases[] = {
      {"|Bar", ObjectKind::kBar},         {"|Bar|Style:Double", ObjectKind::kBar},
      {"|Note|Dur:4th", ObjectKind::kNote}, {"|Chord", ObjectKind::kChord},
      {"|Rest|Dur:4th", ObjectKind::kRest}, {"|RestChord|Dur:4th", ObjectKind::kRestChord},
      {"|Notes|Dur:4th", ObjectKind::kOther}, {"|Ba", ObjectKind::kOther},
      {"|Bars", ObjectKind::kOther},       {"|RestC", ObjectKind::kOther},
      {"|note", ObjectKind::kOther},       {"||Note", ObjectKind::kOther},
      {"|Text|Text:\"x\"", ObjectKind::kOther},
      // Each letter of a type counts, in every word it is compared by.
      {"|Bat", ObjectKind::kOther},         {"|Nots|Dur:4th", ObjectKind::kOther},
      {"|Chorx", ObjectKind::kOther},       {"|Rost", ObjectKind::kOther},
      {"|RestXhord", ObjectKind::kOther},   {"|RestChorx|Dur:4th", ObjectKind::kOther},
      {"|", ObjectKind::kEmpty},           {"", ObjectKind::kEmpty},
      {"Note|Dur:4th", ObjectKind::kEmpty},
  };
  for (const auto& c : cases) {
    const ClipLine line(c.line);
    EXPECT_EQ(line.kind, c.kind) << c.line;
    EXPECT_EQ(line.type(), GetObjectType(c.line)) << c.line;
    EXPECT_EQ(line.fields(), 1 + GetObjectType(c.line).size()) << c.line;
  }
}

}  // namespace
}  // namespace brevant

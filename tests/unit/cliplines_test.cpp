#include "cliplines.h"

#include <gtest/gtest.h>

#include <string_view>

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

}  // namespace
}  // namespace brevant

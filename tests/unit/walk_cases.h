// A table case of a walk over clip lines, and the two ways every walk is
// run: on a line list in place, and over a stream of lines.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"
#include "walk_stream.h"

namespace brevant {

// The result of a row that changes nothing: its input as it is.
struct Unchanged {};
inline constexpr Unchanged kUnchanged;

// A row's result: its lines, or kUnchanged.
struct Expected {
  Expected(std::initializer_list<std::string> given) : lines(given) {}
  Expected(const Lines& given) : lines(given) {}  // NOLINT(google-explicit-constructor): a table's cell
  Expected(Unchanged) : unchanged(true) {}        // NOLINT(google-explicit-constructor)
  Lines lines;
  bool unchanged = false;
};

struct WalkCase {
  const char* name;
  Lines input;
  Expected expected;  // empty with refused = true
  bool refused = false;
};

inline std::string WalkCaseName(const testing::TestParamInfo<WalkCase>& info) { return info.param.name; }

// The list form must give the expected lines, or refuse leaving the list as
// it was; the stream form the same lines, or nothing.
template <class OnList, class Walk>
void ExpectWalk(const WalkCase& c, OnList&& on_list, Walk&& walk) {
  const Lines& expected = c.expected.unchanged ? c.input : c.expected.lines;
  {
    SCOPED_TRACE("line list");
    Lines list = c.input;
    EXPECT_EQ(on_list(list), !c.refused);
    EXPECT_EQ(list, c.refused ? c.input : expected);
  }
  {
    SCOPED_TRACE("stream");
    Lines out;
    EXPECT_EQ(WalkStream(walk, c.input, out), !c.refused);
    EXPECT_EQ(out, c.refused ? Lines{} : expected);
  }
}

}  // namespace brevant

// A table case of a walk over clip lines, and the two ways every walk is
// run: on a line list in place, and over a stream of lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"
#include "walk_stream.h"

namespace brevant {

struct WalkCase {
  const char* name;
  Lines input;
  Lines expected;  // the result; empty with refused = true
  bool refused = false;
};

inline std::string WalkCaseName(const testing::TestParamInfo<WalkCase>& info) { return info.param.name; }

// The list form must give the expected lines, or refuse leaving the list as
// it was; the stream form the same lines, or nothing.
template <class OnList, class Walk>
void ExpectWalk(const WalkCase& c, OnList&& on_list, Walk&& walk) {
  {
    SCOPED_TRACE("line list");
    Lines list = c.input;
    EXPECT_EQ(on_list(list), !c.refused);
    EXPECT_EQ(list, c.refused ? c.input : c.expected);
  }
  {
    SCOPED_TRACE("stream");
    Lines out;
    EXPECT_EQ(WalkStream(walk, c.input, out), !c.refused);
    EXPECT_EQ(out, c.refused ? Lines{} : c.expected);
  }
}

}  // namespace brevant

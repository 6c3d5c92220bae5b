// A walk over clip lines run over a stream of lines, with every line it
// emits recorded: what the table tests and the fuzz targets both run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"

namespace brevant {

using Lines = std::vector<std::string>;

// Runs `walk(next, emit)` over `input` as a stream; `out` gets every line
// emitted and `fates` what became of it.
template <class Walk>
bool WalkStream(Walk&& walk, const Lines& input, Lines& out, std::vector<LineFate>* fates = nullptr) {
  std::size_t i = 0;
  return walk(
      [&](std::string_view& line) {
        if (i == input.size()) return false;
        line = input[i++];
        return true;
      },
      [&](std::string_view line, LineFate fate) {
        out.emplace_back(line);
        if (fates != nullptr) fates->push_back(fate);
      });
}

}  // namespace brevant

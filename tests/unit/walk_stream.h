// A walk over clip lines run over a stream of lines, with every line it
// puts recorded: what the table tests and the fuzz targets both run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"

namespace brevant {

using Lines = std::vector<std::string>;

// Runs `walk(LineSource&, LineSink&)` over `input` as a stream; `out` gets
// every line put and `fates` what became of it.
template <class Walk>
bool WalkStream(Walk&& walk, const Lines& input, Lines& out, std::vector<LineFate>* fates = nullptr) {
  struct Source final : LineSource {
    explicit Source(const Lines& lines) : lines(lines) {}
    bool Next(std::string_view& line) override {
      if (read == lines.size()) return false;
      line = lines[read++];
      return true;
    }
    const Lines& lines;
    std::size_t read = 0;
  } source(input);
  struct Sink final : LineSink {
    Sink(Lines& out, std::vector<LineFate>* fates) : out(out), fates(fates) {}
    void Put(std::string_view line, LineFate fate) override {
      out.emplace_back(line);
      if (fates != nullptr) fates->push_back(fate);
    }
    Lines& out;
    std::vector<LineFate>* fates;
  } sink(out, fates);
  return walk(static_cast<LineSource&>(source), static_cast<LineSink&>(sink));
}

}  // namespace brevant

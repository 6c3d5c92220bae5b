// What the fuzz targets share: fuzz bytes as clip lines, the walks run over
// a stream with every emitted line recorded, and the check that stops a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cliplines.h"
#include "walk_stream.h"

namespace brevant::fuzz {

// A property that failed: says which, and aborts, so that libFuzzer keeps
// the input that broke it.
[[noreturn]] inline void Fail(const char* property, std::size_t line) {
  std::fprintf(stderr, "property broken: %s (line %zu)\n", property, line);
  std::abort();
}
inline void Check(bool holds, const char* property, std::size_t line = 0) {
  if (!holds) Fail(property, line);
}

// The fuzz bytes as lines: CR LF, CR or LF ends a line; text after the last
// line end is one more line. Every byte but the line ends reaches a line.
inline Lines SplitLines(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Lines lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(begin, i - begin));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  if (begin < bytes.size()) lines.emplace_back(bytes.substr(begin));
  return lines;
}

// The contract of every walk's emit, over the lines `out` it emitted with
// their `fates`: the lines kept or changed are the input lines, each once and
// in order, a kept one exactly as it was; inserted lines come in between.
// `on_changed(before, after)` and `on_inserted(line)` check what the walk may
// do to a line.
template <class OnChanged, class OnInserted>
void CheckFates(const Lines& input, const Lines& out, const std::vector<LineFate>& fates, OnChanged&& on_changed,
                OnInserted&& on_inserted) {
  std::size_t read = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (fates[i] == LineFate::kInserted) {
      on_inserted(out[i], i);
      continue;
    }
    Check(read < input.size(), "no more lines kept or changed than read", i);
    if (fates[i] == LineFate::kKept) {
      Check(out[i] == input[read], "a kept line is the line read", i);
    } else {
      on_changed(std::string_view(input[read]), std::string_view(out[i]), i);
    }
    ++read;
  }
  Check(read == input.size(), "every line read is kept or changed");
}

// The closing bar line of the first bar, found as the walks must find it:
// from the first-bar start (1, or 2 after a bar line), the scan stops at a
// bar line, a line of the empty type or the last line. npos when the first
// bar has no closing bar line.
inline std::size_t ClosingBarLine(const Lines& lines, std::size_t& start) {
  const auto type = [&](std::size_t i) { return i < lines.size() ? GetObjectType(lines[i]) : std::string_view(); };
  start = type(1) == "Bar" ? 2 : 1;
  for (std::size_t i = start + 1;; ++i) {
    const std::string_view t = type(i);
    if (t.empty()) return std::string::npos;
    if (t == "Bar" || i + 1 >= lines.size()) return i;
  }
}

// What every walk must do on any clip, on the stream and on the list
// (`on_list(list)`, which walks `list` in place): both refuse exactly when no
// bar line closes the first bar, a refusal emits nothing and leaves the list
// as it was, both give the same lines, and the lines up to the closing bar
// line are kept as they were. `out` and `fates` get the stream's lines and
// what became of each, `list` the list's result and `start` the first-bar
// start. Returns the closing bar line, npos on a refusal.
template <class Walk, class OnList>
std::size_t CheckWalk(Walk&& walk, OnList&& on_list, const Lines& input, Lines& out, std::vector<LineFate>& fates,
                      Lines& list, std::size_t& start) {
  const bool walked = WalkStream(walk, input, out, &fates);
  list = input;
  Check(on_list(list) == walked, "list and stream agree on a refusal");
  const std::size_t closing = ClosingBarLine(input, start);
  Check(walked == (closing != std::string::npos), "a refusal exactly when no bar line closes the first bar");
  if (!walked) {
    Check(out.empty(), "a refusal emits nothing");
    Check(list == input, "a refusal leaves the list as it was");
    return std::string::npos;
  }
  Check(list == out, "list and stream give the same lines");
  for (std::size_t i = 0; i <= closing; ++i) {
    Check(i < out.size() && fates[i] == LineFate::kKept && out[i] == input[i],
          "the lines up to the closing bar line stay", i);
  }
  return closing;
}

// The value after the first occurrence of `key` (such as "|Pos2:") up to the
// next "|" or the end of the line; `found` tells whether the key is there.
inline std::string_view ValueAfter(std::string_view line, std::string_view key, bool& found) {
  const std::size_t at = line.find(key);
  found = at != std::string_view::npos;
  if (!found) return {};
  const std::string_view rest = line.substr(at + key.size());
  return rest.substr(0, rest.find('|'));
}

}  // namespace brevant::fuzz

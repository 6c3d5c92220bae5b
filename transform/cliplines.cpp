/*
 * Implements the shared line tools: object types and fields, the look-ahead read of a clip's head,
 * and running a walk on a list in place. WalkInPlace pairs a ListSource, which hands out views of
 * the list's strings in order, with an InPlaceResult, which builds a new list from what the walk
 * puts and swaps it in at the end.
 */
#include "cliplines.h"

#include <algorithm>
#include <utility>

namespace brevant {

std::string_view GetObjectType(std::string_view line) {
  if (line.size() < 2 || line[0] != '|') return {};
  // The first character after the leading "|" is taken whatever it is.
  return line.substr(1, FindOrEnd(line, '|', 2) - 1);
}

std::string_view GetFieldValue(std::string_view name, std::string_view line, bool WholeValue) {
  // The first occurrence of "name:", which may lie inside a longer field
  // name or inside another field's value: the first occurrence of the name
  // that a colon follows.
  std::size_t at = line.find(name);
  // Skips any occurrence not directly followed by a colon, including one that ends the line; for
  // "Dur" in "|Note|Dur2:4th|Dur:8th" the match at 6 is passed over and the one at 15 gives "8th".
  while (at != std::string_view::npos && (at + name.size() >= line.size() || line[at + name.size()] != ':')) {
    at = line.find(name, at + 1);
  }
  if (at == std::string_view::npos) return {};
  const std::size_t begin = at + name.size() + 1;
  std::size_t end = begin;
  while (end < line.size() && line[end] != '|' && (WholeValue || line[end] != ',')) ++end;
  return line.substr(begin, end - begin);
}

std::optional<std::string_view> FieldOf(std::string_view line, std::string_view name) {
  const std::string_view type = GetObjectType(line);
  if (type.empty()) return std::nullopt;
  std::optional<std::string_view> found;
  // Fields begin at the "|" after the type; returning !found stops the scan at the first match.
  ForEachField(line, 1 + type.size(), [&](std::string_view field, std::string_view value) {
    if (field == name) found = value;
    return !found;
  });
  return found;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  // Only ASCII capitals are folded; every other byte must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool ReadHead(LineSource& in, Head& head) {
  ClipLineList& lines = head.lines;
  // A read beyond the end yields the empty type.
  std::string_view view;
  // Reads on until line i exists, copying each view into the head, so the lines outlive the
  // source's later calls.
  const auto kind_at = [&](std::size_t i) {
    while (lines.size() <= i) {
      if (!in.Next(view)) return ObjectKind::kEmpty;
      lines.emplace_back(view);
    }
    return ClipLine(lines[i]).kind;
  };
  head.start = kind_at(1) == ObjectKind::kBar ? 2 : 1;
  std::size_t closing = head.start;
  ObjectKind closing_kind;
  for (;;) {
    ++closing;
    closing_kind = kind_at(closing);
    if (closing_kind == ObjectKind::kBar || closing_kind == ObjectKind::kEmpty) break;
    // One line of look-ahead: when no line follows, `closing` is the last line, and the scan stops
    // with that line's own kind as the result.
    kind_at(closing + 1);
    if (lines.size() <= closing + 1) break;
  }
  return closing_kind != ObjectKind::kEmpty;
}

void LineSink::PutChanged(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (const std::string_view piece : pieces) line += piece;
  Put(line, LineFate::kChanged);
}

void PutHead(const Head& head, LineSink& out) {
  for (const std::string& line : head.lines) out.Put(line, LineFate::kKept);
}

namespace {

class ListSource final : public LineSource {
 public:
  explicit ListSource(const ClipLineList& list) : list_(list) {}
  bool Next(std::string_view& line) override {
    if (read_ == list_.size()) return false;
    line = list_[read_++];
    return true;
  }

 private:
  const ClipLineList& list_;
  std::size_t read_ = 0;
};

// The result of a walk over `list`: kept lines are moved from it.
class InPlaceResult final : public LineSink {
 public:
  // Room for a quarter more lines, for the inserted copies.
  explicit InPlaceResult(ClipLineList& list) : list_(list) { result_.reserve(list.size() + list.size() / 4); }
  void Put(std::string_view line, LineFate fate) override {
    switch (fate) {
      // The argument is unused: the list's own string at the next read position is moved, so kept
      // and changed lines must be put in the order they were read.
      case LineFate::kKept: result_.push_back(std::move(list_[moved_++])); break;
      // A changed line uses up its original's slot without moving it.
      case LineFate::kChanged: result_.emplace_back(line); ++moved_; break;
      case LineFate::kInserted: result_.emplace_back(line); break;
    }
  }
  void Finish() { list_.swap(result_); }

 private:
  ClipLineList& list_;
  ClipLineList result_;
  std::size_t moved_ = 0;
};

}  // namespace

bool WalkInPlace(ClipLineList& list, const std::function<bool(LineSource&, LineSink&)>& walk) {
  ListSource in(list);
  InPlaceResult out(list);
  // On failure Finish is not called, so the list is not swapped.
  if (!walk(in, out)) return false;
  out.Finish();
  return true;
}

}  // namespace brevant

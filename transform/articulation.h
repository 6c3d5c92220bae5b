// "Copy Articulation from First Bar".
//
// The transformation is one forward walk over the lines (ArticulationWalk):
// the lines of the first bar are held as the pattern, later lines are pulled
// one at a time with one line of look-ahead and pushed out as they are done.
// The same walk serves a line list held in memory (CopyArticulation) and a
// stream that is never held whole (BrevantApply, the editor's text).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cliplines.h"

namespace brevant {

// A line of the first bar as a pattern: its kind, and where a target's own
// "Pos" value goes into it (just past the first "Pos" and the colon after it,
// replacing as many characters as the pattern's own "Pos" value has).
struct PatternLine {
  explicit PatternLine(std::string_view line);
  // The line a note or chord target becomes when it faces this pattern line
  // of its own kind, written into `room`, which only ever grows: a view of
  // it, valid until the next splice into the same room. None when the target
  // keeps its text: the target has no "Pos" value, this line holds no "Pos",
  // or only one of the two lines has a second voice (a "Pos2"
  // field). When both have one, the new line's "Pos2" value (that of its
  // first "Pos2" field) becomes the target's own. A new line that the splice
  // of "Pos" left without a "Pos2" field, or gave one, is not taken either.
  std::optional<std::string_view> Splice(std::string_view target, std::string& room) const;

  std::string text;
  ObjectKind kind;
  std::size_t splice_at;    // npos when the line holds no "Pos"
  std::size_t resume_at;    // where the rest of the line follows the value
  bool has_pos2;            // the line has a "Pos2" field
  bool plain_pos;           // its first "Pos" is followed by the colon
};

// The walk of Copy Articulation from First Bar over a stream of lines.
//
// `next(std::string_view&)` yields the next line and returns false at the
// end; the view stays valid until the second call after the one that gave
// it, so that the walk can hold a line while it reads the next. `emit(std::string_view,
// LineFate)` takes each line of the result, in order, with what became of it:
// every line read is emitted once, kept or changed, and inserted copies of
// pattern lines come in between. Returns false, having emitted
// nothing, when the first bar has no closing bar line ("Not enough bars.").
//
// The walk keeps the lines up to the closing bar line (the first bar and what
// stands before it) and two later lines: the target and its look-ahead, which
// tells whether the target is the last line of the clip.
template <class Next, class Emit>
bool ArticulationWalk(Next&& next, Emit&& emit);

// Copy Articulation from First Bar on a line list, in place. Returns false,
// leaving the list unchanged, when the first bar has no closing bar line.
bool CopyArticulation(ClipLineList& list);

// ---------------------------------------------------------------------------

namespace detail {

// One later line held by the walk, with its kind: a view of the line as it
// was read, or of the text it becomes.
class HeldLine {
 public:
  void Set(std::string_view text) {
    text_ = text;
    present_ = true;
    changed_ = false;
    kind_ = KindOf(GetObjectType(text_));
  }
  void SetAbsent() {
    text_ = {};
    present_ = false;
    kind_ = ObjectKind::kEmpty;
  }
  // Takes `text`, which stays until the line is handed out, as the new line,
  // of the same kind.
  void Replace(std::string_view text) {
    text_ = text;
    changed_ = true;
  }
  // A line beyond the end of the clip reads as the empty text.
  bool present() const { return present_; }
  std::string_view text() const { return text_; }
  ObjectKind kind() const { return kind_; }
  LineFate fate() const { return changed_ ? LineFate::kChanged : LineFate::kKept; }

 private:
  std::string_view text_;
  ObjectKind kind_ = ObjectKind::kEmpty;
  bool present_ = false;
  bool changed_ = false;
};

}  // namespace detail

template <class Next, class Emit>
bool ArticulationWalk(Next&& next, Emit&& emit) {
  using detail::HeldLine;
  constexpr ObjectKind kBar = ObjectKind::kBar;
  constexpr ObjectKind kEmpty = ObjectKind::kEmpty;

  // The head, lines 0 up to the closing bar line, never changes.
  std::vector<std::string> head;
  std::size_t start = 0;
  if (!detail::ReadFirstBar(next, head, start)) return false;
  for (const std::string& line : head) emit(line, LineFate::kKept);
  const std::vector<PatternLine> pattern_lines(head.begin() + static_cast<std::ptrdiff_t>(start), head.end());
  head = {};

  // The target and its look-ahead are views of the lines as `next` gave
  // them, which stay valid while the walk reads the line after them, so
  // moving on by one line copies no text.
  HeldLine held[2];
  HeldLine* target = &held[0];
  HeldLine* ahead = &held[1];
  std::string_view view;
  auto pull = [&](HeldLine& line) {
    if (next(view)) {
      line.Set(view);
    } else {
      line.SetAbsent();
    }
  };
  pull(*target);
  if (target->present()) pull(*ahead);

  // Hands the target out and makes its look-ahead the new target.
  auto step_target = [&] {
    if (target->present()) emit(target->text(), target->fate());
    std::swap(target, ahead);
    if (target->present()) {
      pull(*ahead);
    } else {
      ahead->SetAbsent();
    }
  };
  auto drain = [&] {
    while (target->present()) step_target();
  };

  // A first bar with no note, chord, rest or rest chord before its closing
  // bar line has nothing to lay over a later note: every step in front of
  // such a note would insert a pattern line and never reach one that lets
  // the walk pass it. Such a first bar leaves the whole clip as it is.
  bool has_note_like = false;
  for (std::size_t i = 0; i + 1 < pattern_lines.size(); ++i) {
    if (IsNoteLike(pattern_lines[i].kind)) has_note_like = true;
  }
  if (!has_note_like) {
    drain();
    return true;
  }

  // The pattern position counts from the first-bar start; it never passes
  // the closing bar line, the last of `pattern_lines`.
  std::size_t pattern = 0;
  std::string room;  // where a target's new line is made
  for (;;) {
    // Restart: a target of the empty type or a bar line, or a pattern that
    // has reached a bar line, takes the first bar again from its start. A bar
    // line reached as target is stepped over.
    if (target->kind() == kEmpty || target->kind() == kBar || pattern_lines[pattern].kind == kBar) {
      pattern = 0;
      if (target->kind() == kBar) step_target();
    }

    // Apply.
    bool inserted = false;
    if (IsNoteLike(target->kind())) {
      const PatternLine& line = pattern_lines[pattern];
      if (!IsNoteLike(line.kind)) {
        emit(line.text, LineFate::kInserted);
        inserted = true;
      } else if (line.kind == target->kind()) {
        // A rest chord carries pitches of its second voice: it keeps its text.
        if (line.kind == ObjectKind::kRest) {
          target->Replace(line.text);
        } else if (line.kind != ObjectKind::kRestChord) {
          if (const std::optional<std::string_view> spliced = line.Splice(target->text(), room)) {
            target->Replace(*spliced);
          }
        }
      }
    }

    // Advance. An insertion leaves the target where it is: it moved down by
    // one line, and so did the end of the clip.
    ++pattern;
    if (!inserted) step_target();
    if (!ahead->present() || target->kind() == kEmpty) break;
  }
  drain();
  return true;
}

}  // namespace brevant

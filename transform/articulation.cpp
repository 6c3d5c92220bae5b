#include "articulation.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace brevant {

namespace {

// The positions a note or chord target keeps, its "Pos" value by the rule of
// GetFieldValue and its "Pos2" (second voice) by that of FieldOf, read in one
// pass from one "P" to the next; past the "Pos" value, which holds no field.
struct OwnPositions {
  explicit OwnPositions(const ClipLine& line) {
    const char* const begin = line.text.data();
    const char* const end = begin + line.text.size();
    const auto value_from = [&](const char* at) {
      const char* stop = at;
      while (stop != end && *stop != '|') ++stop;
      return std::string_view(at, static_cast<std::size_t>(stop - at));
    };
    for (const char* at = begin + line.fields(); end - at > 3; ++at) {
      at = static_cast<const char*>(std::memchr(at, 'P', static_cast<std::size_t>(end - at)));
      if (at == nullptr || end - at <= 3) break;
      if (at[1] != 'o' || at[2] != 's') continue;
      if (!has_pos && at[3] == ':') {
        pos = value_from(at + 4);
        has_pos = true;
        at += 3 + pos.size();
      } else if (!has_pos2 && at[3] == '2' && at[-1] == '|' && end - at > 4 && at[4] == ':') {
        pos2 = value_from(at + 5);
        has_pos2 = true;
      }
      if (has_pos && has_pos2) break;
    }
  }
  std::string_view pos, pos2;
  bool has_pos = false, has_pos2 = false;
};

// A line of the first bar as a pattern: its kind, and where a target's own
// "Pos" value goes into it: just past the first "Pos" and the colon after
// it, replacing as many characters as the pattern's own "Pos" value has.
struct PatternLine {
  explicit PatternLine(std::string_view line);

  // Puts the line a note or chord target becomes when it faces this pattern
  // line of its own kind, made in `room` or put in pieces. False when the
  // target keeps its text: it has no "Pos" value, this line holds no "Pos",
  // or only one of the two has a second voice (a "Pos2" field), or the
  // splice left the new line without one or gave it one. With a second
  // voice, the new line's first "Pos2" value becomes the target's own.
  bool Splice(const ClipLine& target, LineSink& out, std::string& room) const;
  [[gnu::noinline]] bool SpliceInRoom(const OwnPositions& own, LineSink& out, std::string& room) const;

  std::string_view text;  // of the head, which outlives the walk
  ObjectKind kind;
  std::size_t splice_at;  // npos when the line holds no "Pos"
  std::size_t resume_at;  // where the rest of the line follows the value
  std::size_t pos2_at = std::string::npos, pos2_size = 0;  // its first "Pos2" value
  bool plain_pos = false;  // its first "Pos" has the colon: the splice changes no field
};

PatternLine::PatternLine(std::string_view line)
    : text(line), kind(ClipLine(line).kind), splice_at(line.find("Pos")), resume_at(0) {
  if (const std::optional<std::string_view> pos2 = FieldOf(line, "Pos2")) {
    pos2_at = static_cast<std::size_t>(pos2->data() - line.data());
    pos2_size = pos2->size();
  }
  if (splice_at == std::string_view::npos) return;
  plain_pos = splice_at + 3 < line.size() && line[splice_at + 3] == ':';
  // The cut: from just past "Pos" and its colon, as far as its own value.
  splice_at = std::min(splice_at + 4, line.size());
  resume_at = std::min(splice_at + GetFieldValue("Pos", line, true).size(), line.size());
}

bool PatternLine::Splice(const ClipLine& target, LineSink& out, std::string& room) const {
  if (splice_at == std::string_view::npos) return false;
  const OwnPositions own(target);
  const bool has_pos2 = pos2_at != std::string::npos;
  // A second voice would be lost or gained: the target stays as it is.
  if (own.pos.empty() || own.has_pos2 != has_pos2) return false;
  if (!plain_pos) return SpliceInRoom(own, out, room);
  // The pattern up to the value, the target's own value, the rest of the
  // pattern, with the target's "Pos2" value in place of the pattern's.
  if (!has_pos2) {
    out.PutChanged({{text.data(), splice_at}, own.pos, {text.data() + resume_at, text.size() - resume_at}});
  } else {
    out.PutChanged({text.substr(0, splice_at), own.pos, text.substr(resume_at, pos2_at - resume_at), own.pos2,
                    text.substr(pos2_at + pos2_size)});
  }
  return true;
}

// Splice for a pattern whose first "Pos" is another one (a "Pos2"'s, say),
// which may cut a "|Pos2:" or make one: then too the target stays.
bool PatternLine::SpliceInRoom(const OwnPositions& own, LineSink& out, std::string& room) const {
  room.assign(text.substr(0, splice_at)).append(own.pos).append(text.substr(resume_at));
  const std::optional<std::string_view> pos2 = FieldOf(room, "Pos2");
  if (pos2.has_value() != own.has_pos2) return false;
  if (own.has_pos2) room.replace(static_cast<std::size_t>(pos2->data() - room.data()), pos2->size(), own.pos2);
  out.Put(room, LineFate::kChanged);
  return true;
}

class Walk {
 public:
  Walk(const Head& head, LineSource& in, LineSink& out)
      : pattern_(head.lines.begin() + static_cast<std::ptrdiff_t>(head.start), head.lines.end()), in_(in), out_(out) {}
  void Run();

 private:
  // Makes the look-ahead the target and reads the line after it; none is
  // read once a line was missing, and a missing line is of the empty type.
  [[gnu::always_inline]] void Advance() {
    target_ = ClipLine(ahead_);
    has_target_ = has_ahead_;
    has_ahead_ = has_target_ && in_.Next(ahead_);
    if (!has_ahead_) ahead_ = {};
  }

  // From the first-bar start up to the closing bar line, the last.
  const std::vector<PatternLine> pattern_;
  LineSource& in_;
  LineSink& out_;
  ClipLine target_{std::string_view()};
  std::string_view ahead_;  // the line after the target
  bool has_target_ = false, has_ahead_ = true;
  std::string room_;  // where a target's new line is made
};

void Walk::Run() {
  if (!in_.Next(ahead_)) return;
  Advance();
  // A first bar with no note, chord, rest or rest chord before its closing
  // bar line has nothing to lay over a later note, and every step in front of
  // one would insert a pattern line, never passing it: the clip stays as it is.
  const bool has_note_like = std::any_of(pattern_.begin(), pattern_.end() - 1,
                                         [](const PatternLine& line) { return IsNoteLike(line.kind); });
  for (std::size_t at = 0; has_note_like;) {
    // Restart: a target of the empty type or a bar line, or a pattern that
    // has reached a bar line, takes the first bar again from its start. A bar
    // line reached as target is stepped over.
    ObjectKind kind = target_.kind;
    if (kind == ObjectKind::kEmpty || kind == ObjectKind::kBar || pattern_[at].kind == ObjectKind::kBar) {
      at = 0;
      if (kind == ObjectKind::kBar) {
        out_.Put(target_.text, LineFate::kKept);
        if (!has_ahead_) return;
        Advance();
        kind = target_.kind;
      }
    }

    // Apply, then advance. An insertion leaves the target where it is: it
    // moved down by one line, and so did the end of the clip.
    const PatternLine& line = pattern_[at++];
    if (IsNoteLike(kind) && !IsNoteLike(line.kind)) {
      out_.Put(line.text, LineFate::kInserted);
      if (!has_ahead_) break;
      continue;
    }
    // A rest chord carries pitches of its second voice: it keeps its text.
    const bool same = kind == line.kind;
    if (same && kind == ObjectKind::kRest) {
      out_.Put(line.text, LineFate::kChanged);
    } else if (!same || (kind != ObjectKind::kNote && kind != ObjectKind::kChord) ||
               !line.Splice(target_, out_, room_)) {
      out_.Put(target_.text, LineFate::kKept);
    }
    Advance();
    if (!has_ahead_ || target_.kind == ObjectKind::kEmpty) break;
  }
  for (; has_target_; Advance()) out_.Put(target_.text, LineFate::kKept);
}

}  // namespace

bool CopyArticulation(LineSource& in, LineSink& out) {
  Head head;
  if (!ReadHead(in, head)) return false;
  PutHead(head, out);
  Walk(head, in, out).Run();
  return true;
}

bool CopyArticulation(ClipLineList& list) {
  return WalkInPlace(list, [](LineSource& in, LineSink& out) { return CopyArticulation(in, out); });
}

}  // namespace brevant

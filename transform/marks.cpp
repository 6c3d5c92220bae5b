#include "marks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace brevant {

namespace {

// Calls `take` with each comma-separated token of `value`, empty ones too.
template <class Take>
void ForEachToken(std::string_view value, Take&& take) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != ',') continue;
    take(value.substr(start, i - start));
    start = i + 1;
  }
  take(value.substr(start));
}

// What a token of a "Dur" value stands for. Tokens are few and short: telling
// them apart by their length first spares most comparisons.
enum class TokenKind { kEmpty, kMark, kSlur, kNoteValue, kDotted, kDoubleDotted, kTriplet, kGrace };
struct Token {
  TokenKind kind;
  std::uint32_t ticks = 0;  // of a note value
};

Token ClassifyToken(std::string_view token) {
  constexpr std::uint32_t kWhole = kWholeNoteTicks;
  switch (token.size()) {
    case 0: return {TokenKind::kEmpty};
    case 3:
      if (token == "4th") return {TokenKind::kNoteValue, kWhole / 4};
      if (token == "8th") return {TokenKind::kNoteValue, kWhole / 8};
      break;
    case 4:
      if (token == "Half") return {TokenKind::kNoteValue, kWhole / 2};
      if (token == "16th") return {TokenKind::kNoteValue, kWhole / 16};
      if (token == "32nd") return {TokenKind::kNoteValue, kWhole / 32};
      if (token == "64th") return {TokenKind::kNoteValue, kWhole / 64};
      if (token == "Slur") return {TokenKind::kSlur};
      break;
    case 5:
      if (token == "Whole") return {TokenKind::kNoteValue, kWhole};
      if (token == "Grace") return {TokenKind::kGrace};
      break;
    case 6:
      if (token == "Dotted") return {TokenKind::kDotted};
      break;
    case 7:
      if (token == "Triplet") return {TokenKind::kTriplet};
      break;
    case 9:
      if (token == "DblDotted") return {TokenKind::kDoubleDotted};
      break;
    case 11:
      if (token == "Triplet=End") return {TokenKind::kTriplet};
      break;
    case 13:
      if (token == "Triplet=First") return {TokenKind::kTriplet};
      break;
    default: break;
  }
  return {TokenKind::kMark};
}

// Appends `token` to a comma-separated list.
void AppendToken(std::string& list, std::string_view token) {
  if (!list.empty()) list += ',';
  list.append(token);
}

std::string_view ValueOf(std::string_view line, const FieldSpan& field) {
  return line.substr(field.begin, field.end - field.begin);
}

bool IsRhythm(TokenKind kind) {
  return kind != TokenKind::kMark && kind != TokenKind::kSlur && kind != TokenKind::kEmpty;
}

bool IsStaccato(std::string_view token) { return token == "Staccato" || token == "Staccatissimo"; }

// The duration of a "Dur" value, and where its leading rhythm tokens end.
Duration ScanDuration(std::string_view value, Timing* layout = nullptr) {
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false, grace = false, slur = false;
  bool in_rhythm = true, ordered = true;
  std::size_t end = 0, start = 0;
  ForEachToken(value, [&](std::string_view text) {
    const Token token = ClassifyToken(text);
    switch (token.kind) {
      case TokenKind::kNoteValue: ++note_values; ticks = token.ticks; break;
      case TokenKind::kDotted: dotted = true; break;
      case TokenKind::kDoubleDotted: double_dotted = true; break;
      case TokenKind::kTriplet: triplet = true; break;
      case TokenKind::kGrace: grace = true; break;
      case TokenKind::kSlur: slur = true; break;
      case TokenKind::kEmpty:
      case TokenKind::kMark: break;
    }
    const bool rhythm = IsRhythm(token.kind);
    if (rhythm && in_rhythm) end = start + text.size();
    if (!rhythm) in_rhythm = false;
    if ((rhythm && !in_rhythm) || token.kind == TokenKind::kEmpty) ordered = false;
    start += text.size() + 1;
  });
  if (layout != nullptr) {
    layout->rhythm_first = ordered;
    layout->rhythm_end = end;
    layout->slur = slur;
  }
  if (note_values != 1 || (dotted && double_dotted)) return {false, grace, 0};
  // A 64th is 12 ticks, so each factor leaves a whole number.
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  return {true, grace, grace ? 0 : ticks};
}

// The index of the first "|" at or after `from`, or the line's size. Eight
// characters at a time where the machine allows: this search runs over
// every character of every note.
std::size_t NextField(std::string_view line, std::size_t from) {
  const char* const text = line.data();
  const std::size_t size = line.size();
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text + i, 8);
      word ^= kOnes * '|';
      // A high bit for each zero byte; the lowest one is exact.
      const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
      if (zeros != 0) return i + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
    }
  }
  for (; i < size; ++i) {
    if (text[i] == '|') return i;
  }
  return size;
}

// True when `key` stands in `line` at `at`.
template <std::size_t N>
bool HasAt(std::string_view line, std::size_t at, const char (&key)[N]) {
  if (at + N - 1 > line.size()) return false;
  for (std::size_t k = 0; k + 1 < N; ++k) {
    if (line[at + k] != key[k]) return false;
  }
  return true;
}

// The first "|Dur:" and "|Pos:" fields after the object type, and of a
// chord or rest chord, whose second voice has its own, "|Dur2:" and
// "|Pos2:", going from field to field. Every "|" opens a field, so a key is
// found where a field begins with it. `type_end`: where the object type
// ends, at the "|" after it or the end of the line; `two_voices` for a chord
// or rest chord.
void FindFields(std::string_view line, std::size_t type_end, bool two_voices, Timing& timing, FieldSpan& dur2) {
  const char* const text = line.data();
  const std::size_t size = line.size();
  std::size_t i = type_end;
  // As the host writes a note or rest: "Dur" right after the type, "Pos"
  // right after "Dur".
  if (!two_voices && HasAt(line, i, "|Dur:")) {
    const std::size_t end = NextField(line, i + 5);
    timing.dur = {true, i + 5, end};
    if (HasAt(line, end, "|Pos:")) {
      timing.pos = {true, end + 5, NextField(line, end + 5)};
      return;
    }
    i = end;
  }
  for (i = NextField(line, i); i < size; i = NextField(line, i + 1)) {
    const std::size_t key = i + 1;
    if (key + 4 > size) return;
    FieldSpan* field = nullptr;
    std::size_t value = key + 4;
    if (text[key] == 'D' && text[key + 1] == 'u' && text[key + 2] == 'r') {
      field = &timing.dur;
    } else if (text[key] == 'P' && text[key + 1] == 'o' && text[key + 2] == 's') {
      field = &timing.pos;
    } else {
      continue;
    }
    if (text[key + 3] == '2') {
      if (!two_voices || key + 5 > size || text[key + 4] != ':') continue;
      field = field == &timing.dur ? &dur2 : &timing.pos2;
      value = key + 5;
    } else if (text[key + 3] != ':') {
      continue;
    }
    if (field->found) continue;
    const std::size_t end = NextField(line, value);
    *field = {true, value, end};
    if (!two_voices && timing.dur.found && timing.pos.found) return;
    i = end - 1;
  }
}

bool IsAccidental(char c) { return c == '#' || c == 'b' || c == 'n' || c == 'x' || c == 'v'; }

// Calls `take(position)` with each position of a comma-separated value that
// can be read, while it returns true. Returns false when some position
// cannot be read, or `take` returned false.
template <class Take>
bool ForEachPosition(std::string_view value, Take&& take) {
  bool all = true;
  const char* c = value.data();
  const char* const end = c + value.size();
  for (;;) {
    if (c != end && IsAccidental(*c)) ++c;
    const bool negative = c != end && *c == '-';
    if (negative) ++c;
    const char* const digits = c;
    int number = 0;
    // Positions on a staff are small: a longer number is no position.
    for (; c != end && *c >= '0' && *c <= '9'; ++c) {
      if (c - digits < 6) number = number * 10 + (*c - '0');
    }
    const bool readable = c != digits && c - digits <= 6;
    bool tied = false;
    for (; c != end && *c != ','; ++c) tied = tied || *c == '^';
    if (!readable) {
      all = false;
    } else if (!take(Position{negative ? -number : number, tied})) {
      return false;
    }
    if (c == end) return all;
    ++c;
  }
}

bool IsNoteOrChord(ObjectKind kind) { return kind == ObjectKind::kNote || kind == ObjectKind::kChord; }

}  // namespace

bool IsRhythmToken(std::string_view token) { return IsRhythm(ClassifyToken(token).kind); }

Duration ReadDuration(std::string_view value) { return ScanDuration(value); }

namespace {

// ReadTiming, with `scan(value, timing)` for ScanDuration of the "Dur" value.
template <class Scan>
Timing ReadTimingWith(std::string_view line, std::string_view type, Scan&& scan) {
  Timing timing;
  FieldSpan dur2;
  // The object type, when the line has one, starts right after its first
  // character.
  const std::size_t type_end = type.empty() ? 0 : 1 + type.size();
  FindFields(line, type_end, type == "Chord" || type == "RestChord", timing, dur2);
  if (!timing.dur.found) return timing;
  timing.duration = scan(ValueOf(line, timing.dur), timing);
  if (dur2.found && timing.duration.readable) {
    // Two voices: the object lasts as long as the shorter one.
    const Duration second = ReadDuration(ValueOf(line, dur2));
    if (!second.readable) {
      timing.duration.readable = false;
    } else if (second.ticks < timing.duration.ticks) {
      timing.duration = second;
    }
  }
  return timing;
}

}  // namespace

Timing ReadTiming(std::string_view line) {
  return ReadTimingWith(line, GetObjectType(line),
                        [](std::string_view value, Timing& timing) { return ScanDuration(value, &timing); });
}

bool ReadPositions(std::string_view value, std::vector<Position>& positions) {
  return ForEachPosition(value, [&](const Position& position) {
    positions.push_back(position);
    return true;
  });
}

namespace {

// True when the value holds a tie. Position values are a few characters.
bool HasTie(std::string_view value) {
  return std::any_of(value.begin(), value.end(), [](char c) { return c == '^'; });
}

}  // namespace

MarksCopier::MarksCopier(const std::vector<std::string>& head, std::size_t start) {
  // The first bar: each note's and chord's place, duration and marks, and
  // the bar's length. One unreadable duration leaves it without a length.
  Clock clock;
  bool marks_found = false;
  for (std::size_t i = start; i + 1 < head.size(); ++i) {
    const std::string_view line = head[i];
    const std::string_view type = GetObjectType(line);
    const ObjectKind kind = KindOf(type);
    if (!IsNoteLike(kind)) continue;  // not a timed object
    const Timing timing = Read(line, type);
    if (!timing.duration.readable) return;
    if (IsNoteOrChord(kind)) {
      std::string marks;
      ForEachToken(ValueOf(line, timing.dur), [&](std::string_view token) {
        if (ClassifyToken(token).kind == TokenKind::kMark) AppendToken(marks, token);
      });
      marks_found = marks_found || !marks.empty();
      notes_.push_back({clock.PlaceOf(timing.duration), timing.duration, std::move(marks)});
    }
    clock.Pass(timing.duration);
    NoteTies(ValueOf(line, timing.pos), ValueOf(line, timing.pos2));
  }
  length_ = clock.onset();
  idle_ = !marks_found;
  StartBar();
}

void MarksCopier::Clock::Pass(const Duration& duration) {
  if (!readable_) return;
  if (!duration.readable) {
    readable_ = false;
  } else if (duration.grace) {
    ++graces_;
  } else {
    onset_ += duration.ticks;
    graces_ = 0;
  }
}

void MarksCopier::StartBar() {
  clock_ = Clock();
  open_ = true;
  next_note_ = 0;
}

// A bar of the first bar's length takes the changes held for it; any other
// gives its lines back as they were.
void MarksCopier::EndBar() {
  if (holding()) Release(open_ && clock_.readable() && clock_.onset() == length_);
}

bool MarksCopier::Take(std::string_view line) {
  ready_.clear();
  passed_ = false;
  if (released_) {
    held_.clear();
    held_text_.clear();
    new_text_.clear();
    released_ = false;
  }
  const std::string_view type = GetObjectType(line);
  const ObjectKind kind = KindOf(type);
  if (kind == ObjectKind::kBar || kind == ObjectKind::kEmpty) {
    EndBar();
    Pass(line);
    StartBar();
  } else if (IsNoteLike(kind)) {  // a timed object
    TakeTimed(line, type, kind);
  } else if (holding()) {
    Hold(line);
  } else {
    Pass(line);
  }
  return passed_;
}

void MarksCopier::Finish() {
  ready_.clear();
  EndBar();
}

Timing MarksCopier::Read(std::string_view line, std::string_view type) {
  return ReadTimingWith(line, type, [this](std::string_view value, Timing& timing) {
    const auto known = std::find_if(scanned_.begin(), scanned_.end(), [&](const ScannedDur& scanned) {
      return scanned.used && scanned.value.size() == value.size() && scanned.value == value;
    });
    if (known != scanned_.end()) {
      timing.rhythm_first = known->rhythm_first;
      timing.rhythm_end = known->rhythm_end;
      timing.slur = known->slur;
      return known->duration;
    }
    ScannedDur& scanned = scanned_[next_scanned_];
    next_scanned_ = (next_scanned_ + 1) % scanned_.size();
    scanned.duration = ScanDuration(value, &timing);
    scanned.used = true;
    scanned.value.assign(value);
    scanned.rhythm_first = timing.rhythm_first;
    scanned.rhythm_end = timing.rhythm_end;
    scanned.slur = timing.slur;
    return scanned.duration;
  });
}

void MarksCopier::TakeTimed(std::string_view line, std::string_view type, ObjectKind kind) {
  const Timing timing = Read(line, type);
  std::size_t note = kNoNote;  // of the first bar, whose marks the line may take
  if (open_) {
    if (!timing.duration.readable) {
      open_ = false;
    } else {
      if (IsNoteOrChord(kind)) {
        // Places grow along both bars: the first bar's notes are passed once.
        const Place place = clock_.PlaceOf(timing.duration);
        while (next_note_ < notes_.size() && notes_[next_note_].place < place) ++next_note_;
        if (next_note_ < notes_.size() && notes_[next_note_].place == place &&
            notes_[next_note_].duration.Matches(timing.duration) && !KeepsItsMarks(line, timing, next_note_) &&
            !TiedInto(ValueOf(line, timing.pos))) {
          note = next_note_;
        }
      }
      clock_.Pass(timing.duration);
      // Longer than the first bar already: nothing in it changes.
      if (clock_.onset() > length_) open_ = false;
    }
    if (!open_) {
      note = kNoNote;
      if (holding()) Release(false);
    }
  }
  NoteTies(ValueOf(line, timing.pos), ValueOf(line, timing.pos2));
  if (note != kNoNote) {
    Hold(line, note, &timing);
  } else if (holding()) {
    Hold(line);
  } else {
    Pass(line);
  }
}

// A note with no marks of its own (its rhythm, then at most its slur) that
// faces a first-bar note without marks comes out as it is: it need not wait
// for its bar's length.
bool MarksCopier::KeepsItsMarks(std::string_view line, const Timing& timing, std::size_t note) const {
  if (!notes_[note].marks.empty() || !timing.rhythm_first) return false;
  const std::string_view tail = ValueOf(line, timing.dur).substr(timing.rhythm_end);
  return tail.empty() || tail == ",Slur";
}

// Appends to `out` the "Dur" value of the held note or chord `line` with
// `marks`: the later note's rhythm tokens, the marks (a note tied onward
// takes no staccato and keeps its own), and its own slur.
void MarksCopier::Remake(std::string_view line, const HeldLine& held, const std::string& marks, std::string& out) {
  const std::string_view own = ValueOf(line, held.dur);
  const std::size_t start = out.size();
  const auto append = [&](std::string_view token) {
    if (out.size() != start) out += ',';
    out.append(token);
  };
  if (held.rhythm_first) {
    out.append(own.substr(0, held.rhythm_end));
  } else {
    ForEachToken(own, [&](std::string_view token) {
      if (IsRhythmToken(token)) append(token);
    });
  }
  if (!held.onward) {
    if (!marks.empty()) append(marks);
  } else {
    ForEachToken(marks, [&](std::string_view token) {
      if (!token.empty() && !IsStaccato(token)) append(token);
    });
    ForEachToken(own, [&](std::string_view token) {
      if (IsStaccato(token)) append(token);
    });
  }
  if (held.slur) append("Slur");
}

void MarksCopier::Hold(std::string_view line, std::size_t note, const Timing* timing) {
  HeldLine held;
  held.begin = held_text_.size();
  held.size = line.size();
  held.note = note;
  if (timing != nullptr) {
    held.dur = timing->dur;
    held.rhythm_first = timing->rhythm_first;
    held.rhythm_end = timing->rhythm_end;
    held.slur = timing->slur;
    held.onward = TiedOnward(ValueOf(line, timing->pos));
  }
  held_text_.append(line);
  held_.push_back(held);
}

// The held lines, with the first bar's marks on the notes that take them
// when `with_changes`.
void MarksCopier::Release(bool with_changes) {
  const std::string_view held_text = held_text_;
  if (with_changes) {
    for (HeldLine& held : held_) {
      if (held.note == kNoNote) continue;
      const std::string_view line = held_text.substr(held.begin, held.size);
      const FieldSpan& dur = held.dur;
      const std::size_t begin = new_text_.size();
      new_text_.append(line.substr(0, dur.begin));
      Remake(line, held, notes_[held.note].marks, new_text_);
      if (std::string_view(new_text_).substr(begin + dur.begin) == ValueOf(line, dur)) {
        new_text_.resize(begin);  // it has these marks already
        continue;
      }
      new_text_.append(line.substr(dur.end));
      held.changes = true;
      held.new_begin = begin;
      held.new_size = new_text_.size() - begin;
    }
  }
  const std::string_view new_text = new_text_;
  for (const HeldLine& held : held_) {
    if (held.changes) {
      ready_.push_back({new_text.substr(held.new_begin, held.new_size), LineFate::kChanged});
    } else {
      ready_.push_back({held_text.substr(held.begin, held.size), LineFate::kKept});
    }
  }
  released_ = true;
}

// The positions tied onward in the "Pos" and "Pos2" values of a timed
// object: the next timed object's notes at those numbers are tied into.
void MarksCopier::NoteTies(std::string_view pos, std::string_view pos2) {
  tied_.clear();
  const auto note = [&](const Position& position) {
    if (position.tied) tied_.push_back(position.number);
    return true;
  };
  if (HasTie(pos)) ForEachPosition(pos, note);
  if (HasTie(pos2)) ForEachPosition(pos2, note);
}

// Every position of the note or chord, one at least, is tied in the timed
// object before it.
bool MarksCopier::TiedInto(std::string_view pos) {
  if (tied_.empty() || pos.empty()) return false;
  return ForEachPosition(pos, [&](const Position& position) {
    return std::find(tied_.begin(), tied_.end(), position.number) != tied_.end();
  });
}

// Every position of the note or chord, one at least, is tied onward.
bool MarksCopier::TiedOnward(std::string_view pos) {
  return HasTie(pos) && ForEachPosition(pos, [](const Position& position) { return position.tied; });
}

bool CopyMarks(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return MarksWalk(next, emit); });
}

}  // namespace brevant

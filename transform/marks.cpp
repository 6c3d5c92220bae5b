#include "marks.h"

#include <algorithm>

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

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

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

// The first "|Dur:" and the first "|Dur2:" of a line. Every "|" opens a
// field, so a key is found where a field begins with it.
void FindDurFields(std::string_view line, FieldSpan& dur, FieldSpan& dur2) {
  // As the host writes a note, "Dur" is the field right after the object
  // type, and "Dur2", when there, comes later: a search from there will do.
  const std::size_t type_end = line.find('|', 1);
  if (type_end != std::string_view::npos && line.compare(type_end + 1, 4, "Dur:") == 0) {
    const std::size_t value_end = line.find('|', type_end + 5);
    dur = {true, type_end + 5, value_end == std::string_view::npos ? line.size() : value_end};
    for (std::size_t at = dur.end; (at = line.find("Dur2:", at)) != std::string_view::npos; ++at) {
      if (line[at - 1] != '|') continue;
      const std::size_t end = line.find('|', at + 5);
      dur2 = {true, at + 5, end == std::string_view::npos ? line.size() : end};
      break;
    }
    return;
  }
  FieldSpan* open = nullptr;  // the field whose end is looked for
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '|') continue;
    if (open != nullptr) {
      open->end = i;
      open = nullptr;
    }
    const std::string_view rest = line.substr(i + 1);
    if (!dur.found && StartsWith(rest, "Dur:")) {
      open = &dur;
      *open = {true, i + 5, line.size()};
    } else if (!dur2.found && StartsWith(rest, "Dur2:")) {
      open = &dur2;
      *open = {true, i + 6, line.size()};
    }
  }
}

bool IsTimed(ObjectKind kind, std::string_view type) {
  return kind == ObjectKind::kNote || kind == ObjectKind::kChord || kind == ObjectKind::kRest || type == "RestChord";
}

bool IsNoteOrChord(ObjectKind kind) { return kind == ObjectKind::kNote || kind == ObjectKind::kChord; }

}  // namespace

bool IsRhythmToken(std::string_view token) { return IsRhythm(ClassifyToken(token).kind); }

Duration ReadDuration(std::string_view value) { return ScanDuration(value); }

Timing ReadTiming(std::string_view line) {
  Timing timing;
  FieldSpan dur2;
  FindDurFields(line, timing.dur, dur2);
  if (!timing.dur.found) return timing;
  timing.duration = ScanDuration(ValueOf(line, timing.dur), &timing);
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

bool ReadPositions(std::string_view value, std::vector<Position>& positions) {
  bool all = true;
  ForEachToken(value, [&](std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && std::string_view("#bnxv").find(text[i]) != std::string_view::npos) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const std::size_t digits = i;
    long number = 0;
    // Positions on a staff are small: a longer number is no position.
    for (; i < text.size() && i - digits < 6 && text[i] >= '0' && text[i] <= '9'; ++i) {
      number = number * 10 + (text[i] - '0');
    }
    if (i == digits || (i < text.size() && text[i] >= '0' && text[i] <= '9')) {
      all = false;
      return;
    }
    const bool tied = text.find('^', i) != std::string_view::npos;
    positions.push_back({static_cast<int>(negative ? -number : number), tied});
  });
  return all;
}

namespace {

// The value of the first field `key` ("|Pos:"), up to the next "|".
std::string_view FieldValue(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t begin = at + key.size();
  const std::size_t end = line.find('|', begin);
  return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

bool HasTie(std::string_view line) { return line.find('^') != std::string_view::npos; }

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
    if (!IsTimed(kind, type)) continue;
    const Timing timing = ReadTiming(line);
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
    NoteTies(line);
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

void MarksCopier::Take(std::string_view line) {
  ready_.clear();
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
  } else if (IsTimed(kind, type)) {
    TakeTimed(line, kind);
  } else if (holding()) {
    Hold(line);
  } else {
    Pass(line);
  }
}

void MarksCopier::Finish() {
  ready_.clear();
  EndBar();
}

void MarksCopier::TakeTimed(std::string_view line, ObjectKind kind) {
  const Timing timing = ReadTiming(line);
  bool changes = false;
  if (open_) {
    if (!timing.duration.readable) {
      open_ = false;
    } else {
      if (IsNoteOrChord(kind)) {
        // Places grow along both bars: the first bar's notes are passed once.
        const Place place = clock_.PlaceOf(timing.duration);
        while (next_note_ < notes_.size() && notes_[next_note_].place < place) ++next_note_;
        if (next_note_ < notes_.size() && notes_[next_note_].place == place &&
            notes_[next_note_].duration.Matches(timing.duration) && !TiedInto(line)) {
          changes = Remake(line, timing, notes_[next_note_].marks);
        }
      }
      clock_.Pass(timing.duration);
      // Longer than the first bar already: nothing in it changes.
      if (clock_.onset() > length_) open_ = false;
    }
    if (!open_) {
      changes = false;
      if (holding()) Release(false);
    }
  }
  NoteTies(line);
  if (changes) {
    Hold(line, &timing);
  } else if (holding()) {
    Hold(line);
  } else {
    Pass(line);
  }
}

// The later note's rhythm tokens, the marks (a note tied onward takes no
// staccato and keeps its own), and its own slur.
bool MarksCopier::Remake(std::string_view line, const Timing& timing, const std::string& marks) {
  const std::string_view own = ValueOf(line, timing.dur);
  const bool onward = TiedOnward(line);
  value_.clear();
  if (timing.rhythm_first) {
    value_.append(own.substr(0, timing.rhythm_end));
  } else {
    ForEachToken(own, [&](std::string_view token) {
      if (IsRhythmToken(token)) AppendToken(value_, token);
    });
  }
  if (!onward) {
    if (!marks.empty()) AppendToken(value_, marks);
  } else {
    ForEachToken(marks, [&](std::string_view token) {
      if (!token.empty() && !IsStaccato(token)) AppendToken(value_, token);
    });
    ForEachToken(own, [&](std::string_view token) {
      if (IsStaccato(token)) AppendToken(value_, token);
    });
  }
  if (timing.slur) AppendToken(value_, "Slur");
  return value_ != own;
}

void MarksCopier::Hold(std::string_view line, const Timing* changed) {
  HeldLine held{held_text_.size(), line.size(), new_text_.size(), 0, changed != nullptr};
  held_text_.append(line);
  if (changed != nullptr) {
    new_text_.append(line.substr(0, changed->dur.begin));
    new_text_ += value_;
    new_text_.append(line.substr(changed->dur.end));
    held.new_size = new_text_.size() - held.new_begin;
  }
  held_.push_back(held);
}

void MarksCopier::Release(bool with_changes) {
  const std::string_view held_text = held_text_, new_text = new_text_;
  for (const HeldLine& held : held_) {
    if (with_changes && held.changes) {
      ready_.push_back({new_text.substr(held.new_begin, held.new_size), LineFate::kChanged});
    } else {
      ready_.push_back({held_text.substr(held.begin, held.size), LineFate::kKept});
    }
  }
  released_ = true;
}

// The positions of the timed object `line` that are tied onward, in "Pos"
// and "Pos2": the next timed object's notes at those numbers are tied into.
void MarksCopier::NoteTies(std::string_view line) {
  tied_.clear();
  if (!HasTie(line)) return;
  for (const std::string_view key : {"|Pos:", "|Pos2:"}) {
    positions_.clear();
    ReadPositions(FieldValue(line, key), positions_);
    for (const Position& position : positions_) {
      if (position.tied) tied_.push_back(position.number);
    }
  }
}

bool MarksCopier::ReadOwnPositions(std::string_view line) {
  positions_.clear();
  const std::string_view value = FieldValue(line, "|Pos:");
  return !value.empty() && ReadPositions(value, positions_) && !positions_.empty();
}

// Every position of the note or chord is tied in the timed object before it.
bool MarksCopier::TiedInto(std::string_view line) {
  if (tied_.empty() || !ReadOwnPositions(line)) return false;
  return std::all_of(positions_.begin(), positions_.end(), [&](const Position& position) {
    return std::find(tied_.begin(), tied_.end(), position.number) != tied_.end();
  });
}

// Every position of the note or chord is tied onward.
bool MarksCopier::TiedOnward(std::string_view line) {
  if (!HasTie(line) || !ReadOwnPositions(line)) return false;
  return std::all_of(positions_.begin(), positions_.end(), [](const Position& position) { return position.tied; });
}

bool CopyMarks(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return MarksWalk(next, emit); });
}

}  // namespace brevant

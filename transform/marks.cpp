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
enum class TokenKind { kEmpty, kMark, kNoteValue, kDotted, kDoubleDotted, kTriplet, kGrace };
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

bool IsRhythm(TokenKind kind) { return kind != TokenKind::kMark && kind != TokenKind::kEmpty; }

// The duration of a "Dur" value, and where its leading rhythm tokens end.
Duration ScanDuration(std::string_view value, bool* rhythm_first = nullptr, std::size_t* rhythm_end = nullptr) {
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false, grace = false;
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
      case TokenKind::kEmpty:
      case TokenKind::kMark: break;
    }
    const bool rhythm = IsRhythm(token.kind);
    if (rhythm && in_rhythm) end = start + text.size();
    if (!rhythm) in_rhythm = false;
    if ((rhythm && !in_rhythm) || token.kind == TokenKind::kEmpty) ordered = false;
    start += text.size() + 1;
  });
  if (rhythm_first != nullptr) {
    *rhythm_first = ordered;
    *rhythm_end = end;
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
  timing.duration = ScanDuration(ValueOf(line, timing.dur), &timing.rhythm_first, &timing.rhythm_end);
  if (dur2.found && timing.duration.readable) {
    const Duration second = ReadDuration(ValueOf(line, dur2));
    if (!second.readable || second.ticks != timing.duration.ticks) timing.duration.readable = false;
  }
  return timing;
}

bool IsMarkObject(std::string_view type) {
  return type == "DynamicVariance" || type == "TempoVariance" || type == "SustainPedal";
}

MarksCopier::MarksCopier(const std::vector<std::string>& head, std::size_t start) {
  for (std::size_t i = start; i + 1 < head.size(); ++i) Learn(head[i]);
  StartBar();
}

void MarksCopier::Clock::Pass(const Duration& duration) {
  if (!has_onset_) return;
  if (!duration.readable) {
    has_onset_ = false;
  } else if (duration.grace) {
    ++graces_;
    fresh_ = false;
  } else {
    onset_ += duration.ticks;
    graces_ = 0;
    fresh_ = true;
  }
}

// The first bar: the marks of each note and chord at its place, and each
// mark object at the onset of the timed object that follows it.
void MarksCopier::Learn(std::string_view line) {
  const std::string_view type = GetObjectType(line);
  const ObjectKind kind = KindOf(type);
  if (!IsTimed(kind, type)) {
    if (IsMarkObject(type)) pending_.emplace_back(line);
    return;
  }
  const Timing timing = ReadTiming(line);
  if (clock_.has_onset()) {
    const Place place = clock_.PlaceOf(timing.duration);
    if (IsNoteOrChord(kind) && timing.dur.found) {
      std::string marks;
      ForEachToken(ValueOf(line, timing.dur), [&](std::string_view token) {
        if (ClassifyToken(token).kind == TokenKind::kMark) AppendToken(marks, token);
      });
      notes_.push_back({place, std::move(marks)});
    }
    if (!pending_.empty()) {
      if (objects_.empty() || objects_.back().onset != place.onset) objects_.push_back({place.onset, {}});
      for (std::string& object : pending_) objects_.back().lines.push_back(std::move(object));
    }
  }
  // Mark objects in front of an object without an onset are never copied.
  pending_.clear();
  clock_.Pass(timing.duration);
}

void MarksCopier::StartBar() {
  clock_ = Clock();
  next_note_ = 0;
  next_objects_ = 0;
  pending_.clear();
}

void MarksCopier::Take(std::string_view line) {
  inserts_.clear();
  changed_ = false;
  const std::string_view type = GetObjectType(line);
  const ObjectKind kind = KindOf(type);
  if (kind == ObjectKind::kBar || kind == ObjectKind::kEmpty) {
    StartBar();
  } else if (IsTimed(kind, type)) {
    TakeTimed(line, kind);
  } else if (IsMarkObject(type)) {
    pending_.emplace_back(line);
  }
}

void MarksCopier::TakeTimed(std::string_view line, ObjectKind kind) {
  const Timing timing = ReadTiming(line);
  if (clock_.has_onset()) {
    const Place place = clock_.PlaceOf(timing.duration);
    if (clock_.fresh()) InsertObjectsAt(place.onset);
    if (IsNoteOrChord(kind) && timing.dur.found) {
      // Places grow along both bars: the first bar's notes are passed once.
      while (next_note_ < notes_.size() && notes_[next_note_].place < place) ++next_note_;
      if (next_note_ < notes_.size() && notes_[next_note_].place == place) {
        PutMarks(line, timing, notes_[next_note_].marks);
      }
    }
  }
  pending_.clear();
  clock_.Pass(timing.duration);
}

// The first bar's mark objects at `onset`, in its order, in front of the
// first timed object at that onset: each one unless the same line already
// stands there since the previous timed object.
void MarksCopier::InsertObjectsAt(std::uint64_t onset) {
  while (next_objects_ < objects_.size() && objects_[next_objects_].onset < onset) ++next_objects_;
  if (next_objects_ == objects_.size() || objects_[next_objects_].onset != onset) return;
  for (const std::string& object : objects_[next_objects_].lines) {
    const auto same = [&](const std::string* other) { return *other == object; };
    const bool standing = std::find(pending_.begin(), pending_.end(), object) != pending_.end() ||
                          std::any_of(inserts_.begin(), inserts_.end(), same);
    if (!standing) inserts_.push_back(&object);
  }
}

// The line with its own rhythm tokens, then `marks`, as its "Dur" value.
void MarksCopier::PutMarks(std::string_view line, const Timing& timing, const std::string& marks) {
  const FieldSpan& dur = timing.dur;
  const std::string_view own = ValueOf(line, dur);
  std::string_view rhythm;
  if (timing.rhythm_first) {
    // The rhythm stands as it is: only what follows it may change.
    const std::string_view tail = own.substr(timing.rhythm_end);
    const bool comma = timing.rhythm_end != 0 && !marks.empty();
    if (tail.size() == marks.size() + comma && (!comma || tail[0] == ',') && tail.substr(comma) == marks) return;
    rhythm = own.substr(0, timing.rhythm_end);
  } else {
    value_.clear();
    ForEachToken(own, [&](std::string_view token) {
      if (IsRhythmToken(token)) AppendToken(value_, token);
    });
    rhythm = value_;
  }
  text_.assign(line.substr(0, dur.begin));
  text_ += rhythm;
  if (!rhythm.empty() && !marks.empty()) text_ += ',';
  text_ += marks;
  text_.append(line.substr(dur.end));
  changed_ = true;
}

bool CopyMarks(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return MarksWalk(next, emit); });
}

}  // namespace brevant

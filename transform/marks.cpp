#include "marks.h"

#include <algorithm>
#include <iterator>

namespace brevant {

namespace {

// Calls `take` with each comma-separated token of `value`, empty ones too.
template <class Take>
void ForEachToken(std::string_view value, Take&& take) {
  for (;;) {
    const std::size_t comma = value.find(',');
    take(value.substr(0, comma));
    if (comma == std::string_view::npos) return;
    value.remove_prefix(comma + 1);
  }
}

struct NoteValue {
  std::string_view name;
  std::uint32_t ticks;
};
constexpr NoteValue kNoteValues[] = {{"Whole", kWholeNoteTicks},     {"Half", kWholeNoteTicks / 2},
                                     {"4th", kWholeNoteTicks / 4},   {"8th", kWholeNoteTicks / 8},
                                     {"16th", kWholeNoteTicks / 16}, {"32nd", kWholeNoteTicks / 32},
                                     {"64th", kWholeNoteTicks / 64}};

// The ticks of a note value token; 0 for any other token.
std::uint32_t NoteValueTicks(std::string_view token) {
  const NoteValue* value =
      std::find_if(std::begin(kNoteValues), std::end(kNoteValues), [&](const NoteValue& v) { return v.name == token; });
  return value == std::end(kNoteValues) ? 0 : value->ticks;
}

bool IsTripletToken(std::string_view token) {
  return token == "Triplet" || token == "Triplet=First" || token == "Triplet=End";
}

// Appends `token` to a comma-separated list.
void AppendToken(std::string& list, std::string_view token) {
  if (!list.empty()) list += ',';
  list.append(token);
}

}  // namespace

FieldSpan FindField(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t begin = at + key.size();
  const std::size_t bar = line.find('|', begin);
  return {true, begin, bar == std::string_view::npos ? line.size() : bar};
}

bool IsRhythmToken(std::string_view token) {
  return NoteValueTicks(token) != 0 || token == "Dotted" || token == "DblDotted" || IsTripletToken(token) ||
         token == "Grace";
}

Duration ReadDuration(std::string_view value) {
  int note_values = 0;
  std::uint32_t ticks = 0;
  bool dotted = false, double_dotted = false, triplet = false, grace = false;
  ForEachToken(value, [&](std::string_view token) {
    if (const std::uint32_t base = NoteValueTicks(token); base != 0) {
      ++note_values;
      ticks = base;
    } else if (token == "Dotted") {
      dotted = true;
    } else if (token == "DblDotted") {
      double_dotted = true;
    } else if (IsTripletToken(token)) {
      triplet = true;
    } else if (token == "Grace") {
      grace = true;
    }
  });
  if (note_values != 1 || (dotted && double_dotted)) return {false, grace, 0};
  // A 64th is 12 ticks, so each factor leaves a whole number.
  if (dotted) ticks = ticks * 3 / 2;
  if (double_dotted) ticks = ticks * 7 / 4;
  if (triplet) ticks = ticks * 2 / 3;
  return {true, grace, grace ? 0 : ticks};
}

Timing ReadTiming(std::string_view line) {
  Timing timing;
  timing.dur = FindField(line, "|Dur:");
  if (!timing.dur.found) return timing;
  timing.duration = ReadDuration(line.substr(timing.dur.begin, timing.dur.end - timing.dur.begin));
  const FieldSpan dur2 = FindField(line, "|Dur2:");
  if (dur2.found && timing.duration.readable) {
    const Duration second = ReadDuration(line.substr(dur2.begin, dur2.end - dur2.begin));
    if (!second.readable || second.ticks != timing.duration.ticks) timing.duration.readable = false;
  }
  return timing;
}

bool IsMarkObject(std::string_view type) {
  return type == "DynamicVariance" || type == "TempoVariance" || type == "SustainPedal";
}

namespace {

bool IsTimed(ObjectKind kind, std::string_view type) {
  return kind == ObjectKind::kNote || kind == ObjectKind::kChord || kind == ObjectKind::kRest || type == "RestChord";
}

bool IsNoteOrChord(ObjectKind kind) { return kind == ObjectKind::kNote || kind == ObjectKind::kChord; }

}  // namespace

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
      ForEachToken(line.substr(timing.dur.begin, timing.dur.end - timing.dur.begin), [&](std::string_view token) {
        if (!token.empty() && !IsRhythmToken(token)) AppendToken(marks, token);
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
        PutMarks(line, timing.dur, notes_[next_note_].marks);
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
    bool standing = false;
    for (const std::string& other : pending_) standing = standing || other == object;
    for (const std::string* other : inserts_) standing = standing || *other == object;
    if (!standing) inserts_.push_back(&object);
  }
}

// The line with its own rhythm tokens, then `marks`, as its "Dur" value.
void MarksCopier::PutMarks(std::string_view line, const FieldSpan& dur, const std::string& marks) {
  const std::string_view own = line.substr(dur.begin, dur.end - dur.begin);
  std::string value;
  value.reserve(own.size() + marks.size() + 1);
  ForEachToken(own, [&](std::string_view token) {
    if (IsRhythmToken(token)) AppendToken(value, token);
  });
  if (!marks.empty()) AppendToken(value, marks);
  if (value == own) return;
  text_.assign(line.substr(0, dur.begin));
  text_ += value;
  text_.append(line.substr(dur.end));
  changed_ = true;
}

bool CopyMarks(ClipLineList& list) {
  return detail::WalkInPlace(list, [](auto&& next, auto&& emit) { return MarksWalk(next, emit); });
}

}  // namespace brevant

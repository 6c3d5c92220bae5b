#include "marks.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <utility>

#include "figure.h"

namespace brevant {

namespace {

// ---------------------------------------------------------------------------
// The bars as the rules see them.

// A slur of the first bar: objects[first] up to objects[end - 1] hold
// "Slur", and it ends on objects[end]. A slur whose run reaches the bar's
// last timed object (end is then the number of objects) goes on over the
// closing bar line and ends on the first timed object of the next bar.
struct Slur {
  std::size_t first, end;
};

// The first bar, read once.
struct FirstBar {
  MarksVariant variant = MarksVariant::kMarks;
  bool readable = false;  // every duration in it can be read
  std::uint64_t length = 0;
  std::vector<TimedObject> objects;  // their views are not kept
  // Of each object: its marks, joined by commas, and the same without
  // staccato and staccatissimo; its highest position.
  std::vector<std::string> marks, marks_without_staccato;
  std::vector<std::optional<int>> highest;
  // Whether objects[i] and objects[i + 1] sound the same pitches.
  std::vector<bool> same_pitches_as_next;
  // The first and the last object with marks.
  std::optional<std::pair<std::size_t, std::size_t>> marked;
  std::vector<Slur> slurs;  // with slurs only
  bool pedal = false;        // the sustain pedal is down somewhere in it
  bool slur_onward = false;  // its last timed object holds "Slur"
};

// A later bar, once it is complete.
struct LaterBar {
  std::span<const TimedObject> objects;
  bool readable = true;  // every duration in it can be read
  std::uint64_t length = 0;
  bool right_after_first = false;   // the bar right after the first bar
  bool slur_into = false;           // the timed object before it holds "Slur"
  bool writers_accent = false;      // it holds a sforzando or rinforzando
  bool pedal = false;               // it lies under the sustain pedal
  bool slur_ends_on_first = false;  // a slur ends on its first timed object: the first
                                    // bar's own, or one copied over the bar line before
};

// The first timed object of the bar after a later bar, where a slur over the
// bar line would end.
struct NextStart {
  bool present = false;
  TimedObject object;
};

bool IsNoteOrChord(ObjectKind kind) { return kind == ObjectKind::kNote || kind == ObjectKind::kChord; }

// What a later bar was found to be, and, when it takes marks, where it faces
// the first bar and how.
struct Decision {
  BarOutcome outcome = BarOutcome::kTook;
  std::size_t span_begin = 0, span_end = 0;  // the first bar's objects it repeats
  std::size_t later_begin = 0;               // its object facing first.objects[span_begin]
  bool no_staccato = false;                  // under the pedal (rule 3)
  bool slur_over_bar_line = false;           // a slur goes on to the next bar's first timed object
};

// A bar that takes nothing, and why.
Decision Unchanged(BarOutcome outcome) {
  Decision decision;
  decision.outcome = outcome;
  return decision;
}

// What a note of a bar that takes marks is given: the marks of the first
// bar's note at its place, and whether a slur goes on from it.
struct Given {
  std::string_view marks;  // joined by commas
  bool slur = false;
  bool nothing() const { return marks.empty() && !slur; }
};

// ---------------------------------------------------------------------------
// The rules: pure functions of the first bar and one later bar.

bool HasSomethingToCopy(const FirstBar& first) {
  return first.readable && (first.marked || (first.variant == MarksVariant::kMarksAndSlurs && !first.slurs.empty()));
}

// Rule 1: the writer's bar.
bool MarksItsBar(const TimedObject& object) { return !object.rest() && (object.marks || object.slur); }

bool IsWritersBar(const LaterBar& bar) {
  return bar.writers_accent || (bar.slur_into && !bar.right_after_first) ||
         std::any_of(bar.objects.begin(), bar.objects.end(), MarksItsBar);
}

bool HasFirstBarsLength(const FirstBar& first, const LaterBar& bar) {
  return bar.readable && bar.length == first.length;
}

// Rules 2 and 4: the objects of the first bar whose figure a later bar must
// repeat, first.objects[begin] up to first.objects[end - 1]; `whole` when
// the later bar must hold no other timed object.
struct Span {
  std::size_t begin, end;
  bool whole;
};

Span FigureSpan(const FirstBar& first) {
  const std::size_t n = first.objects.size();
  if (first.variant == MarksVariant::kMarksAndSlurs || !first.marked) return {0, n, true};
  const auto [marked_first, marked_last] = *first.marked;
  return {marked_first > 0 ? marked_first - 1 : 0, std::min(n, marked_last + 2), false};
}

// Where a later bar faces the span: its objects from `later_begin` on, one
// for each of the span's; or how its figure differs there.
struct Facing {
  FigureDifference difference;
  std::size_t later_begin;
};

Facing FaceFigure(const FirstBar& first, const LaterBar& bar, const Span& span) {
  auto from = bar.objects.begin(), to = bar.objects.end();
  if (!span.whole) {
    const Place begin = first.objects[span.begin].place, last = first.objects[span.end - 1].place;
    from = std::partition_point(from, to, [&](const TimedObject& object) { return object.place < begin; });
    to = std::partition_point(from, to, [&](const TimedObject& object) { return !(last < object.place); });
  }
  const std::size_t count = span.end - span.begin;
  if (static_cast<std::size_t>(to - from) != count) return {FigureDifference::kRhythm, 0};
  // The rhythm counts before the ties, the ties before the second voice.
  FigureDifference worst = FigureDifference::kNone;
  for (std::size_t k = 0; k < count; ++k) {
    const FigureDifference difference = CompareFigure(first.objects[span.begin + k], from[static_cast<std::ptrdiff_t>(k)]);
    if (difference != FigureDifference::kNone && (worst == FigureDifference::kNone || difference < worst)) {
      worst = difference;
    }
  }
  return {worst, static_cast<std::size_t>(from - bar.objects.begin())};
}

// Rule 3: the pedal.
bool LeavesOutStaccato(const FirstBar& first, const LaterBar& bar) { return bar.pedal && !first.pedal; }

// The last object a slur covers inside a bar of n objects.
std::size_t LastCoveredInBar(const Slur& slur, std::size_t n) { return std::min(slur.end, n - 1); }

// The slurs' own conditions: every object a slur covers faces a note or
// chord not tied into, none of its run is tied onward (its end may be), and
// two neighbours it joins sound the same pitches only where the first bar's
// two do, since a slur between equal pitches reads as a tie.
bool SlurMeetsItsNotes(const FirstBar& first, const Slur& slur, const LaterBar& bar) {
  const std::size_t last = LastCoveredInBar(slur, bar.objects.size());
  for (std::size_t i = slur.first; i <= last; ++i) {
    const TimedObject& object = bar.objects[i];
    if (object.rest() || object.tied_into) return false;
    if (i < slur.end && object.tied_onward) return false;
  }
  for (std::size_t i = slur.first; i < last; ++i) {
    const std::optional<bool> same = SamePitches(bar.objects[i], bar.objects[i + 1]);
    if (!same || (*same && !first.same_pitches_as_next[i])) return false;
  }
  return true;
}

// Which way a step goes: up, down or level; none when a position cannot be
// read.
std::optional<int> Step(const std::optional<int>& from, const std::optional<int>& to) {
  if (!from || !to) return std::nullopt;
  return (*to > *from) - (*to < *from);
}

// Rule 5: the same shape under a slur.
bool SlurKeepsItsShape(const FirstBar& first, const Slur& slur, const LaterBar& bar) {
  const std::size_t last = LastCoveredInBar(slur, bar.objects.size());
  for (std::size_t i = slur.first; i <= last; ++i) {
    if (bar.objects[i].kind != first.objects[i].kind) return false;
  }
  for (std::size_t i = slur.first; i < last; ++i) {
    const std::optional<int> way = Step(first.highest[i], first.highest[i + 1]);
    if (!way || way != Step(HighestPosition(bar.objects[i]), HighestPosition(bar.objects[i + 1]))) return false;
  }
  return true;
}

// Rule 6: a slur over the bar line ends on the next bar's first timed
// object, a note or chord not tied into that sounds other pitches than the
// note before it.
bool SlurOverBarLineFits(const Slur& slur, const LaterBar& bar, const NextStart& next) {
  if (slur.end != bar.objects.size()) return true;
  return next.present && IsNoteOrChord(next.object.kind) && !next.object.tied_into &&
         SamePitches(bar.objects.back(), next.object) == std::optional<bool>(false);
}

// Rule 7: where slurs meet. Two slurs that meet at one note read as one.
bool SlurMeetsNoOther(const Slur& slur, const LaterBar& bar, const NextStart& next) {
  if (slur.first == 0 && bar.slur_ends_on_first) return false;
  return !(slur.end == bar.objects.size() && next.object.slur);
}

// Rule 8: all of the first bar's slurs fit, or the bar takes nothing.
bool AllSlursFit(const FirstBar& first, const LaterBar& bar, const NextStart& next) {
  return std::all_of(first.slurs.begin(), first.slurs.end(), [&](const Slur& slur) {
    return SlurMeetsItsNotes(first, slur, bar) && SlurKeepsItsShape(first, slur, bar) &&
           SlurOverBarLineFits(slur, bar, next) && SlurMeetsNoOther(slur, bar, next);
  });
}

// The first bar's last slur goes on over its bar line.
bool HasSlurOverBarLine(const FirstBar& first) {
  return first.variant == MarksVariant::kMarksAndSlurs && !first.slurs.empty() &&
         first.slurs.back().end == first.objects.size();
}

bool InSlurRun(const FirstBar& first, std::size_t at) {
  return std::any_of(first.slurs.begin(), first.slurs.end(),
                     [&](const Slur& slur) { return slur.first <= at && at < slur.end; });
}

BarOutcome OutcomeOf(FigureDifference difference) {
  switch (difference) {
    case FigureDifference::kRhythm: return BarOutcome::kOtherRhythm;
    case FigureDifference::kTie: return BarOutcome::kOtherTie;
    case FigureDifference::kSecondVoice: return BarOutcome::kOtherSecondVoice;
    case FigureDifference::kNone: break;
  }
  return BarOutcome::kTook;
}

// The rules together, for one later bar and the first timed object of the
// bar after it: whether it takes marks, and where.
Decision Decide(const FirstBar& first, const LaterBar& bar, const NextStart& next) {
  if (bar.objects.empty()) return Unchanged(BarOutcome::kNoTimedObjects);
  if (!HasSomethingToCopy(first)) return Unchanged(BarOutcome::kNothingToCopy);
  if (IsWritersBar(bar)) return Unchanged(BarOutcome::kWriters);
  if (!HasFirstBarsLength(first, bar)) return Unchanged(BarOutcome::kOtherLength);
  const Span span = FigureSpan(first);
  const Facing facing = FaceFigure(first, bar, span);
  if (facing.difference != FigureDifference::kNone) return Unchanged(OutcomeOf(facing.difference));
  const bool with_slurs = first.variant == MarksVariant::kMarksAndSlurs;
  if (with_slurs && !AllSlursFit(first, bar, next)) return Unchanged(BarOutcome::kSlurDoesNotFit);

  Decision decision;
  decision.span_begin = span.begin;
  decision.span_end = span.end;
  decision.later_begin = facing.later_begin;
  decision.no_staccato = LeavesOutStaccato(first, bar);
  decision.slur_over_bar_line = HasSlurOverBarLine(first);
  return decision;
}

// What bar.objects[i] is given in a bar that takes marks: the marks of the
// first bar's object facing it, and "Slur" where a slur of the first bar goes
// on from there. A note tied into takes nothing; one tied onward, or under
// the pedal (rule 3), no staccato.
Given GivenTo(const FirstBar& first, const LaterBar& bar, const Decision& decision, std::size_t i) {
  if (decision.outcome != BarOutcome::kTook || i < decision.later_begin) return {};
  const std::size_t at = decision.span_begin + (i - decision.later_begin);
  const TimedObject& note = bar.objects[i];
  if (at >= decision.span_end || note.rest() || note.tied_into) return {};
  const bool no_staccato = note.tied_onward || decision.no_staccato;
  return {no_staccato ? first.marks_without_staccato[at] : first.marks[at],
          first.variant == MarksVariant::kMarksAndSlurs && InSlurRun(first, at)};
}

// Whether the pedal (rule 3) kept a staccato from a note of a bar that takes
// marks, one that neither tie keeps from it.
bool PedalLeavesOutAStaccato(const FirstBar& first, const LaterBar& bar, const Decision& decision) {
  if (decision.outcome != BarOutcome::kTook || !decision.no_staccato) return false;
  for (std::size_t at = decision.span_begin; at < decision.span_end; ++at) {
    const TimedObject& note = bar.objects[decision.later_begin + (at - decision.span_begin)];
    if (!note.rest() && !note.tied_into && !note.tied_onward && first.marks[at] != first.marks_without_staccato[at]) {
      return true;
    }
  }
  return false;
}

// What the tally counts of a bar: the decision's outcome, but that a bar
// which takes marks and changes nothing took nothing, for the pedal or for
// its ties.
BarOutcome TalliedOutcome(const FirstBar& first, const LaterBar& bar, const Decision& decision, bool changed) {
  if (decision.outcome != BarOutcome::kTook || changed) return decision.outcome;
  return PedalLeavesOutAStaccato(first, bar, decision) ? BarOutcome::kUnderPedal : BarOutcome::kNothingToTake;
}

// ---------------------------------------------------------------------------
// Reading the bars.

// The marks of a "Dur" value, joined by commas; with_staccato false leaves
// staccato and staccatissimo out.
std::string MarksOf(std::string_view dur, bool with_staccato) {
  std::string marks;
  ForEachToken(dur, [&](std::string_view token) {
    if (!IsMark(token) || (!with_staccato && IsStaccato(token))) return;
    if (!marks.empty()) marks += ',';
    marks += token;
  });
  return marks;
}

FirstBar ReadFirst(const std::vector<std::string>& head, std::size_t start, MarksVariant variant,
                   ClipReader& reader) {
  FirstBar first;
  first.variant = variant;
  reader.StartBar();
  for (std::size_t i = start; i + 1 < head.size(); ++i) {
    const std::string_view line = head[i];
    const std::string_view type = GetObjectType(line);
    const ObjectKind kind = KindOf(type);
    if (IsSustainPedal(type)) {
      reader.ReadPedal(line, 1 + type.size());
      first.pedal = first.pedal || reader.pedal_down();
    }
    if (!IsNoteLike(kind)) continue;
    TimedObject& object = first.objects.emplace_back();
    reader.ReadTimed(line, 1 + type.size(), kind, object);
    first.marks.push_back(object.marks ? MarksOf(object.dur, true) : std::string());
    first.marks_without_staccato.push_back(object.marks ? MarksOf(object.dur, false) : std::string());
    first.highest.push_back(HighestPosition(object));
  }
  first.readable = reader.readable();
  first.length = reader.onset();
  std::vector<TimedObject>& objects = first.objects;
  const std::size_t n = objects.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    first.same_pitches_as_next.push_back(SamePitches(objects[i], objects[i + 1]).value_or(false));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!objects[i].marks) continue;
    if (!first.marked) first.marked = {i, i};
    first.marked->second = i;
  }
  // A run of objects holding "Slur" ends on the object after it, or past
  // the bar line.
  if (variant == MarksVariant::kMarksAndSlurs) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!objects[i].slur) continue;
      std::size_t end = i;
      while (end < n && objects[end].slur) ++end;
      first.slurs.push_back({i, end});
      i = end;
    }
  }
  first.slur_onward = n > 0 && objects.back().slur;
  for (TimedObject& object : objects) object.dur = object.pos = {};  // the head's lines are not kept
  return first;
}

// The new "Dur" value of a note that takes marks: its own rhythm tokens as
// they stand, then the marks it is given, then "Slur" when a slur goes on
// from it. A note of a bar that takes marks has no marks or slur of its own:
// its tokens, but empty ones, are its rhythm.
void AppendDur(std::string& out, std::string_view own, const Given& given) {
  bool first = true;
  // Puts tokens, one or several, none of them empty.
  const auto put = [&](std::string_view tokens) {
    if (tokens.empty()) return;
    if (!first) out += ',';
    out += tokens;
    first = false;
  };
  const bool empty_tokens =
      own.empty() || own.front() == ',' || own.back() == ',' || own.find(",,") != std::string_view::npos;
  if (empty_tokens) {
    ForEachToken(own, put);
  } else {
    put(own);
  }
  put(given.marks);
  if (given.slur) put("Slur");
}

}  // namespace

// ---------------------------------------------------------------------------
// The walk: one later bar at a time.

class MarksCopier::Walk {
 public:
  Walk(const std::vector<std::string>& head, std::size_t start, MarksVariant variant)
      : first_(ReadFirst(head, start, variant, reader_)) {
    if (!first_.readable) {
      tally_.first_bar = MarksTally::FirstBar::kUnreadable;
    } else if (!HasSomethingToCopy(first_)) {
      tally_.first_bar = MarksTally::FirstBar::kNoMarks;
    }
  }

  void Take(std::string_view line);
  void Finish();
  const std::vector<ReadyLine>& ready() const { return ready_; }
  const MarksTally& tally() const { return tally_; }

 private:
  // A later bar, held as its lines until it is decided; its closing line is
  // its last.
  struct HeldBar {
    struct Line {
      std::size_t begin, size;  // in text
      std::size_t type_end;
      ObjectKind kind;
      std::size_t object = SIZE_MAX;  // in objects, for a timed object
    };
    std::string text;
    std::vector<Line> lines;
    std::vector<TimedObject> objects;  // read once the bar is complete
    LaterBar bar;
    bool timed = false;     // a timed object's line is held
    bool closed = false;    // a bar line closes it
    bool released = false;  // handed out, and cleared with the next line

    std::string_view LineOf(const Line& line) const { return {text.data() + line.begin, line.size}; }
    void Append(std::string_view line, std::size_t type_end, ObjectKind kind) {
      lines.push_back({text.size(), line.size(), type_end, kind});
      text.append(line);
      timed = timed || IsNoteLike(kind);
    }
    void Clear() {
      text.clear();
      lines.clear();
      objects.clear();
      bar = {};
      timed = closed = released = false;
    }
  };

  // Clears what went out with the last call.
  void Begin();
  // Whether `bars` hold no more than the walk may with `line` added.
  static bool Holds(std::size_t lines, std::size_t bytes, std::string_view line);
  // Reads one line of a later bar for what it carries on, and for `bar`.
  void ReadLine(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& slot, LaterBar& bar);
  // Reads a held bar as the rules see it.
  void ReadBar(HeldBar& held);
  // A slur of the first bar goes over its bar line, so a later bar waits for
  // the first timed object of the bar after it.
  bool WaitsForNextBar() const { return HasSlurOverBarLine(first_); }
  void Complete(ObjectKind closing);
  void DecidePending(const NextStart& next);
  // Counts what became of a held bar.
  void Tally(const HeldBar& held, const Decision& decision, bool changed);
  // The held lines of a bar go out, the changed ones anew.
  void Release(HeldBar& held, const Decision& decision);
  std::string_view ChangedLine(std::string_view line, std::string_view dur, const Given& given);
  // The bar being held outgrew what is held: it goes out as it is, the rest
  // of it as it comes.
  void Overflow(std::string_view line, std::size_t type_end, ObjectKind kind);
  void PassOn(std::string_view line, std::size_t type_end, ObjectKind kind);

  ClipReader reader_;
  FirstBar first_;
  HeldBar bars_[2];
  HeldBar* current_ = &bars_[0];  // the bar being read
  HeldBar* pending_ = nullptr;    // a complete bar waiting for the next bar's first timed object
  bool passing_ = false;          // the current bar goes out as it comes
  bool right_after_first_ = true;   // the next bar read is the one right after the first bar
  bool slur_ends_on_next_ = false;  // a slur was copied onto the next timed object
  TimedObject passing_object_;
  MarksTally tally_;
  std::vector<ReadyLine> ready_;
  std::deque<std::string> changed_;  // the changed lines of ready_; a deque keeps them in place
  std::size_t changed_used_ = 0;
};

void MarksCopier::Walk::Begin() {
  ready_.clear();
  changed_used_ = 0;
  for (HeldBar& held : bars_) {
    if (held.released) held.Clear();
  }
}

bool MarksCopier::Walk::Holds(std::size_t lines, std::size_t bytes, std::string_view line) {
  return lines < kMaxBarLines && bytes + line.size() <= kMaxBarBytes;
}

void MarksCopier::Walk::Take(std::string_view line) {
  Begin();
  const std::string_view type = GetObjectType(line);
  const std::size_t type_end = 1 + type.size();
  const ObjectKind kind = KindOf(type);
  const bool closes = kind == ObjectKind::kBar || kind == ObjectKind::kEmpty;
  if (passing_) {
    PassOn(line, type_end, kind);
    passing_ = !closes;
    return;
  }
  if (pending_ != nullptr && IsNoteLike(kind) && !current_->timed) {
    NextStart next;
    next.present = true;
    reader_.Peek(line, type_end, kind, next.object);
    DecidePending(next);
  }
  if (!closes) {
    if (pending_ != nullptr && !Holds(pending_->lines.size() + current_->lines.size(),
                                      pending_->text.size() + current_->text.size(), line)) {
      DecidePending({});
    }
    if (!Holds(current_->lines.size(), current_->text.size(), line)) {
      Overflow(line, type_end, kind);
      return;
    }
  }
  current_->Append(line, type_end, kind);
  if (closes) Complete(kind);
}

void MarksCopier::Walk::Finish() {
  Begin();
  if (passing_) return;
  if (pending_ != nullptr) DecidePending({});
  ReadBar(*current_);
  Release(*current_, Decide(first_, current_->bar, {}));
}

void MarksCopier::Walk::ReadLine(std::string_view line, std::size_t type_end, ObjectKind kind, TimedObject& slot,
                                 LaterBar& bar) {
  if (IsNoteLike(kind)) {
    reader_.ReadTimed(line, type_end, kind, slot);
    return;
  }
  const std::string_view type = kind == ObjectKind::kEmpty ? std::string_view() : line.substr(1, type_end - 1);
  if (IsSustainPedal(type)) {
    reader_.ReadPedal(line, type_end);
    bar.pedal = bar.pedal || reader_.pedal_down();
  }
  bar.writers_accent = bar.writers_accent || IsWritersAccent(line, type);
}

void MarksCopier::Walk::ReadBar(HeldBar& held) {
  LaterBar& bar = held.bar;
  reader_.StartBar();
  bar.right_after_first = right_after_first_;
  bar.slur_into = reader_.slur_before();
  bar.pedal = reader_.pedal_down();
  bar.slur_ends_on_first = right_after_first_ ? first_.slur_onward : slur_ends_on_next_;
  right_after_first_ = slur_ends_on_next_ = false;
  for (HeldBar::Line& line : held.lines) {
    TimedObject* slot = &passing_object_;
    if (IsNoteLike(line.kind)) {
      line.object = held.objects.size();
      slot = &held.objects.emplace_back();
    }
    ReadLine(held.LineOf(line), line.type_end, line.kind, *slot, bar);
  }
  bar.objects = held.objects;
  bar.readable = reader_.readable();
  bar.length = reader_.onset();
}

void MarksCopier::Walk::Complete(ObjectKind closing) {
  if (pending_ != nullptr) DecidePending({});  // the bar after it holds no timed object
  current_->closed = closing == ObjectKind::kBar;
  ReadBar(*current_);
  if (WaitsForNextBar() && !current_->objects.empty()) {
    pending_ = current_;
    current_ = current_ == &bars_[0] ? &bars_[1] : &bars_[0];
    return;
  }
  Release(*current_, Decide(first_, current_->bar, {}));
}

void MarksCopier::Walk::DecidePending(const NextStart& next) {
  Release(*pending_, Decide(first_, pending_->bar, next));
  pending_ = nullptr;
}

void MarksCopier::Walk::Release(HeldBar& held, const Decision& decision) {
  slur_ends_on_next_ = decision.slur_over_bar_line;
  bool changed = false;
  for (const HeldBar::Line& line : held.lines) {
    const std::string_view text = held.LineOf(line);
    const Given given =
        line.object != SIZE_MAX ? GivenTo(first_, held.bar, decision, line.object) : Given{};
    if (given.nothing()) {
      ready_.push_back({text, LineFate::kKept});
    } else {
      ready_.push_back({ChangedLine(text, held.objects[line.object].dur, given), LineFate::kChanged});
      changed = true;
    }
  }
  Tally(held, decision, changed);
  held.released = true;
}

void MarksCopier::Walk::Tally(const HeldBar& held, const Decision& decision, bool changed) {
  const LaterBar& bar = held.bar;
  const BarOutcome outcome = TalliedOutcome(first_, bar, decision, changed);
  ++tally_.bars[static_cast<std::size_t>(outcome)];
  tally_.changed = tally_.changed || changed;
  if (changed && PedalLeavesOutAStaccato(first_, bar, decision)) ++tally_.staccato_left_out;
  if (held.closed && !bar.objects.empty() && outcome != BarOutcome::kTooLong) {
    ++tally_.closed_bars;
    if (bar.readable && bar.length > first_.length) ++tally_.closed_bars_longer;
  }
}

std::string_view MarksCopier::Walk::ChangedLine(std::string_view line, std::string_view dur, const Given& given) {
  if (changed_used_ == changed_.size()) changed_.emplace_back();
  std::string& changed = changed_[changed_used_++];
  const auto dur_begin = static_cast<std::size_t>(dur.data() - line.data());
  changed.assign(line.substr(0, dur_begin));
  AppendDur(changed, dur, given);
  changed.append(line.substr(dur_begin + dur.size()));
  return changed;
}

void MarksCopier::Walk::Overflow(std::string_view line, std::size_t type_end, ObjectKind kind) {
  if (pending_ != nullptr) DecidePending({});
  ReadBar(*current_);
  Release(*current_, Unchanged(BarOutcome::kTooLong));
  PassOn(line, type_end, kind);
  passing_ = true;
}

void MarksCopier::Walk::PassOn(std::string_view line, std::size_t type_end, ObjectKind kind) {
  LaterBar passing;
  ReadLine(line, type_end, kind, passing_object_, passing);
  ready_.push_back({line, LineFate::kKept});
}

MarksCopier::MarksCopier(const std::vector<std::string>& head, std::size_t start, MarksVariant variant)
    : walk_(std::make_unique<Walk>(head, start, variant)) {}
MarksCopier::~MarksCopier() = default;
void MarksCopier::Take(std::string_view line) { walk_->Take(line); }
void MarksCopier::Finish() { walk_->Finish(); }
const std::vector<MarksCopier::ReadyLine>& MarksCopier::ready() const { return walk_->ready(); }
const MarksTally& MarksCopier::tally() const { return walk_->tally(); }

bool CopyMarks(ClipLineList& list, MarksVariant variant, MarksTally* tally) {
  return detail::WalkInPlace(list, [&](auto&& next, auto&& emit) { return MarksWalk(variant, next, emit, tally); });
}

}  // namespace brevant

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

// The first bar's objects first.objects[begin] up to first.objects[end - 1]:
// those whose figure a later bar must repeat; `whole` when the later bar
// must hold no other timed object.
struct Span {
  std::size_t begin = 0, end = 0;
  bool whole = true;
};

// A slur of the first bar: objects[first] up to objects[end - 1] hold
// "Slur", and it ends on objects[end]. A slur whose run reaches the bar's
// last timed object (end is then the number of objects) goes on over the
// closing bar line and ends on the first timed object of the next bar.
struct Slur {
  std::size_t first, end;
};

// The first bar, read once.
struct FirstBar {
  bool readable = false;  // every duration in it can be read
  std::uint64_t length = 0;
  std::vector<TimedObject> objects;  // their views are not kept
  // Of each object: its marks, joined by commas, and the same without
  // staccato and staccatissimo; its highest position.
  std::vector<std::string> marks, marks_without_staccato;
  std::vector<std::optional<int>> highest;
  // Whether objects[i] and objects[i + 1] sound the same pitches.
  std::vector<bool> same_pitches_as_next;
  bool has_marks = false;    // a note or chord of it has a mark
  Span figure;               // what a later bar must repeat to take anything
  std::vector<Slur> slurs;   // the slurs it gives: none with Copy Marks
  bool pedal = false;        // the sustain pedal is down somewhere in it
  bool slur_onward = false;  // its last timed object holds "Slur"
};

// A later bar, once it is complete.
struct LaterBar {
  std::span<const TimedObject> objects;
  bool readable = true;  // every duration in it can be read
  std::uint64_t length = 0;
  bool too_long = false;            // it outgrew what the walk holds, and this is its start
  bool right_after_first = false;   // the bar right after the first bar
  bool slur_into = false;           // the timed object before it holds "Slur"
  bool writers_accent = false;      // it holds a sforzando or rinforzando
  bool accent_text = false;         // it holds a text that spells an accent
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

// What a note of a later bar is given: marks joined by commas, and whether a
// slur goes on from it.
struct Given {
  std::string_view marks;
  bool slur = false;
  bool nothing() const { return marks.empty() && !slur; }
};

// The plan of a later bar: what became of it, and what each of its timed
// objects takes (all of them nothing unless it took marks).
struct Plan {
  BarOutcome outcome;
  std::vector<Given> given;  // by timed object; empty when it took nothing

  Given For(std::size_t object) const { return given.empty() ? Given{} : given[object]; }
  // A slur goes on from its last timed object to the next bar's first.
  bool SlurOverBarLine() const { return !given.empty() && given.back().slur; }
};

// ---------------------------------------------------------------------------
// What the rules read of the bars.

bool HasSomethingToCopy(const FirstBar& first) { return first.readable && (first.has_marks || !first.slurs.empty()); }

// The later bar's objects that face first.figure, one for each; none when
// the later bar has another number of objects there.
std::optional<std::span<const TimedObject>> FaceFigure(const FirstBar& first, const LaterBar& bar) {
  const Span& span = first.figure;
  auto from = bar.objects.begin(), to = bar.objects.end();
  if (!span.whole) {
    const Place begin = first.objects[span.begin].place, last = first.objects[span.end - 1].place;
    from = std::partition_point(from, to, [&](const TimedObject& object) { return object.place < begin; });
    to = std::partition_point(from, to, [&](const TimedObject& object) { return !(last < object.place); });
  }
  if (static_cast<std::size_t>(to - from) != span.end - span.begin) return std::nullopt;
  return std::span<const TimedObject>(from, to);
}

// Whether some object facing the first bar's figure differs from the first
// bar's by `same`.
template <class Same>
bool FigureDiffers(const FirstBar& first, const LaterBar& bar, Same&& same) {
  const auto facing = FaceFigure(first, bar);
  if (!facing) return false;
  for (std::size_t k = 0; k < facing->size(); ++k) {
    if (!same(first.objects[first.figure.begin + k], (*facing)[k])) return true;
  }
  return false;
}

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

// The same shape under a slur: each step from a covered note or chord to the
// next, by their highest positions, goes the same way as in the first bar,
// and a note faces a note and a chord a chord.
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

// A slur over the bar line ends on the next bar's first timed object, a
// note or chord not tied into that sounds other pitches than the note
// before it.
bool SlurOverBarLineFits(const Slur& slur, const LaterBar& bar, const NextStart& next) {
  if (slur.end != bar.objects.size()) return true;
  return next.present && IsNoteOrChord(next.object.kind) && !next.object.tied_into &&
         SamePitches(bar.objects.back(), next.object) == std::optional<bool>(false);
}

// Slurs never meet at one note: two slurs that meet there read as one.
bool SlurMeetsNoOther(const Slur& slur, const LaterBar& bar, const NextStart& next) {
  if (slur.first == 0 && bar.slur_ends_on_first) return false;
  return !(slur.end == bar.objects.size() && next.object.slurred);
}

// The first bar's last slur goes on over its bar line.
bool HasSlurOverBarLine(const FirstBar& first) {
  return !first.slurs.empty() && first.slurs.back().end == first.objects.size();
}

bool InSlurRun(const FirstBar& first, std::size_t at) {
  return std::any_of(first.slurs.begin(), first.slurs.end(),
                     [&](const Slur& slur) { return slur.first <= at && at < slur.end; });
}

// ---------------------------------------------------------------------------
// The rules. Each keeps a later bar as it is when its test holds; a bar that
// more than one keeps counts as the first.

struct Rule {
  std::string_view name;  // as the README says it
  BarOutcome outcome;     // of a bar it keeps
  bool (*keeps)(const FirstBar& first, const LaterBar& bar, const NextStart& next);
};

bool MarksItsBar(const TimedObject& object) { return !object.rest() && (object.marked || object.slurred); }

constexpr Rule kYourMarks = {
    "a bar you have marked is yours", BarOutcome::kWriters,
    [](const FirstBar&, const LaterBar& bar, const NextStart&) {
      return bar.writers_accent || (bar.slur_into && !bar.right_after_first) ||
             std::any_of(bar.objects.begin(), bar.objects.end(), MarksItsBar);
    }};

constexpr Rule kYourAccentAsText = {
    "your accent written as a text", BarOutcome::kWriters,
    [](const FirstBar&, const LaterBar& bar, const NextStart&) { return bar.accent_text; }};

constexpr Rule kTheFirstBarsLength = {
    "the first bar's length", BarOutcome::kOtherLength,
    [](const FirstBar& first, const LaterBar& bar, const NextStart&) {
      return !bar.readable || bar.length != first.length;
    }};

constexpr Rule kTheSameRhythm = {
    "only the same figure", BarOutcome::kOtherRhythm,
    [](const FirstBar& first, const LaterBar& bar, const NextStart&) {
      return !FaceFigure(first, bar) || FigureDiffers(first, bar, SameRhythm);
    }};

constexpr Rule kTiesArePartOfTheFigure = {
    "ties are part of the figure", BarOutcome::kOtherTie,
    [](const FirstBar& first, const LaterBar& bar, const NextStart&) { return FigureDiffers(first, bar, SameTies); }};

constexpr Rule kTheSecondVoice = {
    "the second voice", BarOutcome::kOtherSecondVoice,
    [](const FirstBar& first, const LaterBar& bar, const NextStart&) {
      return FigureDiffers(first, bar, SameSecondVoice);
    }};

constexpr Rule kAllSlursOrNothing = {
    "all of the first bar's slurs or nothing", BarOutcome::kSlurDoesNotFit,
    [](const FirstBar& first, const LaterBar& bar, const NextStart& next) {
      return !std::all_of(first.slurs.begin(), first.slurs.end(), [&](const Slur& slur) {
        return SlurMeetsItsNotes(first, slur, bar) && SlurKeepsItsShape(first, slur, bar) &&
               SlurOverBarLineFits(slur, bar, next) && SlurMeetsNoOther(slur, bar, next);
      });
    }};

// A variant: whether it gives the first bar's slurs (and so asks for its
// whole figure), and its rules, in the order the report counts them.
struct Variant {
  bool slurs;
  std::span<const Rule> rules;
};

constexpr Rule kCopyMarksRules[] = {kYourMarks, kYourAccentAsText, kTheFirstBarsLength, kTheSameRhythm,
                                    kTiesArePartOfTheFigure, kTheSecondVoice};
constexpr Rule kCopyMarksAndSlursRules[] = {kYourMarks,      kYourAccentAsText,       kTheFirstBarsLength,
                                            kTheSameRhythm,  kTiesArePartOfTheFigure, kTheSecondVoice,
                                            kAllSlursOrNothing};

Variant VariantOf(MarksVariant variant) {
  switch (variant) {
    case MarksVariant::kMarksAndSlurs: return {true, kCopyMarksAndSlursRules};
    case MarksVariant::kMarks: break;
  }
  return {false, kCopyMarksRules};
}

// What a bar that no rule keeps takes: each note and chord facing the first
// bar's figure the marks of the first bar's object at its place, and "Slur"
// where a slur of the first bar goes on from there. A rest takes nothing,
// and so does a note tied into, the note before it held on. A note tied
// onward takes no staccato or staccatissimo; nor does one under the pedal
// when the first bar is played dry. A bar that takes nothing at all lies
// under the pedal when the pedal kept a staccato from a note, and otherwise
// holds tied notes where the marks go.
Plan TakeMarks(const FirstBar& first, const LaterBar& bar) {
  Plan plan{BarOutcome::kNothingToTake, std::vector<Given>(bar.objects.size())};
  const auto facing = FaceFigure(first, bar);
  if (!facing) return {plan.outcome, {}};
  const auto later_begin = static_cast<std::size_t>(facing->data() - bar.objects.data());
  const bool under_pedal = bar.pedal && !first.pedal;
  bool took = false, pedal_kept_a_staccato = false;
  for (std::size_t k = 0; k < facing->size(); ++k) {
    const TimedObject& note = (*facing)[k];
    const std::size_t at = first.figure.begin + k;
    if (note.rest() || note.tied_into) continue;
    std::string_view marks = first.marks[at];
    if (note.tied_onward) {
      marks = first.marks_without_staccato[at];
    } else if (under_pedal) {
      pedal_kept_a_staccato = pedal_kept_a_staccato || marks != first.marks_without_staccato[at];
      marks = first.marks_without_staccato[at];
    }
    Given& given = plan.given[later_begin + k];
    given = {marks, InSlurRun(first, at)};
    took = took || !given.nothing();
  }
  if (took) return {BarOutcome::kTook, std::move(plan.given)};
  return {pedal_kept_a_staccato ? BarOutcome::kUnderPedal : plan.outcome, {}};
}

// The plan of a later bar, from the first bar, the bar, and the first timed
// object of the bar after it.
Plan Decide(const Variant& variant, const FirstBar& first, const LaterBar& bar, const NextStart& next) {
  if (bar.too_long) return {BarOutcome::kTooLong, {}};
  if (bar.objects.empty()) return {BarOutcome::kNoTimedObjects, {}};
  if (!HasSomethingToCopy(first)) return {BarOutcome::kNothingToCopy, {}};
  for (const Rule& rule : variant.rules) {
    if (rule.keeps(first, bar, next)) return {rule.outcome, {}};
  }
  return TakeMarks(first, bar);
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

// The figure a later bar must repeat: with slurs, or without a mark, the
// whole bar; else from the first object with marks to the last one, and one
// object more on each side where there is one.
Span FigureOf(const std::vector<TimedObject>& objects, bool whole) {
  const std::size_t n = objects.size();
  const auto marked = [](const TimedObject& object) { return object.marked; };
  const auto first_marked = std::find_if(objects.begin(), objects.end(), marked);
  if (whole || first_marked == objects.end()) return {0, n, true};
  const auto begin = static_cast<std::size_t>(first_marked - objects.begin());
  const auto last = static_cast<std::size_t>(std::find_if(objects.rbegin(), objects.rend(), marked).base() -
                                             objects.begin()) - 1;
  return {begin > 0 ? begin - 1 : 0, std::min(n, last + 2), false};
}

// The slurs of a bar's objects: each run of objects holding "Slur" ends on
// the object after it, or past the bar line.
std::vector<Slur> SlursOf(const std::vector<TimedObject>& objects) {
  std::vector<Slur> slurs;
  const std::size_t n = objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!objects[i].slurred) continue;
    std::size_t end = i;
    while (end < n && objects[end].slurred) ++end;
    slurs.push_back({i, end});
    i = end;
  }
  return slurs;
}

FirstBar ReadFirst(const std::vector<std::string>& head, std::size_t start, const Variant& variant,
                   ClipReader& reader) {
  FirstBar first;
  reader.StartBar();
  for (std::size_t i = start; i + 1 < head.size(); ++i) {
    const std::string_view line = head[i];
    const std::string_view type = GetObjectType(line);
    const ObjectKind kind = KindOf(type);
    if (IsSustainPedal(type)) {
      reader.ReadPedal(line);
      first.pedal = first.pedal || reader.pedal_down();
    }
    if (!IsNoteLike(kind)) continue;
    TimedObject& object = first.objects.emplace_back();
    reader.ReadTimed(line, kind, object);
    first.marks.push_back(object.marked ? MarksOf(object.dur, true) : std::string());
    first.marks_without_staccato.push_back(object.marked ? MarksOf(object.dur, false) : std::string());
    first.highest.push_back(HighestPosition(object));
  }
  first.readable = reader.readable();
  first.length = reader.onset();
  std::vector<TimedObject>& objects = first.objects;
  for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
    first.same_pitches_as_next.push_back(SamePitches(objects[i], objects[i + 1]).value_or(false));
  }
  first.has_marks = std::any_of(objects.begin(), objects.end(), [](const TimedObject& o) { return o.marked; });
  first.figure = FigureOf(objects, variant.slurs);
  if (variant.slurs) first.slurs = SlursOf(objects);
  first.slur_onward = !objects.empty() && objects.back().slurred;
  for (TimedObject& object : objects) object.dur = object.pos = object.pos2 = {};  // the head's lines are not kept
  return first;
}

// The new "Dur" value of a note that takes marks: its own rhythm tokens as
// they stand, but empty ones, then the marks it is given, then "Slur" when a
// slur goes on from it. A note of a bar that takes marks has no marks or
// slur of its own: its tokens are its rhythm.
void AppendDur(std::string& out, std::string_view own, const Given& given) {
  bool first = true;
  const auto put = [&](std::string_view tokens) {
    if (tokens.empty()) return;
    if (!first) out += ',';
    out += tokens;
    first = false;
  };
  ForEachToken(own, put);
  put(given.marks);
  if (given.slur) put("Slur");
}

}  // namespace

// ---------------------------------------------------------------------------
// The walk: one later bar at a time.

class MarksCopier::Walk {
 public:
  Walk(const std::vector<std::string>& head, std::size_t start, MarksVariant variant)
      : variant_(VariantOf(variant)), first_(ReadFirst(head, start, variant_, reader_)) {
    if (!first_.readable) {
      tally_.first_bar = MarksTally::FirstBarReading::kUnreadable;
    } else if (!HasSomethingToCopy(first_)) {
      tally_.first_bar = MarksTally::FirstBarReading::kNoMarks;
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
    void Append(std::string_view line, ObjectKind kind) {
      lines.push_back({text.size(), line.size(), kind});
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
  void ReadLine(std::string_view line, ObjectKind kind, TimedObject& slot, LaterBar& bar);
  // Reads a held bar as the rules see it.
  void ReadBar(HeldBar& held);
  // A slur of the first bar goes over its bar line, so a later bar waits for
  // the first timed object of the bar after it.
  bool WaitsForNextBar() const { return HasSlurOverBarLine(first_); }
  void Complete(ObjectKind closing);
  void DecidePending(const NextStart& next);
  // Counts what became of a held bar.
  void Tally(const HeldBar& held, const Plan& plan);
  // The held lines of a bar go out as its plan says, the changed ones anew.
  void Release(HeldBar& held, const Plan& plan);
  std::string_view ChangedLine(std::string_view line, std::string_view dur, const Given& given);
  // The bar being held outgrew what is held: it goes out as it is, the rest
  // of it as it comes.
  void Overflow(std::string_view line, ObjectKind kind);
  void PassOn(std::string_view line, ObjectKind kind);

  Variant variant_;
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
  const ObjectKind kind = KindOf(GetObjectType(line));
  const bool closes = kind == ObjectKind::kBar || kind == ObjectKind::kEmpty;
  if (passing_) {
    PassOn(line, kind);
    passing_ = !closes;
    return;
  }
  if (pending_ != nullptr && IsNoteLike(kind) && !current_->timed) {
    NextStart next;
    next.present = true;
    reader_.Peek(line, kind, next.object);
    DecidePending(next);
  }
  if (!closes) {
    if (pending_ != nullptr && !Holds(pending_->lines.size() + current_->lines.size(),
                                      pending_->text.size() + current_->text.size(), line)) {
      DecidePending({});
    }
    if (!Holds(current_->lines.size(), current_->text.size(), line)) {
      Overflow(line, kind);
      return;
    }
  }
  current_->Append(line, kind);
  if (closes) Complete(kind);
}

void MarksCopier::Walk::Finish() {
  Begin();
  if (passing_) return;
  if (pending_ != nullptr) DecidePending({});
  ReadBar(*current_);
  Release(*current_, Decide(variant_, first_, current_->bar, {}));
}

void MarksCopier::Walk::ReadLine(std::string_view line, ObjectKind kind, TimedObject& slot, LaterBar& bar) {
  if (IsNoteLike(kind)) {
    reader_.ReadTimed(line, kind, slot);
    return;
  }
  const std::string_view type = GetObjectType(line);
  if (IsSustainPedal(type)) {
    reader_.ReadPedal(line);
    bar.pedal = bar.pedal || reader_.pedal_down();
  }
  bar.writers_accent = bar.writers_accent || IsWritersAccent(line, type);
  bar.accent_text = bar.accent_text || IsAccentText(line, type);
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
    ReadLine(held.LineOf(line), line.kind, *slot, bar);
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
  Release(*current_, Decide(variant_, first_, current_->bar, {}));
}

void MarksCopier::Walk::DecidePending(const NextStart& next) {
  Release(*pending_, Decide(variant_, first_, pending_->bar, next));
  pending_ = nullptr;
}

void MarksCopier::Walk::Release(HeldBar& held, const Plan& plan) {
  slur_ends_on_next_ = plan.SlurOverBarLine();
  for (const HeldBar::Line& line : held.lines) {
    const std::string_view text = held.LineOf(line);
    const Given given = line.object != SIZE_MAX ? plan.For(line.object) : Given{};
    if (given.nothing()) {
      ready_.push_back({text, LineFate::kKept});
    } else {
      ready_.push_back({ChangedLine(text, held.objects[line.object].dur, given), LineFate::kChanged});
    }
  }
  Tally(held, plan);
  held.released = true;
}

void MarksCopier::Walk::Tally(const HeldBar& held, const Plan& plan) {
  const LaterBar& bar = held.bar;
  ++tally_.bars[static_cast<std::size_t>(plan.outcome)];
  tally_.changed = tally_.changed || plan.outcome == BarOutcome::kTook;
  if (held.closed && !bar.objects.empty() && plan.outcome != BarOutcome::kTooLong) {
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

void MarksCopier::Walk::Overflow(std::string_view line, ObjectKind kind) {
  if (pending_ != nullptr) DecidePending({});
  ReadBar(*current_);
  current_->bar.too_long = true;
  Release(*current_, Decide(variant_, first_, current_->bar, {}));
  PassOn(line, kind);
  passing_ = true;
}

void MarksCopier::Walk::PassOn(std::string_view line, ObjectKind kind) {
  LaterBar passing;
  ReadLine(line, kind, passing_object_, passing);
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

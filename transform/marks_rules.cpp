#include "marks_rules.h"

#include <algorithm>
#include <utility>

namespace brevant::copy_marks {

namespace {

// ---------------------------------------------------------------------------
// What the rules read of the bars.

// Whether some object facing the first bar's figure differs from the first
// bar's by `same`.
template <class Same>
bool FigureDiffers(const FirstBar& first, const LaterBar& bar, Same&& same) {
  const auto& facing = bar.facing;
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
  return next.present && !next.object.rest() && !next.object.tied_into &&
         SamePitches(bar.objects.back(), next.object) == std::optional<bool>(false);
}

// Slurs never meet at one note: two slurs that meet there read as one.
bool SlurMeetsNoOther(const Slur& slur, const LaterBar& bar, const NextStart& next) {
  if (slur.first == 0 && bar.slur_ends_on_first) return false;
  return !(slur.end == bar.objects.size() && next.object.slurred);
}

bool InSlurRun(const FirstBar& first, std::size_t at) {
  return std::any_of(first.slurs.begin(), first.slurs.end(),
                     [&](const Slur& slur) { return slur.first <= at && at < slur.end; });
}

// ---------------------------------------------------------------------------
// The rules, each in the words of the README, and the tables of the two
// variants. A rule is added with one entry here and in its variants' tables,
// one row of the unit tests and one line of the README.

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
      return !bar.facing || FigureDiffers(first, bar, SameRhythm);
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

constexpr Rule kCopyMarksRules[] = {kYourMarks, kYourAccentAsText, kTheFirstBarsLength, kTheSameRhythm,
                                    kTiesArePartOfTheFigure, kTheSecondVoice};
constexpr Rule kCopyMarksAndSlursRules[] = {kYourMarks,      kYourAccentAsText,       kTheFirstBarsLength,
                                            kTheSameRhythm,  kTiesArePartOfTheFigure, kTheSecondVoice,
                                            kAllSlursOrNothing};

// What a bar that no rule keeps takes: each note and chord facing the first
// bar's figure the marks of the first bar's object at its place, and "Slur"
// where a slur of the first bar goes on from there. A rest takes nothing,
// and so does a note tied into, the note before it held on. A note tied
// onward takes no staccato or staccatissimo; nor does one under the pedal
// when the first bar is played dry. A bar that takes nothing at all lies
// under the pedal when the pedal kept a staccato from a note, and otherwise
// holds tied notes where the marks go.
Plan TakeMarks(const FirstBar& first, const LaterBar& bar) {
  std::vector<Given> given(bar.objects.size());
  bool took = false, pedal_kept_a_staccato = false;
  const bool under_pedal = bar.pedal && !first.pedal;
  const std::span<const TimedObject> facing = bar.facing.value_or(std::span<const TimedObject>());
  const auto later_begin = static_cast<std::size_t>(facing.data() - bar.objects.data());
  for (std::size_t k = 0; k < facing.size(); ++k) {
    const TimedObject& note = facing[k];
    const std::size_t at = first.figure.begin + k;
    if (note.rest() || note.tied_into) continue;
    std::string_view marks = first.marks[at];
    if (note.tied_onward) {
      marks = first.marks_without_staccato[at];
    } else if (under_pedal) {
      pedal_kept_a_staccato = pedal_kept_a_staccato || marks != first.marks_without_staccato[at];
      marks = first.marks_without_staccato[at];
    }
    given[later_begin + k] = {marks, InSlurRun(first, at)};
    took = took || !given[later_begin + k].nothing();
  }
  if (took) return {BarOutcome::kTook, std::move(given)};
  return {pedal_kept_a_staccato ? BarOutcome::kUnderPedal : BarOutcome::kNothingToTake, {}};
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

}  // namespace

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

bool HasSomethingToCopy(const FirstBar& first) { return first.readable && (first.has_marks || !first.slurs.empty()); }

// The first bar's last slur goes on over its bar line.
bool HasSlurOverBarLine(const FirstBar& first) {
  return !first.slurs.empty() && first.slurs.back().end == first.objects.size();
}

Variant VariantOf(MarksVariant variant) {
  switch (variant) {
    case MarksVariant::kMarksAndSlurs:
      return {true, kCopyMarksAndSlursRules, "The first bar has no marks and no slurs."};
    case MarksVariant::kMarks: break;
  }
  return {false, kCopyMarksRules, "The first bar has no marks."};
}

// The plan of a later bar, from the first bar, the bar, and the first timed
// object of the bar after it.
Plan Decide(const Variant& variant, const FirstBar& first, const LaterBar& bar, const NextStart& next) {
  if (bar.too_long) return {BarOutcome::kTooLong, {}};
  if (bar.objects.empty()) return {BarOutcome::kNoTimedObjects, {}};
  if (!HasSomethingToCopy(first)) return {BarOutcome::kNothingToCopy, {}};
  const auto keeping = std::find_if(variant.rules.begin(), variant.rules.end(),
                                    [&](const Rule& rule) { return rule.keeps(first, bar, next); });
  if (keeping != variant.rules.end()) return {keeping->outcome, {}};
  return TakeMarks(first, bar);
}

FirstBar ReadFirstBar(const std::vector<std::string>& head, std::size_t start, const Variant& variant,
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

}  // namespace brevant::copy_marks

#include "marks_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace brevant::copy_marks {

namespace {

// The entries of `table` asked in turn, each by a call the compiler sees: up
// to the first that passes `test` (its index, or the table's size), or all.
template <const auto& table, class Test>
std::size_t FirstPassing(Test&& test) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t failed = 0;  // entries before the first that passes
    (void)((!test(table[I]) && ++failed != 0) && ...);
    return failed;
  }(std::make_index_sequence<std::size(table)>());
}
// What `ask` answers of each entry of `table`, in the table's order.
template <const auto& table, class Ask>
auto AnswersOf(Ask&& ask) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) { return std::array{ask(table[I])...}; }(
      std::make_index_sequence<std::size(table)>());
}

// ---------------------------------------------------------------------------
// What the rules read of the bars.

// Whether an object facing the first bar's figure differs from it by `same`.
template <class Same>
bool FigureDiffers(const FirstBar& first, const LaterBar& bar, Same&& same) {
  if (!bar.facing) return false;
  for (std::size_t k = first.figure.begin; k < first.figure.end; ++k) {
    if (!same(first.at(k), bar.objects[*bar.facing + k - first.figure.begin])) return true;
  }
  return false;
}

// The last object a slur covers inside a bar of n objects.
std::size_t LastCoveredInBar(const Slur& slur, std::size_t n) { return std::min(slur.end, n - 1); }

// Which way a step goes: up, down or level; none for an unreadable position.
std::optional<int> Step(const std::optional<int>& from, const std::optional<int>& to) {
  if (!from || !to) return std::nullopt;
  return (*to > *from) - (*to < *from);
}

// A note or chord that holds a mark or "Slur".
bool Marked(const TimedObject& object) { return !object.rest() && (object.has_mark || object.slurred); }

// ---------------------------------------------------------------------------
// The entries, each under the README's name for it.

constexpr SlurRule kSlurRuleTable[] = {
    {"each slur where it fits", OutcomeOf(BarOutcome::kSlurDoesNotFit),
     [](const FirstBar& first, const Slur& slur, const LaterBar& bar, const NextStart&) {
       const std::size_t last = LastCoveredInBar(slur, bar.objects.size());
       for (std::size_t i = slur.first; i <= last; ++i) {
         const TimedObject& object = bar.objects[i];
         if (object.rest() || object.tied_into || (i < slur.end && object.tied_onward)) return false;
       }
       for (std::size_t i = slur.first; i < last; ++i) {
         const std::optional<bool> same = SamePitches(bar.objects[i], bar.objects[i + 1]);
         if (!same || (*same && !first.objects[i].same_pitches_as_next)) return false;
       }
       return true;
     }},
    {"the shape under a slur", OutcomeOf(BarOutcome::kSlurDoesNotFit),
     [](const FirstBar& first, const Slur& slur, const LaterBar& bar, const NextStart&) {
       const std::size_t last = LastCoveredInBar(slur, bar.objects.size());
       for (std::size_t i = slur.first; i <= last; ++i) {
         if (bar.objects[i].kind != first.at(i).kind) return false;
       }
       for (std::size_t i = slur.first; i < last; ++i) {
         const std::optional<int> way = Step(first.at(i).highest, first.at(i + 1).highest);
         if (!way || way != Step(bar.objects[i].highest, bar.objects[i + 1].highest)) return false;
       }
       return true;
     }},
    {"a slur over the bar line", OutcomeOf(BarOutcome::kSlurDoesNotFit),
     [](const FirstBar&, const Slur& slur, const LaterBar& bar, const NextStart& next) {
       if (slur.end != bar.objects.size()) return true;
       return next.present && !next.object.rest() && !next.object.tied_into &&
              SamePitches(bar.objects.back(), next.object) == std::optional<bool>(false);
     }},
    {"slurs never meet", OutcomeOf(BarOutcome::kSlurDoesNotFit),
     [](const FirstBar&, const Slur& slur, const LaterBar& bar, const NextStart& next) {
       if (slur.first == 0 && bar.slur_ends_on_first) return false;
       return !(slur.end == bar.objects.size() && next.object.slurred);
     }},
};

constexpr BarRule kBarRuleTable[] = {
    {"a bar you have marked is yours", OutcomeOf(BarOutcome::kWritersBar),
     [](const FirstBar&, const LaterBar& bar, const NextStart&) {
       return std::any_of(bar.objects.begin(), bar.objects.end(), Marked);
     }},
    {"a slur of yours coming in", OutcomeOf(BarOutcome::kWritersBar),
     [](const FirstBar&, const LaterBar& bar, const NextStart&) { return bar.slur_into && !bar.right_after_first; }},
    {"the writer's accent", OutcomeOf(BarOutcome::kWritersBar),
     [](const FirstBar&, const LaterBar& bar, const NextStart&) { return bar.writers_accent; }},
    {"your accent written as a text", OutcomeOf(BarOutcome::kWritersBar),
     [](const FirstBar&, const LaterBar& bar, const NextStart&) { return bar.accent_text; }},
    {"the first bar's length", OutcomeOf(BarOutcome::kOtherLength),
     [](const FirstBar& first, const LaterBar& bar, const NextStart&) {
       return !bar.readable || bar.length != first.length;
     }},
    {"the same rhythm", OutcomeOf(BarOutcome::kOtherRhythm),
     [](const FirstBar& first, const LaterBar& bar, const NextStart&) {
       return !bar.facing || FigureDiffers(first, bar, SameRhythm);
     }},
    {"ties are part of the figure", OutcomeOf(BarOutcome::kOtherTie),
     [](const FirstBar& first, const LaterBar& bar, const NextStart&) { return FigureDiffers(first, bar, SameTies); }},
    {"the second voice", OutcomeOf(BarOutcome::kOtherSecondVoice),
     [](const FirstBar& first, const LaterBar& bar, const NextStart&) {
       return FigureDiffers(first, bar, SameSecondVoice);
     }},
    {"all slurs or nothing", OutcomeOf(BarOutcome::kSlurDoesNotFit),
     [](const FirstBar& first, const LaterBar& bar, const NextStart& next) {
       return std::any_of(first.slurs.begin(), first.slurs.end(), [&](const Slur& slur) {
         return FirstPassing<kSlurRuleTable>([&](const SlurRule& rule) { return !rule.fits(first, slur, bar, next); }) !=
                std::size(kSlurRuleTable);
       });
     }},
};

constexpr NoteRule kNoteRuleTable[] = {
    {"a rest", OutcomeOf(BarOutcome::kNothingToTake),
     [](const FirstBar&, const LaterBar&, const TimedObject& note) {
       return note.rest() ? Leaves::kNothing : Leaves::kAll;
     }},
    {"a note tied into", OutcomeOf(BarOutcome::kNothingToTake),
     [](const FirstBar&, const LaterBar&, const TimedObject& note) {
       return note.tied_into ? Leaves::kNothing : Leaves::kAll;
     }},
    {"a tied-onward note's staccato", OutcomeOf(BarOutcome::kNothingToTake),
     [](const FirstBar&, const LaterBar&, const TimedObject& note) {
       return note.tied_onward ? Leaves::kAllButStaccato : Leaves::kAll;
     }},
    {"the pedal", OutcomeOf(BarOutcome::kUnderPedal),
     [](const FirstBar& first, const LaterBar& bar, const TimedObject&) {
       return bar.pedal && !first.pedal ? Leaves::kAllButStaccato : Leaves::kAll;
     }},
};

// What a bar that no bar rule keeps takes: each note and chord facing the
// first bar's figure what the note rules leave it of the marks of the first
// bar's object at its place, and "Slur" where a first-bar slur goes on.
void TakeMarks(const FirstBar& first, const LaterBar& bar, Plan& plan) {
  plan.given.assign(bar.objects.size(), Given{});
  bool took = false;
  BarOutcome nothing = BarOutcome::kNothingToTake;
  for (std::size_t at = first.figure.begin; at < first.figure.end; ++at) {
    const FirstBarObject& giving = first.objects[at];
    const std::size_t later = *bar.facing + at - first.figure.begin;
    const bool slur = giving.slur_goes_on;
    if (giving.marks.empty() && !slur) continue;  // it gives nothing, whatever is left
    const auto given = [&](Leaves left) {
      return left == Leaves::kAll            ? Given{giving.marks, slur}
             : left == Leaves::kAllButStaccato ? Given{giving.marks_without_staccato, slur}
                                                : Given{};
    };
    Leaves left = Leaves::kAll;
    const auto answers =
        AnswersOf<kNoteRuleTable>([&](const NoteRule& rule) { return rule.leaves(first, bar, bar.objects[later]); });
    for (std::size_t rule = 0; rule < answers.size(); ++rule) {
      if (answers[rule] <= left) continue;
      const Given before = given(left), after = given(answers[rule]);
      if (before.marks.size() != after.marks.size() || before.slur != after.slur) {
        nothing = std::min(nothing, kNoteRuleTable[rule].outcome.id);
      }
      left = answers[rule];
    }
    plan.given[later] = given(left);
    took = took || !plan.given[later].nothing();
  }
  plan.outcome = took ? BarOutcome::kTookMarks : nothing;
  if (!took) plan.given.clear();
}

// ---------------------------------------------------------------------------
// Reading the first bar.

// The marks of a "Dur" value, joined by commas, and the same without
// staccato and staccatissimo.
void MarksOf(std::string_view dur, std::string& marks, std::string& without_staccato) {
  ForEachToken(dur, [&](std::string_view token) {
    if (!IsMark(token)) return;
    for (std::string* into : {&marks, &without_staccato}) {
      if (into == &without_staccato && IsStaccato(token)) continue;
      if (!into->empty()) *into += ',';
      *into += token;
    }
  });
}

// A note or chord that holds a mark gives it.
bool GivesMarks(const FirstBarObject& object) { return !object.object.rest() && object.object.has_mark; }

// The figure a later bar must repeat when the first bar gives no slurs:
// without a mark the whole bar; else from the first note or chord with marks
// to the last one, and one object more on each side where there is one.
Span MarkedFigureOf(const std::vector<FirstBarObject>& objects) {
  const std::size_t n = objects.size();
  const auto first_marked = std::find_if(objects.begin(), objects.end(), GivesMarks);
  if (first_marked == objects.end()) return {0, n, true};
  const auto begin = static_cast<std::size_t>(first_marked - objects.begin());
  const auto last = static_cast<std::size_t>(std::find_if(objects.rbegin(), objects.rend(), GivesMarks).base() -
                                             objects.begin()) - 1;
  return {begin > 0 ? begin - 1 : 0, std::min(n, last + 2), false};
}

// The slurs of a bar's objects: each run of objects holding "Slur" ends on the
// object after it, or past the bar line; a slur goes on from each of a run.
std::vector<Slur> SlursOf(std::vector<FirstBarObject>& objects) {
  std::vector<Slur> slurs;
  const std::size_t n = objects.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!objects[i].object.slurred) continue;
    std::size_t end = i;
    while (end < n && objects[end].object.slurred) objects[end++].slur_goes_on = true;
    slurs.push_back({i, end});
    i = end;
  }
  return slurs;
}

// The objects of a later bar that face first.figure: the index of the one
// facing its first; none when another number of objects stands there.
std::optional<std::size_t> FaceFigure(const FirstBar& first, const LaterBar& bar) {
  const Span& span = first.figure;
  auto from = bar.objects.begin(), to = bar.objects.end();
  if (!span.whole) {
    const Place begin = first.at(span.begin).place, last = first.at(span.end - 1).place;
    while (from != to && from->place < begin) ++from;
    auto end = from;
    while (end != to && !(last < end->place)) ++end;
    to = end;
  }
  if (static_cast<std::size_t>(to - from) != span.end - span.begin) return std::nullopt;
  return static_cast<std::size_t>(from - bar.objects.begin());
}

}  // namespace

const std::span<const BarRule> kBarRules = kBarRuleTable;
const std::span<const SlurRule> kSlurRules = kSlurRuleTable;
const std::span<const NoteRule> kNoteRules = kNoteRuleTable;

BarReader::BarReader(const Head& head, const MarksVariantDescription& variant) {
  reader_.StartBar();
  for (std::size_t i = head.start; i + 1 < head.lines.size(); ++i) {  // the closing bar line aside
    const ClipLine line(head.lines[i]);
    if (!IsNoteLike(line.kind)) {
      const OtherLine other = reader_.ReadOtherLine(line);
      first_.pedal = first_.pedal || (other.pedal_mark && other.pedal_down);
      continue;
    }
    FirstBarObject& object = first_.objects.emplace_back();
    reader_.ReadTimed(line, object.object);
    MarksOf(object.object.dur, object.marks, object.marks_without_staccato);
  }
  first_.readable = reader_.readable();
  first_.length = reader_.onset();
  std::vector<FirstBarObject>& objects = first_.objects;
  for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
    objects[i].same_pitches_as_next = SamePitches(objects[i].object, objects[i + 1].object).value_or(false);
  }
  first_.gives_marks = std::any_of(objects.begin(), objects.end(), GivesMarks);
  // With slurs the whole bar is the figure.
  first_.figure = variant.slurs ? Span{0, objects.size(), true} : MarkedFigureOf(objects);
  if (variant.slurs) first_.slurs = SlursOf(objects);
  first_.slur_onward = !objects.empty() && objects.back().object.slurred;
}

void BarReader::StartBar(LaterBar& bar) {
  reader_.StartBar();
  std::vector<TimedObject> objects = std::move(bar.objects);
  objects.clear();
  bar = LaterBar{};
  bar.objects = std::move(objects);
  bar.right_after_first = right_after_first_;
  bar.slur_into = reader_.slur_before();
  bar.pedal = reader_.pedal_down();
}

void BarReader::ReadLine(const ClipLine& line, LaterBar& bar) {
  if (IsNoteLike(line.kind)) {
    reader_.ReadTimed(line, bar.objects.emplace_back());
    return;
  }
  const OtherLine other = reader_.ReadOtherLine(line);
  bar.pedal = bar.pedal || (other.pedal_mark && other.pedal_down);
  bar.writers_accent = bar.writers_accent || other.writers_accent;
  bar.accent_text = bar.accent_text || other.accent_text;
}

void BarReader::PassLine(const ClipLine& line) {
  if (IsNoteLike(line.kind)) {
    passing_ = TimedObject{};
    reader_.ReadTimed(line, passing_);
  } else if (line.type() == "SustainPedal") {
    reader_.ReadOtherLine(line);
  }
}

void BarReader::EndBar(LaterBar& bar) {
  bar.readable = reader_.readable();
  bar.length = reader_.onset();
  bar.facing = FaceFigure(first_, bar);
  bar.slur_ends_on_first = bar.right_after_first ? first_.slur_onward : slur_copied_over_;
  slur_copied_over_ = false;
  if (!bar.objects.empty()) right_after_first_ = false;
}

void Decide(const FirstBar& first, const LaterBar& bar, const NextStart& next, Plan& plan) {
  plan.given.clear();
  if (bar.too_long) {
    plan.outcome = BarOutcome::kTooLong;
  } else if (bar.objects.empty()) {
    plan.outcome = BarOutcome::kNoTimedObjects;
  } else if (const std::size_t keeping = FirstPassing<kBarRuleTable>(
                 [&](const BarRule& rule) { return rule.keeps(first, bar, next); });
             keeping != std::size(kBarRuleTable)) {
    plan.outcome = kBarRuleTable[keeping].outcome.id;
  } else {
    TakeMarks(first, bar, plan);
  }
}

}  // namespace brevant::copy_marks

// Each rule of Copy Marks on its own: a row of a first bar and later bars
// for every entry of the rules' tables, read as the walk reads them, where
// that entry, and no other, keeps the bar (or, for a note rule, takes
// something from a note). The entries' names are the README's.
#include "marks_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "walk_stream.h"

namespace brevant::copy_marks {
namespace {

// The first bar and the later bars of a row, read line by line as the walk
// reads them; each bar before the last is decided when the next one is read,
// so that a slur it takes over its bar line is known. A later bar ends at
// its bar line.
class ReadBars {
 public:
  ReadBars(MarksVariant variant, const Lines& first_bar, const Lines& later) {
    head_.lines = {"!NoteWorthyComposerClip(2.75,Single)"};
    head_.lines.insert(head_.lines.end(), first_bar.begin(), first_bar.end());
    head_.lines.emplace_back("|Bar");
    head_.start = 1;
    reader_ = std::make_unique<BarReader>(head_, DescriptionOf(variant));
    bars_.emplace_back();
    reader_->StartBar(bars_.back());
    for (const std::string& text : later) {
      const ClipLine line(text);
      reader_->ReadLine(line, bars_.back());
      if (line.kind != ObjectKind::kBar) continue;
      EndBar();
      bars_.emplace_back();
      reader_->StartBar(bars_.back());
    }
    EndBar();
  }
  const FirstBar& first() const { return reader_->first(); }
  const LaterBar& bar(std::size_t i) const { return bars_[i]; }
  // The first timed object of the bar after bar i.
  NextStart next(std::size_t i) const {
    if (i + 1 >= bars_.size() || bars_[i + 1].objects.empty()) return {};
    return {true, bars_[i + 1].objects.front()};
  }

 private:
  void EndBar() {
    if (bars_.size() > 1) {
      Plan plan;
      Decide(first(), bars_[bars_.size() - 2], next(bars_.size() - 2), plan);
      reader_->SlurCopiedOver(plan.SlurOverBarLine());
    }
    reader_->EndBar(bars_.back());
  }

  Head head_;
  std::unique_ptr<BarReader> reader_;
  std::deque<LaterBar> bars_;
};

// A row: an entry's name, and whether that entry keeps the bar (with slurs:
// fails one of its slurs; a note rule: takes something from one of its
// notes) while no other does, or no entry keeps it and it takes the marks.
enum class Expect { kThisOneOnly, kTakesMarks };
struct RuleCase {
  const char* rule;
  MarksVariant variant;
  Lines first_bar, later;
  std::size_t bar = 0;  // the later bar of the row
  Expect expect = Expect::kThisOneOnly;
};

constexpr MarksVariant kMarks = MarksVariant::kMarks, kSlurs = MarksVariant::kMarksAndSlurs;

// A first bar whose last slur goes on over its bar line; a later bar that
// rises as it does, then the first line of the bar after it.
const Lines kSlurOnward = {"|Note|Dur:4th|Pos:0", "|Note|Dur:4th,Staccato|Pos:1", "|Note|Dur:4th,Slur|Pos:2",
                           "|Note|Dur:4th,Slur|Pos:3"};
Lines RisingThen(std::string next) {
  return {"|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:7", "|Bar",
          std::move(next)};
}

const RuleCase kRuleCases[] = {
    // The bar rules, in the order the report counts them.
    {"a bar you have marked is yours", kMarks, {"|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|Note|Dur:4th,Tenuto|Pos:2", "|Note|Dur:4th|Pos:3"}},
    {"a bar you have marked is yours", kSlurs, {"|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|Note|Dur:4th|Pos:2", "|Chord|Dur:4th,Slur|Pos:3,5"}},
    // A rest's "Slur" is no mark of the writer's.
    {"a bar you have marked is yours", kMarks, {"|Note|Dur:4th,Staccato|Pos:0", "|Rest|Dur:4th"},
     {"|Note|Dur:4th|Pos:2", "|Rest|Dur:4th,Slur"}, 0, Expect::kTakesMarks},
    {"a slur of yours coming in", kMarks, {"|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th|Pos:1"},
     {"|Note|Dur:4th,Tenuto|Pos:2", "|Note|Dur:4th,Slur|Pos:3", "|Bar", "|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5"},
     1},
    // The first bar's own slur comes into the first later bar with a note,
    // over an empty bar too.
    {"a slur of yours coming in", kMarks, {"|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th,Slur|Pos:1"},
     {"|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3"}, 0, Expect::kTakesMarks},
    {"a slur of yours coming in", kMarks, {"|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th,Slur|Pos:1"},
     {"|Bar", "|Text|Text:\"a tempo\"", "|Bar", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3"}, 2,
     Expect::kTakesMarks},
    {"the writer's accent", kMarks, {"|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|DynamicVariance|Style:Rinforzando|Pos:-6", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3"}},
    {"your accent written as a text", kMarks, {"|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|Note|Dur:4th|Pos:2", "|Text|Text:\" Sfz \"|Font:StaffBold", "|Note|Dur:4th|Pos:3"}},
    {"the first bar's length", kMarks, {"|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Note|Dur:4th|Pos:4"}},
    // A duration that cannot be read, past the marks.
    {"the first bar's length", kMarks, {"|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2"},
     {"|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Note|Dur:4th,8th|Pos:4"}},
    // An eighth stands where the first bar has the quarter before its
    // staccato.
    {"the same rhythm", kMarks,
     {"|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:8th,Staccato|Pos:3",
      "|Note|Dur:8th|Pos:4"},
     {"|Note|Dur:8th|Pos:1", "|Note|Dur:8th|Pos:2", "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:4", "|Note|Dur:8th|Pos:5",
      "|Note|Dur:8th|Pos:6", "|Note|Dur:8th|Pos:7", "|Note|Dur:8th|Pos:8"}},
    // The object after the last mark is part of the figure.
    {"the same rhythm", kMarks,
     {"|Note|Dur:4th|Pos:0", "|Note|Dur:4th,Staccato|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3"},
     {"|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", "|Rest|Dur:4th", "|Note|Dur:4th|Pos:3"}},
    {"ties are part of the figure", kMarks, {"|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3^"}},
    {"the second voice", kMarks, {"|Chord|Dur:4th,Accent|Pos:1|Dur2:Half|Pos2:5", "|Chord|Dur:4th,Accent|Pos:2"},
     {"|Chord|Dur:4th|Pos:3|Dur2:4th|Pos2:6", "|Chord|Dur:4th|Pos:4"}},
    // One slur fits and the other does not: the bar takes nothing.
    {"all slurs or nothing", kSlurs,
     {"|Note|Dur:8th,Slur|Pos:0", "|Note|Dur:8th|Pos:1", "|Note|Dur:8th,Slur|Pos:2", "|Note|Dur:8th,Staccato|Pos:3"},
     {"|Note|Dur:8th|Pos:4", "|Note|Dur:8th|Pos:5", "|Note|Dur:8th|Pos:6", "|Note|Dur:8th|Pos:6"}},

    // The slur rules.
    // Two chords whose tops stay level, the first bar's of other pitches,
    // the later bar's of the same: a slur there reads as a tie.
    {"each slur where it fits", kSlurs,
     {"|Chord|Dur:4th,Slur|Pos:1,3", "|Chord|Dur:4th|Pos:2,3", "|Note|Dur:Half,Staccato|Pos:0"},
     {"|Chord|Dur:4th|Pos:2,4", "|Chord|Dur:4th|Pos:4,2", "|Note|Dur:Half|Pos:0"}},
    {"each slur where it fits", kSlurs,
     {"|Note|Dur:4th,Slur|Pos:0^", "|Note|Dur:4th|Pos:0", "|Note|Dur:Half,Staccato|Pos:2"},
     {"|Note|Dur:4th|Pos:3^", "|Note|Dur:4th|Pos:3", "|Note|Dur:Half|Pos:4"}},
    {"the shape under a slur", kSlurs,
     {"|Note|Dur:8th,Slur|Pos:4", "|Note|Dur:8th,Slur|Pos:3", "|Note|Dur:8th|Pos:2", "|Note|Dur:8th,Staccato|Pos:1"},
     {"|Note|Dur:8th|Pos:1", "|Note|Dur:8th|Pos:2", "|Note|Dur:8th|Pos:3", "|Note|Dur:8th|Pos:4"}},
    // The note a slur ends on faces a note where the first bar's is a note.
    {"the shape under a slur", kSlurs,
     {"|Note|Dur:4th,Slur|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:Half,Staccato|Pos:2"},
     {"|Note|Dur:4th|Pos:0", "|Chord|Dur:4th|Pos:1,3", "|Note|Dur:Half|Pos:2"}},
    {"a slur over the bar line", kSlurs, kSlurOnward, RisingThen("|Note|Dur:4th|Pos:7")},
    // The next bar's first pitch cannot be read.
    {"a slur over the bar line", kSlurs, kSlurOnward, RisingThen("|Note|Dur:4th|Pos:a2")},
    {"a slur over the bar line", kSlurs, kSlurOnward, RisingThen("|Note|Dur:4th|Pos:2"),
     0, Expect::kTakesMarks},
    // The first bar's slur over its bar line ends where the copied one
    // would start.
    {"slurs never meet", kSlurs,
     {"|Note|Dur:4th,Slur|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Slur|Pos:3"},
     {"|Note|Dur:4th|Pos:4", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:7", "|Bar",
      "|Note|Dur:4th|Pos:2"}},
    // A slur copied over the bar line ends where the next bar's would start.
    {"slurs never meet", kSlurs,
     {"|Note|Dur:4th,Slur|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th,Slur|Pos:3"},
     {"|Note|Dur:4th,Tenuto|Pos:4", "|Note|Dur:4th|Pos:5", "|Note|Dur:4th|Pos:6", "|Note|Dur:4th|Pos:7", "|Bar",
      "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Note|Dur:4th|Pos:4", "|Bar",
      "|Note|Dur:4th|Pos:0", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar",
      "|Note|Dur:4th|Pos:5"},
     2},

    // The note rules.
    {"a rest", kMarks, {"|RestChord|Dur:4th,Staccato|Pos2:1", "|Note|Dur:4th,Accent|Pos:0"},
     {"|RestChord|Dur:4th|Pos2:3", "|Note|Dur:4th|Pos:5"}},
    {"a note tied into", kMarks, {"|Note|Dur:4th|Pos:0^", "|Note|Dur:4th,Accent|Pos:0", "|Note|Dur:4th|Pos:1"},
     {"|Note|Dur:4th|Pos:1^", "|Note|Dur:4th|Pos:1", "|Note|Dur:4th|Pos:2"}},
    {"a tied-onward note's staccato", kMarks, {"|Note|Dur:4th,Staccato,Accent|Pos:0^", "|Note|Dur:4th|Pos:1"},
     {"|Note|Dur:4th|Pos:3^", "|Note|Dur:4th|Pos:4"}},
    {"the pedal", kMarks, {"|Note|Dur:4th,Staccato,Accent|Pos:0", "|Note|Dur:4th,Staccatissimo|Pos:1"},
     {"|SustainPedal|Pos:-9", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3"}},
    // The pedal still down from the bar before.
    {"the pedal", kMarks, {"|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|SustainPedal|Pos:-9", "|Note|Dur:4th,Tenuto|Pos:2", "|Note|Dur:4th|Pos:3", "|Bar", "|Note|Dur:4th|Pos:2",
      "|Note|Dur:4th|Pos:3"},
     1},
    // A first bar with the pedal down gives its staccato under the pedal.
    {"the pedal", kMarks, {"|SustainPedal|Pos:-9", "|Note|Dur:4th,Staccato|Pos:0", "|Note|Dur:4th,Accent|Pos:1"},
     {"|SustainPedal|Pos:-9", "|Note|Dur:4th|Pos:2", "|Note|Dur:4th|Pos:3"}, 0, Expect::kTakesMarks},
};

// Whether a note rule takes something from the note facing the first bar's
// object `at`: all it would take, or its staccato.
bool TakesFrom(const NoteRule& rule, const FirstBar& first, const LaterBar& bar, std::size_t at) {
  const FirstBarObject& giving = first.objects[at];
  const TimedObject& note = bar.objects[*bar.facing + at - first.figure.begin];
  switch (rule.leaves(first, bar, note)) {
    case Leaves::kAll: return false;
    case Leaves::kAllButStaccato: return giving.marks != giving.marks_without_staccato;
    case Leaves::kNothing: return !giving.marks.empty();
  }
  return false;
}

class RuleTest : public testing::TestWithParam<RuleCase> {};

template <class Table>
bool IsIn(const Table& table, std::string_view name) {
  return std::any_of(table.begin(), table.end(), [&](const auto& rule) { return rule.name == name; });
}

TEST_P(RuleTest, OnlyThisRuleDecidesTheBar) {
  const RuleCase& c = GetParam();
  const ReadBars read(c.variant, c.first_bar, c.later);
  const FirstBar& first = read.first();
  const LaterBar& bar = read.bar(c.bar);
  const NextStart next = read.next(c.bar);
  ASSERT_TRUE(first.gives_something());
  ASSERT_FALSE(bar.objects.empty());
  // The entries that keep the bar, fail one of its slurs, or take from its
  // notes.
  std::set<std::string_view> keeping, failing, taking;
  for (const BarRule& rule : kBarRules) {
    if (rule.keeps(first, bar, next)) keeping.insert(rule.name);
  }
  for (const Slur& slur : first.slurs) {
    for (const SlurRule& rule : kSlurRules) {
      if (!rule.fits(first, slur, bar, next)) failing.insert(rule.name);
    }
  }
  for (const NoteRule& rule : kNoteRules) {
    for (std::size_t at = first.figure.begin; bar.facing && at < first.figure.end; ++at) {
      if (TakesFrom(rule, first, bar, at)) taking.insert(rule.name);
    }
  }
  using Names = std::set<std::string_view>;
  Plan plan;
  Decide(first, bar, next, plan);
  if (c.expect == Expect::kTakesMarks) {
    EXPECT_EQ(keeping, Names{});
    EXPECT_EQ(failing, Names{});
    EXPECT_EQ(plan.outcome, BarOutcome::kTookMarks);
  } else if (IsIn(kSlurRules, c.rule)) {
    EXPECT_EQ(keeping, Names{"all slurs or nothing"});
    EXPECT_EQ(failing, Names{c.rule});
    EXPECT_EQ(plan.outcome, BarOutcome::kSlurDoesNotFit);
  } else if (IsIn(kNoteRules, c.rule)) {
    EXPECT_EQ(keeping, Names{});
    EXPECT_EQ(taking, Names{c.rule});
  } else {
    ASSERT_TRUE(IsIn(kBarRules, c.rule));
    EXPECT_EQ(keeping, Names{c.rule});
    const auto rule = std::find_if(kBarRules.begin(), kBarRules.end(), [&](const BarRule& r) { return r.name == c.rule; });
    EXPECT_EQ(plan.outcome, rule->outcome.id);
  }
}

std::string RuleCaseName(const testing::TestParamInfo<RuleCase>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char c : std::string_view(info.param.rule)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleTest, testing::ValuesIn(kRuleCases), RuleCaseName);

// Every entry has its row, and the README's list of rules (the first column
// of "The rules by example") names exactly the entries.
TEST(Rules, EveryEntryHasItsRowAndTheReadmesName) {
  std::set<std::string_view> entries;
  for (const BarRule& rule : kBarRules) entries.insert(rule.name);
  for (const SlurRule& rule : kSlurRules) entries.insert(rule.name);
  for (const NoteRule& rule : kNoteRules) entries.insert(rule.name);
  std::set<std::string_view> rows;
  for (const RuleCase& c : kRuleCases) {
    if (c.expect == Expect::kThisOneOnly) rows.insert(c.rule);
  }
  EXPECT_EQ(rows, entries);

  std::ifstream readme(BREVANT_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme) << "README.md";
  std::set<std::string> named;
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("#")) in_table = line == "### The rules by example";
    if (!in_table || !line.starts_with("| ")) continue;
    std::string cell = line.substr(1, line.find('|', 1) - 1);
    cell = cell.substr(cell.find_first_not_of(' ') == std::string::npos ? cell.size() : cell.find_first_not_of(' '));
    cell = cell.substr(0, cell.find_last_not_of(' ') + 1);
    if (!cell.empty() && cell != "rule") named.insert(cell);
  }
  EXPECT_EQ(named, std::set<std::string>(entries.begin(), entries.end()));
}

}  // namespace
}  // namespace brevant::copy_marks

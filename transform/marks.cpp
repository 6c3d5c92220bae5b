#include "marks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "marks_rules.h"
#include "textfile.h"

namespace brevant {

using namespace copy_marks;

namespace {

// The new "Dur" value of a note that takes marks (none of its own), written
// at `to`: its tokens but empty ones, the marks it is given, then "Slur" when
// a slur goes on from it. Returns its end, own.size() + marks.size() + 6 at most.
char* PutDur(char* to, std::string_view own, const Given& given) {
  char* const begin = to;
  const auto put = [&](std::string_view tokens) {
    if (tokens.empty()) return;
    if (to != begin) *to++ = ',';
    to = CopyShort(to, tokens);
  };
  ForEachToken(own, put);
  put(given.marks);
  if (given.slur) put("Slur");
  return to;
}

// A later bar, held until it is decided, its closing line apart. When its
// text moves as it grows, the views of its objects move with it.
struct HeldBar {
  struct Line {
    std::uint32_t begin, size;  // in text
    std::uint32_t object;       // in bar.objects, for a timed object
  };
  static constexpr std::uint32_t kNoObject = UINT32_MAX;

  // Holds `line`'s text, and returns where it now stands.
  std::string_view Append(std::string_view line) {
    if (line.size() > text.size() - size) Grow(size + line.size());
    char* const at = text.data() + size;
    CopyShort(at, line);
    size += line.size();
    return {at, line.size()};
  }
  // Room for `needed` bytes, twice as much as before and a page at least.
  [[gnu::noinline]] void Grow(std::size_t needed) {
    std::vector<char> moved(std::max(needed, 2 * text.size() + 4096));
    const auto before = reinterpret_cast<std::uintptr_t>(text.data()), end = before + size;
    std::copy_n(text.data(), size, moved.data());
    for (TimedObject& object : bar.objects) {
      for (std::string_view* view : {&object.dur, &object.pos, &object.pos2}) {
        const auto at = reinterpret_cast<std::uintptr_t>(view->data());
        if (at >= before && at <= end) *view = {moved.data() + (at - before), view->size()};
      }
    }
    text.swap(moved);
  }
  bool Holds(std::size_t more_lines, std::size_t more_bytes, std::string_view line) const {
    return lines.size() + more_lines < kMaxBarLines && size + more_bytes + line.size() <= kMaxBarBytes;
  }

  std::vector<char> text;  // its room
  std::size_t size = 0;    // of it, held
  std::vector<Line> lines;
  LaterBar bar;
  std::string closing;  // the line that closes it, a bar line or one of the empty type
  bool has_closing = false, closed = false;  // closed: by a bar line
};

// The walk: each later bar is decided once it is complete or, with a slur
// over the first bar's bar line, once the next bar's first note is known.
class Walk {
 public:
  Walk(MarksVariant variant, const Head& head, LineSink& out)
      : reader_(head, DescriptionOf(variant)), first_(reader_.first()), out_(out) {
    tally_.variant = &DescriptionOf(variant);
    tally_.first_bar = !first_.readable            ? MarksTally::FirstBar::kUnreadable
                       : first_.gives_something() ? MarksTally::FirstBar::kGivesMarks
                                                  : MarksTally::FirstBar::kGivesNothing;
    reader_.StartBar(current_->bar);
  }

  void Run(LineSource& in);
  const MarksTally& tally() const { return tally_; }

 private:
  void Take(const ClipLine& line);
  void Hold(const ClipLine& line);
  void Complete(ObjectKind closing);
  // The held bar goes out as its plan says, the changed lines anew.
  void Release(HeldBar& held, const NextStart& next);
  void DecidePending(const NextStart& next) {
    Release(*pending_, next);
    pending_ = nullptr;
  }
  // The bar outgrew what is held: it goes out as it is, its rest as it comes.
  void Overflow(const ClipLine& line);
  void Next() {
    current_ = current_ == &bars_[0] ? &bars_[1] : &bars_[0];
    reader_.StartBar(current_->bar);
  }

  BarReader reader_;
  const FirstBar& first_;
  LineSink& out_;
  HeldBar bars_[2];
  HeldBar* current_ = &bars_[0];  // the bar being read
  HeldBar* pending_ = nullptr;    // a complete bar waiting for the next bar's first timed object
  bool passing_ = false;          // the current bar goes out as it comes
  Plan plan_;
  std::string changed_;
  MarksTally tally_;
};

void Walk::Run(LineSource& in) {
  std::string_view text;
  if (!first_.gives_something()) {
    while (in.Next(text)) out_.Put(text, LineFate::kKept);
    return;
  }
  while (in.Next(text)) Take(ClipLine(text));
  if (passing_) return;
  if (pending_ != nullptr) DecidePending({});
  reader_.EndBar(current_->bar);
  Release(*current_, {});
}

void Walk::Take(const ClipLine& line) {
  const bool closes = line.kind == ObjectKind::kBar || line.kind == ObjectKind::kEmpty;
  if (passing_) {
    reader_.PassLine(line);
    out_.Put(line.text, LineFate::kKept);
    passing_ = !closes;
    if (!passing_) Next();
    return;
  }
  if (pending_ != nullptr && IsNoteLike(line.kind) && current_->bar.objects.empty()) {
    NextStart next{true, {}};
    reader_.Peek(line, next.object);
    DecidePending(next);
  }
  if (!closes) {
    // The bar waiting holds its closing line too.
    if (pending_ != nullptr &&
        !current_->Holds(pending_->lines.size() + 1, pending_->size + pending_->closing.size(), line.text)) {
      DecidePending({});
    }
    if (!current_->Holds(0, 0, line.text)) return Overflow(line);
    return Hold(line);
  }
  current_->closing.assign(line.text);
  current_->has_closing = true;
  Complete(line.kind);
}

void Walk::Hold(const ClipLine& line) {
  HeldBar& held = *current_;
  const auto begin = static_cast<std::uint32_t>(held.size);
  // Its kind is read already; its timed object's views are of the copy.
  ClipLine kept = line;
  kept.text = held.Append(line.text);
  const bool timed = IsNoteLike(line.kind);
  held.lines.push_back({begin, static_cast<std::uint32_t>(line.text.size()),
                        timed ? static_cast<std::uint32_t>(held.bar.objects.size()) : HeldBar::kNoObject});
  reader_.ReadLine(kept, held.bar);
}

void Walk::Complete(ObjectKind closing) {
  if (pending_ != nullptr) DecidePending({});  // the bar after it holds no timed object
  current_->closed = closing == ObjectKind::kBar;
  reader_.EndBar(current_->bar);
  if (first_.slur_over_bar_line() && !current_->bar.objects.empty()) {
    pending_ = current_;
  } else {
    Release(*current_, {});
  }
  Next();
}

void Walk::Release(HeldBar& held, const NextStart& next) {
  const LaterBar& bar = held.bar;
  Decide(first_, bar, next, plan_);
  reader_.SlurCopiedOver(plan_.SlurOverBarLine());
  for (const HeldBar::Line& line : held.lines) {
    const std::string_view text(held.text.data() + line.begin, line.size);
    const Given given = line.object != HeldBar::kNoObject ? plan_.For(line.object) : Given{};
    if (given.nothing()) {
      out_.Put(text, LineFate::kKept);
      continue;
    }
    const std::string_view dur = bar.objects[line.object].dur;
    const std::size_t most = text.size() + given.marks.size() + 6;
    if (changed_.size() < most) changed_.resize(most);
    const auto dur_at = static_cast<std::size_t>(dur.data() - text.data());
    char* const to = CopyShort(PutDur(CopyShort(changed_.data(), text.substr(0, dur_at)), dur, given),
                               text.substr(dur_at + dur.size()));
    out_.Put({changed_.data(), static_cast<std::size_t>(to - changed_.data())}, LineFate::kChanged);
  }
  if (held.has_closing) out_.Put(held.closing, LineFate::kKept);
  ++tally_.bars[static_cast<std::size_t>(plan_.outcome)];
  if (held.closed && !bar.objects.empty() && plan_.outcome != BarOutcome::kTooLong) {
    ++tally_.closed_bars;
    if (bar.readable && bar.length > first_.length) ++tally_.closed_bars_longer;
  }
  held.size = 0;
  held.lines.clear();
  held.has_closing = held.closed = false;
}

void Walk::Overflow(const ClipLine& line) {
  if (pending_ != nullptr) DecidePending({});
  reader_.EndBar(current_->bar);
  current_->bar.too_long = true;
  Release(*current_, {});
  passing_ = true;
  Take(line);
}

}  // namespace

bool CopyMarks(MarksVariant variant, LineSource& in, LineSink& out, MarksTally* tally) {
  Head head;
  if (!ReadHead(in, head)) return false;
  PutHead(head, out);
  Walk walk(variant, head, out);
  walk.Run(in);
  if (tally != nullptr) *tally = walk.tally();
  return true;
}

bool CopyMarks(ClipLineList& list, MarksVariant variant, MarksTally* tally) {
  return WalkInPlace(list, [&](LineSource& in, LineSink& out) { return CopyMarks(variant, in, out, tally); });
}

}  // namespace brevant

#include "marks.h"

#include <deque>
#include <utility>

#include "marks_rules.h"

namespace brevant {

using namespace copy_marks;

namespace {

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
      : variant_(VariantOf(variant)), first_(ReadFirstBar(head, start, variant_, reader_)) {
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
  // Without `bar`, only what it carries on: ties, slurs and the pedal.
  void ReadLine(std::string_view line, ObjectKind kind, TimedObject& slot, LaterBar* bar);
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
  bool right_after_first_ = true;   // no timed object read since the first bar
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

void MarksCopier::Walk::ReadLine(std::string_view line, ObjectKind kind, TimedObject& slot, LaterBar* bar) {
  if (IsNoteLike(kind)) {
    reader_.ReadTimed(line, kind, slot);
    right_after_first_ = false;
    return;
  }
  const std::string_view type = GetObjectType(line);
  if (IsSustainPedal(type)) reader_.ReadPedal(line);
  if (bar == nullptr) return;
  bar->pedal = bar->pedal || (IsSustainPedal(type) && reader_.pedal_down());
  bar->writers_accent = bar->writers_accent || IsWritersAccent(line, type);
  bar->accent_text = bar->accent_text || IsAccentText(line, type);
}

void MarksCopier::Walk::ReadBar(HeldBar& held) {
  LaterBar& bar = held.bar;
  reader_.StartBar();
  bar.right_after_first = right_after_first_;
  bar.slur_into = reader_.slur_before();
  bar.pedal = reader_.pedal_down();
  bar.slur_ends_on_first = right_after_first_ ? first_.slur_onward : slur_ends_on_next_;
  slur_ends_on_next_ = false;
  for (HeldBar::Line& line : held.lines) {
    TimedObject* slot = &passing_object_;
    if (IsNoteLike(line.kind)) {
      line.object = held.objects.size();
      slot = &held.objects.emplace_back();
    }
    ReadLine(held.LineOf(line), line.kind, *slot, &bar);
  }
  bar.objects = held.objects;
  bar.readable = reader_.readable();
  bar.length = reader_.onset();
  bar.facing = FaceFigure(first_, bar);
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
  ReadLine(line, kind, passing_object_, nullptr);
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

// BrevantApply: Copy Articulation from First Bar as a plain filter, or with
// an option Copy Marks from First Bar or Copy Marks and Slurs from First Bar
// (transformation.h names the options).
//
// Reads the clip from standard input, writes the result to standard output
// with CR LF after every line and ends with exit code 0. When Copy Marks or
// Copy Marks and Slurs changes nothing, it writes one line on standard output
// that says why instead, and ends with exit code 99: the host shows it and
// leaves the music as it is. When the first bar has no closing bar line it
// writes nothing to standard output, "Not enough bars." to standard error,
// and ends with exit code 1. The clip streams through: only the first bar and
// one later bar are held at any time, and, with Copy Marks, the result until
// its first changed line, up to a fixed size.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

#include "textfile.h"
#include "transformation.h"

namespace {

using brevant::kTools;
using brevant::Tool;
using brevant::Transformation;

// What each tool does, after its title in the usage.
std::string WhatItDoes(Transformation transformation) {
  switch (transformation) {
    case Transformation::kCopyMarks:
      return "the first bar's marks go onto the later bars that the writer has not marked and that play the first "
             "bar's figure around its marks (rhythm, ties, second voice); no duration, pitch, slur, tie or other "
             "object changes.";
    case Transformation::kCopyMarksAndSlurs:
      return "the same, and the first bar's slurs too, in the later bars that play its whole figure, each slur over "
             "notes that go the same way. For instruments only: on a sung part a slur moves the words; for a voice "
             "part use " +
             std::string(brevant::OptionOf(Transformation::kCopyMarks)) + ".";
    case Transformation::kCopyArticulation: break;
  }
  return "the first bar of the clip on standard input is laid over every later bar; the result goes to standard "
         "output.";
}

// `head`, then `text` broken between words into lines of at most 77
// characters, each line after the first indented as far as `head` is long.
std::string Paragraph(std::string_view head, std::string_view text) {
  constexpr std::size_t kWidth = 77;
  std::string lines(head);
  std::size_t line_start = 0;
  bool first = true;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (!first && lines.size() - line_start + 1 + word.size() > kWidth) {
      lines += brevant::kLineEnd;
      line_start = lines.size();
      lines.append(head.size(), ' ');
    } else if (!first) {
      lines += ' ';
    }
    lines += word;
    first = false;
  }
  return lines.append(brevant::kLineEnd);
}

// The usage, from the tools' table: each option with the title of its tool
// and what that does.
std::string Usage() {
  const std::string by_name = std::string(brevant::kCopyByName) + "NAME";
  std::size_t column = by_name.size();
  std::string options;
  std::vector<std::string> names;
  for (const Tool& tool : kTools) {
    column = std::max(column, tool.option.size());
    if (!tool.option.empty()) options.append(tool.option).append(" | ");
    names.emplace_back(tool.name);
  }
  const auto head = [&](std::string_view option) {
    return "  " + std::string(option).append(column + 2 - option.size(), ' ');
  };
  std::string usage;
  brevant::AppendLine(usage, "Usage: BrevantApply [" + options + by_name + "] < clip.txt > result.txt");
  for (const Tool& tool : kTools) {
    const std::string text = std::string(tool.title) + ": " + WhatItDoes(tool.transformation);
    usage += Paragraph(tool.option.empty() ? "" : head(tool.option), text);
  }
  usage += Paragraph(head(by_name), "the same by name: " + brevant::ListOf(names, " or ") + ".");
  return usage + Paragraph("", "Exit code 0 on success; 99 when " + std::string(brevant::OptionOf(Transformation::kCopyMarks)) +
                                   " or " + std::string(brevant::OptionOf(Transformation::kCopyMarksAndSlurs)) +
                                   " changes nothing, and one line on standard output says why; 1 on \"" +
                                   std::string(brevant::kNotEnoughBars) + "\", a file error or a wrong option.");
}

// What this program says before each failure line.
constexpr std::string_view kSelf = "BrevantApply: ";

// The exit code that has the host show standard output and change nothing.
constexpr int kNothingChanged = 99;

// Copy Marks answers a run that changes nothing with its report alone, so
// its result is held until its first changed line, up to this much; past
// that it goes out as it comes, and a run that changes nothing hands the
// clip back as it was. A selection of some thousands of bars comes near it.
constexpr std::size_t kMostHeldUnchanged = std::size_t{1} << 20;

// The lines of a clip, from standard input.
class ReaderSource final : public brevant::LineSource {
 public:
  ReaderSource() : in_(brevant::FileHandle::StandardInput()) {}
  bool Next(std::string_view& line) override { return in_.Next(line); }

 private:
  brevant::LineReader in_;
};

// The result on its way to `out`: held while every line is kept, when the
// tool tells why it changed nothing (Copy Articulation does not).
class HeldUntilChanged final : public brevant::LineSink {
 public:
  // Room for all that may be held is asked for at once, so that the held
  // lines are never copied, and it is touched only as they come.
  HeldUntilChanged(brevant::LineWriter& out, bool hold) : out_(out), holding_(hold) {
    if (hold) held_.reserve(kMostHeldUnchanged);
  }
  void Put(std::string_view line, brevant::LineFate fate) override {
    if (holding_) return Hold(line, fate);
    out_.WriteLine(line);
  }
  void PutChanged(std::initializer_list<std::string_view> pieces) override {
    Release();
    out_.WriteLine(pieces);
  }
  // Every line so far was kept, and is held.
  bool holding() const { return holding_; }
  void Release() {
    if (!holding_) return;
    out_.Write(held_);
    held_ = {};
    holding_ = false;
  }

 private:
  // Apart from Put, so that a line written as it comes costs no more than
  // the writer's copy.
  [[gnu::noinline]] void Hold(std::string_view line, brevant::LineFate fate) {
    if (fate == brevant::LineFate::kKept &&
        held_.size() + line.size() + brevant::kLineEnd.size() <= kMostHeldUnchanged) {
      brevant::AppendLine(held_, line);
      return;
    }
    Release();
    out_.WriteLine(line);
  }

  brevant::LineWriter& out_;
  std::string held_;
  bool holding_;
};

// The result, or, when Copy Marks or Copy Marks and Slurs changes nothing,
// why.
int Run(brevant::Transformation transformation) {
  ReaderSource source;
  brevant::LineWriter out(brevant::FileHandle::StandardOutput());
  // Only a variant of Copy Marks tells why a run changed nothing.
  HeldUntilChanged result(out, brevant::ToolOf(transformation).marks.has_value());
  const brevant::ToolRun run = brevant::Transform(transformation, source, result);
  if (!run.walked) {
    brevant::WriteErrorLine({brevant::kNotEnoughBars});
    return 1;
  }
  const std::optional<std::string> why = result.holding() ? run.WhyNothingChanged() : std::nullopt;
  if (why) {
    out.WriteLine(*why);
  } else {
    result.Release();
  }
  out.Close();
  return why ? kNothingChanged : 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);  // a closed reader is reported as a write error
#endif
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    const std::string usage = Usage();
    brevant::FileHandle::StandardOutput().Write(usage.data(), usage.size());
    return 0;
  }
  const brevant::OptionChoice choice = brevant::ChooseTransformation(std::vector<std::string>(argv + 1, argv + argc));
  if (!choice.ok()) {
    brevant::WriteErrorLine({kSelf, choice.error, " --help alone prints the usage."});
    return 1;
  }
  try {
    return Run(choice.transformation);
  } catch (const brevant::IoError& error) {
    brevant::WriteErrorLine({kSelf, brevant::AsSentence(error.what())});
  } catch (const std::bad_alloc&) {
    brevant::WriteErrorLine({kSelf, brevant::kOutOfMemory});
  }
  return 1;
}

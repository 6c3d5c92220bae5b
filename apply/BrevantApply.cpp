// BrevantApply: Copy Articulation from First Bar as a plain filter, or with
// --keep-rhythm Copy Marks from First Bar, or with --slurs Copy Marks and
// Slurs from First Bar (transformation.h names the options).
//
// Reads the clip from standard input, writes the result to standard output
// with CR LF after every line and ends with exit code 0. When the first bar
// has no closing bar line it writes nothing to standard output, "Not enough
// bars." to standard error, and ends with exit code 1. The clip streams
// through: only the first bar and one later bar are held at any time.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

#include "textfile.h"
#include "transformation.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: BrevantApply [--keep-rhythm | --slurs | --copy=NAME] < clip.txt > result.txt\r\n"
    "Copy Articulation from First Bar: the first bar of the clip on standard input\r\n"
    "is laid over every later bar; the result goes to standard output.\r\n"
    "  --keep-rhythm  Copy Marks from First Bar: the first bar's marks go onto the\r\n"
    "                 later bars that the writer has not marked and that play\r\n"
    "                 the first bar's figure around its marks (rhythm, ties,\r\n"
    "                 second voice); no duration, pitch, slur, tie or other\r\n"
    "                 object changes.\r\n"
    "  --slurs        Copy Marks and Slurs from First Bar: the same, and the first\r\n"
    "                 bar's slurs too, in the later bars that play its whole\r\n"
    "                 figure, each slur over notes that go the same way. For\r\n"
    "                 instruments only: on a sung part a slur moves the words;\r\n"
    "                 for a voice part use --keep-rhythm.\r\n"
    "  --copy=NAME    the same by name: Articulation, Marks or MarksAndSlurs.\r\n"
    "Exit code 0 on success, 1 on \"Not enough bars.\", a file error or a wrong option.\r\n";

void ToStandardError(std::string_view text) {
  try {
    brevant::FileHandle::StandardError().Write(text.data(), text.size());
  } catch (const brevant::IoError&) {
    // Nowhere left to report to; the exit code still tells.
  }
}

int Run(brevant::Transformation transformation) {
  brevant::LineReader in(brevant::FileHandle::StandardInput());
  brevant::LineWriter out(brevant::FileHandle::StandardOutput());
  const bool walked = brevant::TransformationWalk(
      transformation, [&](std::string_view& line) { return in.Next(line); },
      [&](std::string_view line, brevant::LineFate) { out.WriteLine(line); });
  if (!walked) {
    ToStandardError("Not enough bars.\r\n");
    return 1;
  }
  out.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);  // a closed reader is reported as a write error
#endif
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    brevant::FileHandle::StandardOutput().Write(kUsage.data(), kUsage.size());
    return 0;
  }
  const brevant::OptionChoice choice = brevant::ChooseTransformation(std::vector<std::string>(argv + 1, argv + argc));
  if (!choice.ok()) {
    ToStandardError("BrevantApply: " + choice.error + " --help alone prints the usage.\r\n");
    return 1;
  }
  try {
    return Run(choice.transformation);
  } catch (const brevant::IoError& error) {
    ToStandardError("BrevantApply: " + brevant::AsSentence(error.what()) + "\r\n");
  } catch (const std::bad_alloc&) {
    ToStandardError("BrevantApply: Out of memory.\r\n");
  }
  return 1;
}

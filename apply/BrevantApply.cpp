// BrevantApply: Copy Articulation from First Bar as a plain filter, or with
// --keep-rhythm Copy Marks from First Bar.
//
// Reads the clip from standard input, writes the result to standard output
// with CR LF after every line and ends with exit code 0. When the first bar
// has no closing bar line it writes nothing to standard output, "Not enough
// bars." to standard error, and ends with exit code 1. The clip streams
// through: only the first bar and a few later lines are held at any time.
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <csignal>
#endif

#include "marks.h"
#include "textfile.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: BrevantApply [--keep-rhythm] < clip.txt > result.txt\r\n"
    "Copy Articulation from First Bar: the first bar of the clip on standard input\r\n"
    "is laid over every later bar; the result goes to standard output.\r\n"
    "  --keep-rhythm  Copy Marks from First Bar: only the first bar's marks go onto\r\n"
    "                 the notes of the same duration at the same place in each\r\n"
    "                 later bar of its length; no duration, pitch, slur, tie or\r\n"
    "                 structure changes.\r\n"
    "Exit code 0 on success, 1 on \"Not enough bars.\" or a file error, 2 on a wrong argument.\r\n";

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
  const bool keep_rhythm = argc == 2 && std::strcmp(argv[1], "--keep-rhythm") == 0;
  if (argc > 1 && !keep_rhythm) {
    ToStandardError(kUsage);
    return 2;
  }
  try {
    return Run(keep_rhythm ? brevant::Transformation::kCopyMarks : brevant::Transformation::kCopyArticulation);
  } catch (const brevant::IoError& error) {
    ToStandardError("BrevantApply: " + brevant::AsSentence(error.what()) + "\r\n");
  } catch (const std::bad_alloc&) {
    ToStandardError("BrevantApply: Out of memory.\r\n");
  }
  return 1;
}

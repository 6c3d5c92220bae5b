/*
 * Splits a raw wide command line into arguments once per process and serves them by index, with
 * argument 0 kept out of the count.
 */
#include "cmdline.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace winlayer {

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line) {
  std::vector<std::wstring> arguments;
  std::size_t i = 0;
  const std::size_t n = command_line.size();
  auto blank = [](wchar_t c) { return c >= 1 && c <= 32; };
  for (;;) {
    while (i < n && blank(command_line[i])) ++i;
    std::wstring argument;
    bool quoted = false;
    // A NUL stops the scan; the next argument then comes out empty, which ends the list.
    while (i < n && command_line[i] != L'\0' && (quoted || !blank(command_line[i]))) {
      if (command_line[i] == L'"') {
        quoted = !quoted;
      } else {
        argument += command_line[i];
      }
      ++i;
    }
    // For example, prog "" x yields only prog.
    if (argument.empty()) return arguments;
    arguments.push_back(std::move(argument));
  }
}

#ifdef _WIN32
namespace {
const std::vector<std::wstring>& Arguments() {
  // Split on the first call only; later calls reuse the same vector.
  static const std::vector<std::wstring> arguments = SplitCommandLine(GetCommandLineW());
  return arguments;
}
}  // namespace

int ParamCount() {
  const std::size_t n = Arguments().size();
  return n == 0 ? 0 : static_cast<int>(n - 1);
}

std::wstring ParamStr(int i) {
  const auto& arguments = Arguments();
  if (i < 0 || static_cast<std::size_t>(i) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(i)];
}
#endif

}  // namespace winlayer

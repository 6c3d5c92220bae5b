#include "ownprocess.h"

#include <windows.h>

#include <algorithm>

namespace winsys {
namespace {

// A text of any length that a system call writes into a buffer:
// `call(buffer, size)` gives the text's length when it fits, else the size
// it needs or, when it just cuts the text short, `size` itself.
template <class Call>
std::wstring Grown(Call&& call) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const auto size = static_cast<DWORD>(text.size());
    const DWORD got = call(text.data(), size);
    if (got < size) {
      text.resize(got);
      return text;
    }
    text.resize(std::max<std::size_t>(got, std::size_t{2} * size));
  }
}

// Every argument of this process's command line.
const std::vector<std::wstring>& AllArguments() {
  static const std::vector<std::wstring> arguments = SplitCommandLine(GetCommandLineW());
  return arguments;
}

// Those up to the first empty one.
const std::vector<std::wstring>& Arguments() {
  static const std::vector<std::wstring> arguments = [] {
    const std::vector<std::wstring>& all = AllArguments();
    return std::vector<std::wstring>(all.begin(), std::find(all.begin(), all.end(), std::wstring()));
  }();
  return arguments;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line) {
  std::vector<std::wstring> arguments;
  std::size_t i = 0;
  const std::size_t n = command_line.size();
  auto blank = [](wchar_t c) { return c >= 1 && c <= 32; };
  for (;;) {
    while (i < n && blank(command_line[i])) ++i;
    if (i == n || command_line[i] == L'\0') return arguments;
    std::wstring argument;
    bool quoted = false;
    while (i < n && command_line[i] != L'\0' && (quoted || !blank(command_line[i]))) {
      if (command_line[i] == L'"') {
        quoted = !quoted;
      } else {
        argument += command_line[i];
      }
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
}

int ParamCount() {
  const std::size_t n = Arguments().size();
  return n == 0 ? 0 : static_cast<int>(n - 1);
}

std::wstring ParamStr(int i) {
  const auto& arguments = Arguments();
  if (i < 0 || static_cast<std::size_t>(i) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(i)];
}

// A UTF-16 unit takes at most three bytes in any ANSI code page, UTF-8
// included.
std::string Ansi(std::wstring_view text) {
  std::string bytes(3 * text.size(), '\0');
  const int got = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(std::max(got, 0)));
  return bytes;
}

std::vector<std::string> AnsiArguments(int first) {
  std::vector<std::string> arguments;
  for (int i = first; i <= ParamCount(); ++i) arguments.push_back(Ansi(ParamStr(i)));
  return arguments;
}

std::vector<std::string> AnsiOptions() {
  const std::vector<std::wstring>& all = AllArguments();
  const auto last = std::find_if(all.rbegin(), all.rend(), [](const std::wstring& a) { return !a.empty(); }).base();
  std::vector<std::string> options;
  for (auto a = all.begin() + (all.empty() ? 0 : 1); a < last; ++a) options.push_back(Ansi(*a));
  return options;
}

std::wstring OwnPath() {
  return Grown([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
}

std::wstring EnvironmentValue(const wchar_t* name) {
  return Grown([name](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(name, buffer, size); });
}

std::wstring TempFolder() {
  return Grown([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); });
}

}  // namespace winsys

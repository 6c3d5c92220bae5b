// The Windows helpers: what Windows tells a program about itself, its
// command line split into arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ownprocess.h"

namespace winsys {
namespace {

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedBlanks) {
  using Args = std::vector<std::wstring>;
  const struct {
    std::wstring line;
    Args arguments;
  } cases[] = {
      {L"\"C:\\Program Files\\BrevantApp.exe\" BV_INPUT.$$$ BV_OUTPUT.$$$",
       {L"C:\\Program Files\\BrevantApp.exe", L"BV_INPUT.$$$", L"BV_OUTPUT.$$$"}},
      {L"app  \t a\x01" L"b", {L"app", L"a", L"b"}},
      {L"app \"a b\"c d", {L"app", L"a bc", L"d"}},
      {L"app \"\" after", {L"app", L"", L"after"}},
      {L"app after \"\"  ", {L"app", L"after", L""}},
      {L"app", {L"app"}},
      {L"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
}

}  // namespace
}  // namespace winsys

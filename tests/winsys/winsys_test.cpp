// The Windows helpers: the owner of a handle, and what Windows tells a
// program about itself (its command line split into arguments, texts of any
// length that the system writes into a buffer).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "handle.h"
#include "ownprocess.h"

namespace winsys {
namespace {

// The system still knows the handle: it has not been closed.
bool Open(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != 0;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(Handle, NullAndInvalidHandleValueHoldNothing) {
  for (HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    Handle handle(none);
    EXPECT_FALSE(handle.valid());
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.Close(), 0);
    EXPECT_EQ(handle.get(), nullptr);
  }
  EXPECT_FALSE(Handle().valid());
}

// What it holds is closed once, by whichever of its owners holds it last,
// or not at all when it is let go.
TEST(Handle, ClosesWhatItHoldsOnceAndLetsGoWithoutClosing) {
  HANDLE event = NewEvent();
  ASSERT_NE(event, nullptr);
  {
    Handle first(event);
    EXPECT_TRUE(first.valid());
    EXPECT_EQ(first.get(), event);
    Handle second(std::move(first));
    EXPECT_FALSE(first.valid()) << "a moved handle still holds it";
    EXPECT_EQ(second.get(), event);
    EXPECT_TRUE(Open(event));
  }
  EXPECT_FALSE(Open(event)) << "the destructor did not close it";

  event = NewEvent();
  Handle closed(event);
  EXPECT_EQ(closed.Close(), 0);
  EXPECT_FALSE(closed.valid());
  EXPECT_FALSE(Open(event));

  event = NewEvent();
  {
    Handle let_go(event);
    EXPECT_EQ(let_go.release(), event);
    EXPECT_FALSE(let_go.valid());
  }
  EXPECT_TRUE(Open(event)) << "a released handle was closed";
  CloseHandle(event);

  event = NewEvent();
  Handle reset(event);
  reset.reset();
  EXPECT_FALSE(reset.valid());
  EXPECT_FALSE(Open(event));
}

// Closing a handle the system does not know gives the system's error code,
// and the owner holds nothing afterwards.
TEST(Handle, AFailedCloseGivesTheSystemsErrorAndHoldsNothing) {
  HANDLE event = NewEvent();
  ASSERT_NE(event, nullptr);
  CloseHandle(event);
  Handle stale(event);
  EXPECT_EQ(stale.Close(), static_cast<int>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(stale.valid());
  EXPECT_EQ(stale.Close(), 0);
}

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

// A text the system writes into a buffer is read whole at any length: one
// that just fits the first buffer (MAX_PATH characters with its NUL), one
// that just does not, one that just does not fit the second, and one far
// beyond; none at all when the variable is unset.
TEST(EnvironmentValue, IsReadWholeAtAnyLength) {
  const wchar_t* const name = L"BREVANT_WINSYS_TEST";
  for (std::size_t length : {std::size_t{1}, std::size_t{MAX_PATH - 1}, std::size_t{MAX_PATH},
                             std::size_t{2 * MAX_PATH}, std::size_t{5000}}) {
    const std::wstring value(length, L'v');
    ASSERT_TRUE(SetEnvironmentVariableW(name, value.c_str()));
    const std::wstring got = EnvironmentValue(name);
    EXPECT_EQ(got.size(), length);
    EXPECT_TRUE(got == value) << "a value of " << length << " characters";
  }
  ASSERT_TRUE(SetEnvironmentVariableW(name, nullptr));
  EXPECT_EQ(EnvironmentValue(name), L"");
}

}  // namespace
}  // namespace winsys

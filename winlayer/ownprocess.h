// What Windows tells a program about itself, for the launcher and the editor
// alike: its command line split into arguments, the path of its executable,
// its environment, and text in the ANSI code page as the host reads it.
//
// Arguments are separated by runs of blanks (any character from 1 to 32); a
// stretch in double quotes belongs to one argument, blanks included, and the
// quotes are dropped. Argument 0 is the program. The count stops at the
// first argument that comes out empty; an argument beyond it is empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winlayer {

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

// The arguments after the program, and argument `i` (0: the program), of
// this process's command line.
int ParamCount();
std::wstring ParamStr(int i);
// Arguments `first` to the last, in the ANSI code page.
std::vector<std::string> AnsiArguments(int first);

// Text in the ANSI code page; a character it lacks becomes its nearest one,
// else "?".
std::string Ansi(std::wstring_view text);

// The full path of this program's executable, of any length.
std::wstring OwnPath();
// A variable of this process's environment, of any length; empty when unset.
std::wstring EnvironmentValue(const wchar_t* name);
// The system's temporary folder, ending in a backslash; empty when it has none.
std::wstring TempFolder();

}  // namespace winlayer

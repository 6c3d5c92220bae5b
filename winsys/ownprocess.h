// What Windows tells a program about itself, for the launcher and the editor
// alike: its command line split into arguments, the path of its executable,
// its environment, and text in the ANSI code page as the host reads it.
//
// Arguments are separated by runs of blanks (any character from 1 to 32); a
// stretch in double quotes belongs to one argument, blanks included, and the
// quotes are dropped, so "" is an empty argument. Argument 0 is the program.
// The editor counts its arguments up to the first empty one; an argument
// beyond it is empty. The launcher reads every one as an option, an empty one
// too, but one at the end of the command line means nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winsys {

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

// The arguments after the program, and argument `i` (0: the program), of
// this process's command line, up to the first empty one.
int ParamCount();
std::wstring ParamStr(int i);
// Arguments `first` to ParamCount(), in the ANSI code page.
std::vector<std::string> AnsiArguments(int first);
// Every argument after the program, in the ANSI code page, up to the last
// that is not empty: the launcher's options.
std::vector<std::string> AnsiOptions();

// Text in the ANSI code page; a character it lacks becomes its nearest one,
// else "?".
std::string Ansi(std::wstring_view text);

// The full path of this program's executable, of any length.
std::wstring OwnPath();
// A variable of this process's environment, of any length; empty when unset.
std::wstring EnvironmentValue(const wchar_t* name);
// The system's temporary folder, ending in a backslash; empty when it has none.
std::wstring TempFolder();

}  // namespace winsys

// The program's command line, split into arguments.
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

#ifdef _WIN32
// The arguments after the program, and argument `i` (0: the program), of
// this process's command line.
int ParamCount();
std::wstring ParamStr(int i);
#endif

}  // namespace winlayer

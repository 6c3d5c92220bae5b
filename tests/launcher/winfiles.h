// Small Win32 helpers of the Windows tests: the launcher's test driver, its
// stand-in editor and its benchmark, and the editor's test driver. Text
// between UTF-16 and 8-bit code pages, a whole file's bytes, and the start
// of a program.
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace winfiles {

inline std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int chars = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, result.data(), chars);
  return result;
}

inline std::string Narrow(std::wstring_view text, UINT page = CP_UTF8) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(page, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(page, 0, text.data(), size, result.data(), bytes, nullptr, nullptr);
  return result;
}

// The file's bytes; empty when it cannot be opened. Opened with full sharing,
// so a file another process holds open can still be read.
inline std::optional<std::string> ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Makes the file with these bytes; false when it cannot be written whole.
inline bool WriteBytes(const std::wstring& path, std::string_view bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                       put == bytes.size();
  CloseHandle(file);
  return written;
}

// Copies a file over any file of that name: 0, or the error code.
inline DWORD CopyFileOver(const std::wstring& from, const std::wstring& to) {
  return CopyFileW(from.c_str(), to.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
}

// Starts a program as CreateProcessW does, its command line the program's
// path in quotes and then `arguments`, in `directory` (the current one when
// null); `info` gets its process, its main thread's handle already closed.
// Now and then Wine fails to start a process at all, before any of its code
// runs: that is not the program's doing, so the start is tried again a few
// times, and each failure is said on standard output. False, with the last
// error set, when every try failed.
inline bool StartProcess(const std::wstring& program, const std::wstring& arguments, BOOL inherit_handles,
                         const wchar_t* directory, STARTUPINFOW& startup, PROCESS_INFORMATION& info) {
  constexpr int kAttempts = 3;
  const std::wstring command = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  for (int attempt = 1;; ++attempt) {
    std::wstring line = command;  // CreateProcessW may write into it
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, inherit_handles, 0, nullptr, directory,
                       &startup, &info)) {
      CloseHandle(info.hThread);
      info.hThread = nullptr;
      return true;
    }
    const DWORD error = GetLastError();
    std::printf("[ %s did not start (error %lu)%s ]\n", Narrow(program).c_str(), error,
                attempt < kAttempts ? "; starting it again" : "");
    std::fflush(stdout);
    if (attempt == kAttempts) {
      SetLastError(error);
      return false;
    }
    Sleep(200);
  }
}

}  // namespace winfiles

// A stand-in for the editor, for the launcher's end-to-end tests only: the
// tests copy it into an exchange folder as the editor and choose its part
// through the environment, which the launcher passes on.
//
//   BREVANT_STANDIN_ROLE    accept      write the output file, close it, delete the input file
//                           cancel      delete the input file (the refusal looks the same)
//                           crash       end at once, leaving the input file
//                           half        write the output file, then end, leaving the input file
//                           hold        signal "started", wait for "release", then cancel
//                           hold-accept the same, but accept
//                           locked      accept, but keep the output file open without sharing
//                                       for 1.5 s after deleting the input file
//   BREVANT_STANDIN_DELAY   milliseconds to work before ending (slow accept)
//   BREVANT_STANDIN_OUTPUT  a file whose bytes are written as the output (else the input's bytes)
//   BREVANT_STANDIN_LOG     a file that receives the arguments and the working directory (UTF-8,
//                           one per line); LOG.input receives the input file as read; LOG.start
//                           and LOG.end the performance counter at its start and right after the
//                           input file was deleted; LOG.pid its process id
//
// Names of the two named events of "hold": BrevantStandinStarted, BrevantStandinRelease.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "winfiles.h"

namespace {

std::wstring Env(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD size = GetEnvironmentVariableW(name, value, 1024);
  return size > 0 && size < 1024 ? std::wstring(value, size) : std::wstring();
}

// Writes and closes the file, unless `keep` asks for the open handle back.
HANDLE WriteBytes(const std::wstring& path, const std::string& bytes, bool keep = false) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const std::size_t left = bytes.size() - done;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(left > 1 << 20 ? 1 << 20 : left), &put, nullptr))
      break;
    done += put;
  }
  if (keep) return file;
  CloseHandle(file);
  return nullptr;
}

// The raw command line after the program's name.
std::wstring Parameters() {
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  for (; *line != L'\0'; ++line) {
    if (*line == L'"') quoted = !quoted;
    if (!quoted && (*line == L' ' || *line == L'\t')) break;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

void Stamp(const std::wstring& path) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  WriteBytes(path, std::to_string(now.QuadPart));
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::wstring log = Env(L"BREVANT_STANDIN_LOG");
  if (!log.empty()) {
    Stamp(log + L".start");
    WriteBytes(log + L".pid", std::to_string(GetCurrentProcessId()));
  }
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) return 2;
  const std::wstring input = argv[1];
  const std::wstring output = argv[2];
  const std::wstring role = Env(L"BREVANT_STANDIN_ROLE");

  const std::string clip = winfiles::ReadBytes(input).value_or("");
  if (!log.empty()) {
    wchar_t cwd[MAX_PATH * 4];
    GetCurrentDirectoryW(MAX_PATH * 4, cwd);
    WriteBytes(log, winfiles::Narrow(Parameters()) + "\n" + winfiles::Narrow(cwd) + "\n");
    WriteBytes(log + L".input", clip);
  }
  const std::wstring delay = Env(L"BREVANT_STANDIN_DELAY");
  if (!delay.empty()) Sleep(static_cast<DWORD>(std::wcstoul(delay.c_str(), nullptr, 10)));

  const std::wstring given = Env(L"BREVANT_STANDIN_OUTPUT");
  const std::string result = given.empty() ? clip : winfiles::ReadBytes(given).value_or("");
  HANDLE held = nullptr;
  if (role == L"crash") {
    TerminateProcess(GetCurrentProcess(), 3);
  } else if (role == L"half") {
    WriteBytes(output, result);
    TerminateProcess(GetCurrentProcess(), 3);
  } else if (role == L"hold" || role == L"hold-accept") {
    HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"BrevantStandinStarted");
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, L"BrevantStandinRelease");
    if (started != nullptr) SetEvent(started);
    if (release != nullptr) WaitForSingleObject(release, 20000);
    if (role == L"hold-accept") WriteBytes(output, result);
  } else if (role == L"accept") {
    WriteBytes(output, result);
  } else if (role == L"locked") {
    CloseHandle(WriteBytes(output, result, true));
    held = CreateFileW(output.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  DeleteFileW(input.c_str());
  if (!log.empty()) Stamp(log + L".end");
  if (held != nullptr) {
    Sleep(1500);
    CloseHandle(held);
  }
  return 0;
}

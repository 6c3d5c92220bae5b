// A stand-in for a virus scanner, an indexer or a backup tool, for the tests
// only: it opens a named file with the share modes given and keeps it open
// for a while, as such programs do with files that have just been written.
//
//   file_holder PATH SHARE MS [options]
//
//   SHARE   the share modes granted to others: any of r (read), w (write),
//           d (delete), or - for none
//   MS      how long to hold the file, from the moment it is open
//   --wait      until the file can be opened: keep trying every millisecond
//               for up to 20 s (a scanner that opens a file once its writer
//               has closed it)
//   --create    create the file when it is missing (opened for reading only)
//   --lock      also lock the whole file against other processes' reads and
//               writes (error 33 for them)
//   --ready=EV  set the named event EV once the file is held
//
// Exit code: 0 when the file was held for the whole time, 2 on a wrong
// command line, 3 when the file could not be opened (the system error on
// standard error).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>

int wmain() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 4) {
    std::fputs("usage: file_holder PATH SHARE MS [--wait] [--create] [--lock] [--ready=EVENT]\n", stderr);
    return 2;
  }
  const std::wstring path = argv[1];
  const std::wstring_view share_letters = argv[2];
  const DWORD hold_ms = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  bool wait = false, create = false, lock = false;
  std::wstring ready;
  for (int i = 4; i < argc; ++i) {
    const std::wstring_view option = argv[i];
    if (option == L"--wait") {
      wait = true;
    } else if (option == L"--create") {
      create = true;
    } else if (option == L"--lock") {
      lock = true;
    } else if (option.starts_with(L"--ready=")) {
      ready = option.substr(8);
    } else {
      std::fputs("file_holder: unknown option\n", stderr);
      return 2;
    }
  }
  DWORD share = 0;
  for (const wchar_t letter : share_letters) {
    if (letter == L'r') share |= FILE_SHARE_READ;
    if (letter == L'w') share |= FILE_SHARE_WRITE;
    if (letter == L'd') share |= FILE_SHARE_DELETE;
  }

  const DWORD start = GetTickCount();
  HANDLE file = INVALID_HANDLE_VALUE;
  for (;;) {
    file = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE || !wait || GetTickCount() - start > 20000) break;
    Sleep(1);
  }
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "file_holder: cannot open the file (system error %lu)\n", GetLastError());
    return 3;
  }
  OVERLAPPED whole{};
  if (lock && !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    std::fprintf(stderr, "file_holder: cannot lock the file (system error %lu)\n", GetLastError());
    return 3;
  }
  if (!ready.empty()) {
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready.c_str());
    if (event != nullptr) {
      SetEvent(event);
      CloseHandle(event);
    }
  }
  Sleep(hold_ms);
  if (lock) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(file);
  LocalFree(argv);
  return 0;
}

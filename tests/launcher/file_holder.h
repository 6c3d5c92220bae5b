// Starts the tests' file_holder (file_holder.cpp), a stand-in for a virus
// scanner, on a file, and tells when it holds it. Shared by the launcher's
// and the editor's end-to-end tests.
#pragma once

#include <windows.h>

#include <string>

#include "winfiles.h"

namespace holdertest {

class FileHolder {
 public:
  // `share`: letters r, w, d or "-"; `options`: further options of file_holder.
  FileHolder(const std::wstring& program, const std::wstring& file, const wchar_t* share, DWORD hold_ms,
             const std::wstring& options = L"") {
    static int serial = 0;
    const std::wstring event_name =
        L"BrevantFileHolder-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    ready_ = CreateEventW(nullptr, TRUE, FALSE, event_name.c_str());
    const std::wstring arguments = L"\"" + file + L"\" " + share + L" " + std::to_wstring(hold_ms) + L" --ready=" +
                                   event_name + (options.empty() ? L"" : L" " + options);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (winfiles::StartProcess(program, arguments, FALSE, nullptr, startup, info)) process_ = info.hProcess;
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  ~FileHolder() {
    if (process_ != nullptr) {
      if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
      CloseHandle(process_);
    }
    if (ready_ != nullptr) CloseHandle(ready_);
  }

  // True once it holds the file; false when it did not within `timeout_ms`.
  bool WaitHolding(DWORD timeout_ms = 20000) const {
    if (process_ == nullptr) return false;
    const HANDLE both[] = {ready_, process_};
    return WaitForMultipleObjects(2, both, FALSE, timeout_ms) == WAIT_OBJECT_0;
  }
  // Waits for its end: 0 when it held the file for the whole time.
  DWORD Finish(DWORD timeout_ms = 30000) const {
    DWORD code = 99;
    if (process_ != nullptr && WaitForSingleObject(process_, timeout_ms) == WAIT_OBJECT_0) {
      GetExitCodeProcess(process_, &code);
    }
    return code;
  }

 private:
  HANDLE ready_ = nullptr;
  HANDLE process_ = nullptr;
};

}  // namespace holdertest

// File handles on Win32. Paths are wide, so a folder whose name lies outside
// the ANSI code page works; the bytes in the files are never converted.
//
// Another process that holds a file for a moment (see kHoldWaitMs) is waited
// out: every open, read, write and delete that meets its hold is tried again
// every kHoldStepMs until it succeeds, fails otherwise, or kHoldWaitMs have
// passed since its first try.
#include <windows.h>

#include "textfile.h"

namespace brevant {
namespace {

constexpr DWORD kHoldStepMs = 20;

[[noreturn]] void Raise(DWORD error) { throw IoError(static_cast<int>(error)); }

// The time left for one operation to wait out a hold.
class HoldWait {
 public:
  // Sleeps one step and returns true while time is left.
  bool Again() {
    const ULONGLONG waited = GetTickCount64() - start_;
    if (waited >= kHoldWaitMs) return false;
    const ULONGLONG left = kHoldWaitMs - waited;
    Sleep(static_cast<DWORD>(left < kHoldStepMs ? left : kHoldStepMs));
    return true;
  }

 private:
  ULONGLONG start_ = GetTickCount64();
};

// The name is still listed in its folder, but the file can no longer be
// opened, not even for its attributes: it has been deleted while another
// process holds it open, and goes when that handle closes.
bool DeletionPending(const NativePath& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_ACCESS_DENIED) {
    return false;
  }
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// The failure may be another process's passing hold on the file.
bool HeldByAnother(DWORD error, const NativePath& path) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         (error == ERROR_ACCESS_DENIED && DeletionPending(path));
}

bool Gone(const NativePath& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

winsys::Handle Open(const NativePath& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  HoldWait wait;
  for (;;) {
    winsys::Handle handle(CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
    if (handle) return handle;
    const DWORD error = GetLastError();
    if (!HeldByAnother(error, path) || !wait.Again()) Raise(error);
  }
}

}  // namespace

int RemoveFile(const NativePath& path) {
  HoldWait wait;
  for (;;) {
    DWORD error = ERROR_ACCESS_DENIED;  // deleted, but pending while another handle is open
    if (DeleteFileW(path.c_str())) {
      if (Gone(path)) return 0;
    } else {
      error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
      if (!HeldByAnother(error, path)) return static_cast<int>(error);
    }
    if (!wait.Again()) return static_cast<int>(error);
  }
}

FileHandle FileHandle::OpenForReading(const NativePath& path) {
  return FileHandle(Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN),
                    true);
}

FileHandle FileHandle::CreateForWriting(const NativePath& path) {
  return FileHandle(Open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL), true);
}

FileHandle FileHandle::StandardInput() { return FileHandle(winsys::Handle(GetStdHandle(STD_INPUT_HANDLE)), false); }
FileHandle FileHandle::StandardOutput() { return FileHandle(winsys::Handle(GetStdHandle(STD_OUTPUT_HANDLE)), false); }
FileHandle FileHandle::StandardError() { return FileHandle(winsys::Handle(GetStdHandle(STD_ERROR_HANDLE)), false); }

// A range that another process has locked is waited for as a hold.
std::size_t FileHandle::Read(char* data, std::size_t size) {
  if (!is_open()) throw IoError(kFileNotOpen);
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  HoldWait wait;
  while (!ReadFile(handle_.get(), data, want, &got, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;
    if (error != ERROR_LOCK_VIOLATION || !wait.Again()) Raise(error);
  }
  return got;
}

void FileHandle::Write(const char* data, std::size_t size) {
  if (!is_open()) throw IoError(kFileNotOpen);
  while (size > 0) {
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD put = 0;
    HoldWait wait;
    while (!WriteFile(handle_.get(), data, want, &put, nullptr)) {
      const DWORD error = GetLastError();
      if (error != ERROR_LOCK_VIOLATION || !wait.Again()) Raise(error);
    }
    if (put == 0) throw IoError(kDiskFull);
    data += put;
    size -= put;
  }
}

}  // namespace brevant

// File handles on Win32. Paths are wide, so a folder whose name lies outside
// the ANSI code page works; the bytes in the files are never converted.
#include <windows.h>

#include "textfile.h"

namespace brevant {
namespace {

[[noreturn]] void Raise() { throw IoError(static_cast<int>(GetLastError())); }

HANDLE Checked(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) Raise();
  return handle;
}

}  // namespace

FileHandle FileHandle::OpenForReading(const NativePath& path) {
  return FileHandle(Checked(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
                    true);
}

FileHandle FileHandle::CreateForWriting(const NativePath& path) {
  return FileHandle(Checked(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr)),
                    true);
}

FileHandle FileHandle::StandardInput() { return FileHandle(GetStdHandle(STD_INPUT_HANDLE), false); }
FileHandle FileHandle::StandardOutput() { return FileHandle(GetStdHandle(STD_OUTPUT_HANDLE), false); }
FileHandle FileHandle::StandardError() { return FileHandle(GetStdHandle(STD_ERROR_HANDLE), false); }

FileHandle::FileHandle(FileHandle&& other) noexcept : handle_(other.handle_), owned_(other.owned_) {
  other.handle_ = nullptr;
  other.owned_ = false;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = other.handle_;
    owned_ = other.owned_;
    other.handle_ = nullptr;
    other.owned_ = false;
  }
  return *this;
}

FileHandle::~FileHandle() { Release(); }

void FileHandle::Release() noexcept {
  if (owned_ && is_open()) CloseHandle(handle_);
  handle_ = nullptr;
  owned_ = false;
}

bool FileHandle::is_open() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

std::size_t FileHandle::Read(char* data, std::size_t size) {
  if (!is_open()) throw IoError(kFileNotOpen);
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(handle_, data, want, &got, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    Raise();
  }
  return got;
}

void FileHandle::Write(const char* data, std::size_t size) {
  if (!is_open()) throw IoError(kFileNotOpen);
  while (size > 0) {
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!WriteFile(handle_, data, want, &put, nullptr)) Raise();
    if (put == 0) throw IoError(kDiskFull);
    data += put;
    size -= put;
  }
}

void FileHandle::Close() {
  HANDLE handle = handle_;
  const bool owned = owned_;
  handle_ = nullptr;
  owned_ = false;
  if (owned && handle != nullptr && handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) Raise();
}

}  // namespace brevant

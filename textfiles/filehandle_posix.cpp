// File handles on POSIX systems. Error numbers are reported with the codes
// the Windows build reports for the same failures.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "textfile.h"

namespace brevant {
namespace {

int CodeOf(int error) {
  switch (error) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EBADF: return 6;
    case EPIPE: return 109;
    case ENOSPC: return 112;
    default: return 1117;  // a device error
  }
}

[[noreturn]] void Raise() { throw IoError(CodeOf(errno)); }

}  // namespace

FileHandle FileHandle::OpenForReading(const NativePath& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Raise();
  return FileHandle(fd, true);
}

FileHandle FileHandle::CreateForWriting(const NativePath& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Raise();
  return FileHandle(fd, true);
}

// Nothing holds a file against deletion here.
int RemoveFile(const NativePath& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return CodeOf(errno);
}

FileHandle FileHandle::StandardInput() { return FileHandle(0, false); }
FileHandle FileHandle::StandardOutput() { return FileHandle(1, false); }
FileHandle FileHandle::StandardError() { return FileHandle(2, false); }

FileHandle::FileHandle(FileHandle&& other) noexcept : handle_(other.handle_), owned_(other.owned_) {
  other.handle_ = -1;
  other.owned_ = false;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = other.handle_;
    owned_ = other.owned_;
    other.handle_ = -1;
    other.owned_ = false;
  }
  return *this;
}

FileHandle::~FileHandle() { Release(); }

void FileHandle::Release() noexcept {
  if (owned_ && handle_ >= 0) ::close(handle_);
  handle_ = -1;
  owned_ = false;
}

bool FileHandle::is_open() const { return handle_ >= 0; }

std::size_t FileHandle::Read(char* data, std::size_t size) {
  if (handle_ < 0) throw IoError(kFileNotOpen);
  for (;;) {
    const ssize_t got = ::read(handle_, data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Raise();
  }
}

void FileHandle::Write(const char* data, std::size_t size) {
  if (handle_ < 0) throw IoError(kFileNotOpen);
  while (size > 0) {
    const ssize_t put = ::write(handle_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      Raise();
    }
    if (put == 0) throw IoError(kDiskFull);
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

void FileHandle::Close() {
  const int fd = handle_;
  const bool owned = owned_;
  handle_ = -1;
  owned_ = false;
  if (owned && fd >= 0 && ::close(fd) != 0) Raise();
}

}  // namespace brevant

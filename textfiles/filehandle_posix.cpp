// File handles on POSIX systems. Error numbers are reported with the codes
// the Windows build reports for the same failures.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "textfile.h"

namespace brevant {
namespace {

// Maps errno to the numeric codes IoError carries. Several errno values share one code, and any
// unlisted one becomes 1117.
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

// Reads errno when it throws, so it must come right after the failing call, before anything else
// can change errno.
[[noreturn]] void Raise() { throw IoError(CodeOf(errno)); }

}  // namespace

FileHandle FileHandle::OpenForReading(const NativePath& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Raise();
  return FileHandle(OwnedHandle(fd), true);
}

FileHandle FileHandle::CreateForWriting(const NativePath& path) {
  // O_TRUNC empties an existing file. A new file gets mode 0666, less the process umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Raise();
  return FileHandle(OwnedHandle(fd), true);
}

// Nothing holds a file against deletion here.
int RemoveFile(const NativePath& path) {
  // A file that is already gone counts as removed.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return CodeOf(errno);
}

FileHandle FileHandle::StandardInput() { return FileHandle(OwnedHandle(0), false); }
FileHandle FileHandle::StandardOutput() { return FileHandle(OwnedHandle(1), false); }
FileHandle FileHandle::StandardError() { return FileHandle(OwnedHandle(2), false); }

void OwnedHandle::reset() noexcept {
  // reset drops close's result, while Close reports it.
  if (const int fd = release(); fd >= 0) ::close(fd);
}

int OwnedHandle::Close() noexcept {
  const int fd = release();
  // A handle already released gives 0 without calling close.
  return fd < 0 || ::close(fd) == 0 ? 0 : CodeOf(errno);
}

std::size_t FileHandle::Read(char* data, std::size_t size) {
  if (!is_open()) throw IoError(kFileNotOpen);
  for (;;) {
    // A read cut short by a signal is retried. A result of 0 means end of file and is returned as
    // it is.
    const ssize_t got = ::read(handle_.get(), data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Raise();
  }
}

void FileHandle::Write(const char* data, std::size_t size) {
  if (!is_open()) throw IoError(kFileNotOpen);
  while (size > 0) {
    const ssize_t put = ::write(handle_.get(), data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      Raise();
    }
    // A write that takes no bytes would otherwise loop forever.
    if (put == 0) throw IoError(kDiskFull);
    // After a short write the loop advances past what was written and tries the rest.
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

}  // namespace brevant

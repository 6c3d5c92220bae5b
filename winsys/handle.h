// The one owner of a Windows HANDLE: a file, the lock file, a process, a
// job. It closes what it holds when it is destroyed or reset; moved, it
// hands its handle on. This header does without <windows.h>, so
// that the portable file handle can hold one: a HANDLE is a pointer.
#pragma once

#include <cstdint>
#include <utility>

namespace winsys {

class Handle {
 public:
  using Native = void*;  // HANDLE

  Handle() = default;
  explicit Handle(Native handle) noexcept : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  Handle& operator=(Handle&&) = delete;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }

  Native get() const { return handle_; }
  // It holds a handle: neither null nor INVALID_HANDLE_VALUE, which
  // CreateFileW and GetStdHandle give for none. (So it never holds the
  // pseudo-handle GetCurrentProcess gives, which needs no closing anyway.)
  bool valid() const { return handle_ != nullptr && reinterpret_cast<std::intptr_t>(handle_) != kInvalid; }
  explicit operator bool() const { return valid(); }

  // Lets the handle go without closing it.
  Native release() noexcept { return std::exchange(handle_, nullptr); }
  // Closes the handle held, if any.
  void reset() noexcept { Close(); }
  // Closes the handle held, if any: 0, or the system's error code when
  // closing it fails. It holds none afterwards either way.
  int Close() noexcept;

 private:
  // INVALID_HANDLE_VALUE, as the number it is.
  static constexpr std::intptr_t kInvalid = -1;
  // CloseHandle; false when it fails.
  static bool CloseNative(Native handle) noexcept;

  Native handle_ = nullptr;
};

}  // namespace winsys

#include "handle.h"

#include <windows.h>

namespace winsys {

bool Handle::CloseNative(Native handle) noexcept { return CloseHandle(handle) != 0; }

int Handle::Close() noexcept {
  const Native handle = release();
  if (handle == nullptr || handle == Invalid() || CloseNative(handle)) return 0;
  return static_cast<int>(GetLastError());
}

}  // namespace winsys

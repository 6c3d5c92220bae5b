/*
 * Closes a held handle with CloseHandle and reports the system's error code when that fails.
 */
#include "handle.h"

#include <windows.h>

namespace winsys {

bool Handle::CloseNative(Native handle) noexcept { return CloseHandle(handle) != 0; }

int Handle::Close() noexcept {
  if (!valid()) {
    // This also clears INVALID_HANDLE_VALUE, so the object holds null afterwards.
    release();
    return 0;
  }
  return CloseNative(release()) ? 0 : static_cast<int>(GetLastError());
}

}  // namespace winsys

// Where a window opens: centred on one monitor. A pure function of the
// monitors' rectangles and the foreground window's rectangle, so that every
// layout of monitors can be tried without them.
#pragma once

#include <optional>
#include <span>

namespace winlayer {

// A rectangle in screen coordinates; right and bottom lie just outside it.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct Monitor {
  ScreenRect area;  // the whole monitor
  bool primary = false;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The top-left corner of a window `width` x `height` centred on the monitor
// that holds the foreground window (the one it covers most), or else on the
// primary monitor (the first one when none is marked primary). On a monitor
// smaller than the window the corner stays on that monitor. With no monitor
// at all the corner is 0, 0.
ScreenPoint CentredPlacement(int width, int height, std::span<const Monitor> monitors,
                             std::optional<ScreenRect> foreground);

}  // namespace winlayer

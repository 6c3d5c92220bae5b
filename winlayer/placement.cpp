/*
 * Finds the top-left corner for a window centred on one monitor. That monitor is the one the
 * foreground rectangle overlaps most, else the primary monitor, else the first one listed.
 */
#include "placement.h"

#include <algorithm>
#include <cstdint>

namespace winlayer {
namespace {

std::int64_t Overlap(const ScreenRect& a, const ScreenRect& b) {
  const std::int64_t width = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
  const std::int64_t height = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
  // The widths are computed in 64 bits so that the product of two large ones cannot overflow.
  // Rectangles that only touch or are disjoint give 0.
  return width > 0 && height > 0 ? width * height : 0;
}

// The start of a length centred in [low, high); never before low.
int Centred(int low, int high, int length) { return std::max(low, low + (high - low - length) / 2); }

}  // namespace

ScreenPoint CentredPlacement(int width, int height, std::span<const Monitor> monitors,
                             std::optional<ScreenRect> foreground) {
  if (monitors.empty()) return {};
  const Monitor* chosen = nullptr;
  if (foreground) {
    std::int64_t most = 0;
    for (const Monitor& monitor : monitors) {
      const std::int64_t covered = Overlap(monitor.area, *foreground);
      // The strict comparison keeps the first monitor on a tie. A foreground that overlaps no
      // monitor chooses none here.
      if (covered > most) {
        most = covered;
        chosen = &monitor;
      }
    }
  }
  if (chosen == nullptr) {
    const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
    chosen = primary != monitors.end() ? &*primary : &monitors.front();
  }
  const ScreenRect& area = chosen->area;
  // A window 800 wide on the area 0 to 1920 starts at 560. On a monitor 1280 wide the window
  // starts at left.
  return {Centred(area.left, area.right, width), Centred(area.top, area.bottom, height)};
}

}  // namespace winlayer

// Tells where the editor's window is, for the screenshot test:
//   window_probe wait     waits for the window, then prints
//                         "window X Y W H", "client X Y W H" (screen pixels),
//                         "dpi N", "btnface RRGGBB", "windowcolour RRGGBB",
//                         "textheight AT96 HERE" (the window font's text
//                         height at 96 pixels per inch and at the screen's)
//   window_probe close    closes the window from its title bar
// Exit code 0, or 1 when no window came within 30 seconds.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "MainFormDescription.h"
#include "forms.h"

namespace {

HWND WaitForEditor() {
  for (int i = 0; i < 1500; ++i) {
    HWND hwnd = FindWindowW(L"TMain", nullptr);
    if (hwnd != nullptr && IsWindowVisible(hwnd)) {
      Sleep(500);  // painted
      return hwnd;
    }
    Sleep(20);
  }
  return nullptr;
}

void PrintColour(const char* name, int index) {
  const COLORREF c = GetSysColor(index);
  std::printf("%s %02X%02X%02X\n", name, GetRValue(c), GetGValue(c), GetBValue(c));
}

// The text height of the window's font at `dpi` pixels per inch.
int TextHeight(int dpi) {
  const winlayer::FormDescription& form = kMainDescription;
  HFONT font = winlayer::MakeFont(form.font_name, MulDiv(form.font_height, dpi, form.pixels_per_inch));
  const int height = winlayer::TextHeight(font);
  DeleteObject(font);
  return height;
}

}  // namespace

int main(int argc, char** argv) {
  HWND hwnd = WaitForEditor();
  if (hwnd == nullptr) return 1;
  if (argc > 1 && std::strcmp(argv[1], "close") == 0) {
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    for (int i = 0; i < 1500 && IsWindow(hwnd); ++i) Sleep(20);
    return IsWindow(hwnd) ? 1 : 0;
  }
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  std::printf("window %ld %ld %ld %ld\n", window.left, window.top, window.right - window.left,
              window.bottom - window.top);
  std::printf("client %ld %ld %ld %ld\n", client.left, client.top, client.right - client.left,
              client.bottom - client.top);
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  std::printf("dpi %d\n", dpi);
  std::printf("textheight %d %d\n", TextHeight(96), TextHeight(dpi));
  PrintColour("btnface", COLOR_BTNFACE);
  PrintColour("windowcolour", COLOR_WINDOW);
  return 0;
}

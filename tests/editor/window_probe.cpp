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

int TextHeight(int height) {
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return static_cast<int>(metrics.tmHeight);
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
  std::printf("textheight %d %d\n", TextHeight(-11), TextHeight(-MulDiv(11, dpi, 96)));
  PrintColour("btnface", COLOR_BTNFACE);
  PrintColour("windowcolour", COLOR_WINDOW);
  return 0;
}

// The floor for the editor's start: a bare window program, statically
// linked like the editor, that registers a window class, shows one empty
// window of the editor's size centred on the screen and runs its message
// loop until the window is closed. Built with BARE_WINDOW_CONTROLS, the
// window also holds the editor's four controls (a multi-line edit control and
// three push buttons, where the editor has them, in its font), and nothing
// else of the editor: no description, no file, no dialog manager.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"BareWindow";
  RegisterClassExW(&window_class);
  const int width = 406, height = 349;
  HWND hwnd = CreateWindowExW(0, L"BareWindow", L"bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                              (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                              width, height, nullptr, nullptr, instance, nullptr);
#ifdef BARE_WINDOW_CONTROLS
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  const struct {
    const wchar_t* window_class;
    const wchar_t* caption;
    int left, top, width, height;
    DWORD style, ex_style;
  } controls[] = {
      {L"Button", L"Copy Articulation from First Bar", 88, 16, 224, 25, BS_DEFPUSHBUTTON, 0},
      {L"Edit", L"", 16, 56, 369, 209,
       ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE},
      {L"Button", L"&OK", 88, 280, 105, 25, BS_PUSHBUTTON, 0},
      {L"Button", L"Cancel", 208, 280, 105, 25, BS_PUSHBUTTON, 0},
  };
  for (const auto& c : controls) {
    HWND control = CreateWindowExW(c.ex_style, c.window_class, c.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style,
                                   c.left, c.top, c.width, c.height, hwnd, nullptr, instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
#endif
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

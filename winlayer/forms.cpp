#include "forms.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "ioerror.h"
#include "ownprocess.h"

namespace winlayer {

TApplication Application;

namespace {

constexpr int kFirstId = 100;

// The window system passes pointers and handles in its integer parameters.
template <class Pointer>
Pointer FromInteger(LONG_PTR value) {
  return reinterpret_cast<Pointer>(value);  // NOLINT(performance-no-int-to-ptr): the system's own convention
}

[[noreturn]] void RaiseLastError(const char* what) {
  throw std::runtime_error(std::string(what) + " failed (system error " + std::to_string(GetLastError()) + ")");
}

int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

ScreenRect FromRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(handle, &info)) {
    FromInteger<std::vector<Monitor>*>(list)->push_back(
        {FromRect(info.rcMonitor), (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

// Every monitor of the desktop; the primary screen alone when the system
// lists none.
std::vector<Monitor> Monitors() {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) {
    monitors.push_back({{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true});
  }
  return monitors;
}

// The rectangle of the window in front, if one is shown.
std::optional<ScreenRect> ForegroundRect() {
  HWND window = GetForegroundWindow();
  RECT rect{};
  if (window == nullptr || !IsWindowVisible(window) || IsIconic(window) || !GetWindowRect(window, &rect)) {
    return std::nullopt;
  }
  return FromRect(rect);
}

// A key message that Windows repeats while the key is held down (bit 30 of
// its parameter: the key was down already).
bool Repeated(const MSG& msg) { return (msg.lParam & (LPARAM{1} << 30)) != 0; }

// Moves the focus to `control` the way the dialog manager does, which moves
// the heavier frame along: to a focused button, else to the default button.
void FocusThroughDialogManager(HWND form, HWND control) {
  SendMessageW(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// A control that takes typed characters as text (the text area).
bool TakesText(HWND control) { return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) != 0; }

// The text area's own window procedure, and the text area's in front of it:
// the dialog manager selects the whole text of a control that says it keeps
// a selection when Tab brings the focus there, and this one keeps its caret
// where it was instead.
WNDPROC edit_procedure = nullptr;

LRESULT CALLBACK TextAreaProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT result = CallWindowProcW(edit_procedure, hwnd, message, wparam, lparam);
  return message == WM_GETDLGCODE ? result & ~LRESULT{DLGC_HASSETSEL} : result;
}

// The entry of `list` published under `name`.
template <class Entry>
auto Published(const std::vector<Entry>& list, const char* name) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& entry) { return entry.first == name; });
  if (found == list.end()) throw std::runtime_error(std::string("Window description: nothing is named ") + name);
  return found->second;
}

}  // namespace

// The text height on a screen that gives none is that of 8 points at 96
// pixels per inch.
int TextHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight > 0 ? static_cast<int>(metrics.tmHeight) : 13;
}

HFONT MakeFont(const wchar_t* name, int height) {
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name);
  if (font == nullptr) RaiseLastError("CreateFont");
  return font;
}

std::wstring ProgramTitle(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/:");
  std::wstring name(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  return name;
}

// ---------------------------------------------------------------------------
// Controls

void TControl::SetFocus() { FocusThroughDialogManager(GetParent(handle_), handle_); }

void TButton::SetDefault(bool value) {
  HWND form = GetParent(handle_);
  const int id = GetDlgCtrlID(handle_);
  if (value) {
    SendMessageW(form, DM_SETDEFID, id, 0);
  } else if (LOWORD(SendMessageW(form, DM_GETDEFID, 0, 0)) == id) {
    SendMessageW(form, DM_SETDEFID, 0, 0);
  }
}

void TButton::SetCaption(const std::wstring& caption) { SetWindowTextW(handle_, caption.c_str()); }

void TButton::Click() { Application.Dispatch(OnClick); }

std::string TMemo::Text() const {
  const int length = GetWindowTextLengthW(handle_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(handle_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return EncodeClipText(text, encoding_);
}

// The edit control drops a text it has no room for; never let that pass.
void TMemo::CheckShown(std::size_t length) const {
  if (static_cast<std::size_t>(GetWindowTextLengthW(handle_)) != length) {
    throw std::runtime_error("The text is too large for the text area");
  }
}

void TMemo::SetText(std::string_view bytes) {
  DecodedText decoded = DecodeClipText(bytes);
  SendMessageW(handle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(decoded.text.c_str()));
  SendMessageW(handle_, EM_EMPTYUNDOBUFFER, 0, 0);
  encoding_ = decoded.encoding;
  CheckShown(decoded.text.size());
}

void TMemo::ReplaceText(std::string_view bytes) {
  DecodedText decoded = DecodeClipText(bytes);
  if (decoded.encoding != encoding_) {
    // Undo would bring back text of the other reading: not undoable.
    SetText(bytes);
    return;
  }
  SendMessageW(handle_, EM_SETSEL, 0, -1);
  SendMessageW(handle_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(decoded.text.c_str()));
  SendMessageW(handle_, EM_SETSEL, 0, 0);
  SendMessageW(handle_, EM_SCROLLCARET, 0, 0);
  CheckShown(decoded.text.size());
}

// ---------------------------------------------------------------------------
// Forms

TForm::~TForm() {
  if (handle_ != nullptr) {
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

void TForm::Close() {
  if (handle_ != nullptr) DestroyWindow(handle_);
}

void TForm::CreateHandle() {
  const FormDescription& form = description_;
  TPublisher publisher;
  Publish(publisher);
  if (form.on_create != nullptr) OnCreate = Published(publisher.handlers_, form.on_create);
  if (form.on_close != nullptr) OnClose = Published(publisher.handlers_, form.on_close);

  // Sizes hold at the description's screen setting; elsewhere the font is
  // scaled by the screen's pixels per inch, and every size by the text height
  // that results over the text height at the description's setting.
  const int dpi = ScreenDpi();
  font_ = MakeFont(form.font_name, MulDiv(form.font_height, dpi, form.pixels_per_inch));
  const int text_height = TextHeight(font_);
  int design_text_height = text_height;
  if (dpi != form.pixels_per_inch) {
    HFONT design = MakeFont(form.font_name, form.font_height);
    design_text_height = TextHeight(design);
    DeleteObject(design);
  }
  auto scale = [&](int value) { return MulDiv(value, text_height, design_text_height); };

  // A window of the dialog manager's own kind: its window procedure leaves
  // everything it does not take itself to DefDlgProc.
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.cbWndExtra = DLGWINDOWEXTRA;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, L"MAINICON");
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = FromInteger<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = form.class_name;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) RaiseLastError("RegisterClass");

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
  RECT frame{0, 0, scale(form.client_width), scale(form.client_height)};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  if (CreateWindowExW(ex_style, form.class_name, Application.Title().c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                      this) == nullptr) {
    RaiseLastError("CreateWindow");
  }

  // The controls are made in the description's order, the tab order, which
  // the dialog manager's Tab follows.
  int id = kFirstId;
  for (const ControlDescription& control : form.controls) {
    TControl& object = *Published(publisher.controls_, control.name);
    HWND hwnd = CreateWindowExW(control.ex_style, control.window_class, control.caption,
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | control.style, scale(control.left),
                                scale(control.top), scale(control.width), scale(control.height), handle_,
                                FromInteger<HMENU>(id), instance, nullptr);
    if (hwnd == nullptr) RaiseLastError("CreateWindow");
    object.handle_ = hwnd;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (auto* button = dynamic_cast<TButton*>(&object)) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(button));
      if (control.on_click != nullptr) button->OnClick = Published(publisher.handlers_, control.on_click);
      if (SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) SendMessageW(handle_, DM_SETDEFID, id, 0);
    } else {
      SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);  // the text area takes text of any length
      edit_procedure = FromInteger<WNDPROC>(
          SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextAreaProc)));
    }
    ++id;
  }
  for (const auto& [name, control] : publisher.controls_) {
    if (control->handle_ == nullptr) throw std::runtime_error("Window description: it lacks " + std::string(name));
  }
}

void TForm::Show(std::optional<ScreenRect> foreground) {
  RECT window{};
  GetWindowRect(handle_, &window);
  // Centred on the monitor of the window that was in front when the program
  // started (the host's), never across two monitors.
  const ScreenPoint at = CentredPlacement(window.right - window.left, window.bottom - window.top, Monitors(),
                                          foreground);
  SetWindowPos(handle_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(handle_, SW_SHOWNORMAL);
  SetForegroundWindow(handle_);
  // The focus goes to the first control in tab order.
  FocusThroughDialogManager(handle_, GetNextDlgTabItem(handle_, nullptr, FALSE));
  UpdateWindow(handle_);
}

// The window's own rules, in front of the dialog manager. Escape closes
// nothing, wherever the focus is (the dialog manager would press Cancel, the
// text area would close the window). One key press presses one button at
// most: the repeats of a key held down press none (whether or not the system
// marks them as repeats), so holding Enter a little long never runs the
// transformation and then accepts unseen. In the text area Enter is text: the
// text area breaks the line, and a held Enter breaks it again and again.
bool TForm::Filtered(const MSG& msg) {
  if (handle_ == nullptr || (msg.hwnd != handle_ && !IsChild(handle_, msg.hwnd))) return false;
  switch (msg.message) {
    case WM_KEYDOWN:
      if (msg.wParam == VK_ESCAPE) return true;
      if (msg.wParam != VK_RETURN || TakesText(msg.hwnd)) return false;
      if (Repeated(msg) || pressing_key_ == VK_RETURN) return true;
      pressing_key_ = VK_RETURN;
      return false;
    case WM_KEYUP:
      if (msg.wParam == pressing_key_) pressing_key_ = 0;
      return false;
    case WM_CHAR:  // on a button, a held underlined letter
      return Repeated(msg) && !TakesText(msg.hwnd);
    case WM_SYSCHAR:  // a held Alt and underlined letter
      return Repeated(msg);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press on a control takes the focus there through the dialog
      // manager, as Tab does, so that the heavier frame follows it.
      if (msg.hwnd != handle_ && msg.hwnd != GetFocus()) FocusThroughDialogManager(handle_, msg.hwnd);
      return false;
    default:
      return false;
  }
}

LRESULT CALLBACK TForm::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm*>(FromInteger<CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->handle_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = FromInteger<TForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (form != nullptr) {
    switch (message) {
      case WM_COMMAND:
        form->Command(wparam, lparam);
        return 0;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        if (wparam) form->CloseCommand(true);
        return 0;
      case WM_CLOSE:
        form->CloseCommand(false);
        return 0;
      case WM_ACTIVATE:
        // A key let go while another window was in front is let go here too.
        form->pressing_key_ = 0;
        break;
      case WM_DESTROY:
        PostQuitMessage(0);  // the program's one form
        break;
      case WM_NCDESTROY:
        return form->NcDestroy(wparam, lparam);
      default:
        break;
    }
  }
  return DefDlgProcW(hwnd, message, wparam, lparam);
}

// A button pressed, by a click, Space, Enter or its underlined letter. It
// has the focus by now (an underlined letter gives it), and the frame too.
void TForm::Command(WPARAM wparam, LPARAM lparam) {
  HWND control = FromInteger<HWND>(lparam);
  if (HIWORD(wparam) == BN_CLICKED && control != nullptr && IsChild(handle_, control)) {
    if (GetFocus() == control) FocusThroughDialogManager(handle_, control);
    if (auto* button = FromInteger<TButton*>(GetWindowLongPtrW(control, GWLP_USERDATA))) button->Click();
  }
}

void TForm::CloseCommand(bool ending_session) {
  if (OnClose) {
    Application.Dispatch(OnClose);
  } else if (!ending_session) {
    Close();
  }
}

LRESULT TForm::NcDestroy(WPARAM wparam, LPARAM lparam) {
  const LRESULT result = DefDlgProcW(handle_, WM_NCDESTROY, wparam, lparam);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  handle_ = nullptr;
  return result;
}

// ---------------------------------------------------------------------------
// The application

void TApplication::Initialize() {
  foreground_ = ForegroundRect();
  title_ = ProgramTitle(winsys::OwnPath());
}

void TApplication::Realize(TForm& form) {
  form_ = &form;
  form.CreateHandle();
  Dispatch(form.OnCreate);
}

void TApplication::Run() {
  if (terminated_ || form_ == nullptr || form_->handle_ == nullptr) return;
  form_->Show(foreground_);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (form_->Filtered(msg)) continue;
    if (form_->handle_ != nullptr && IsDialogMessageW(form_->handle_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TApplication::MessageDialog(const std::wstring& text, const std::wstring& caption, UINT flags) {
  HWND owner = nullptr;
  if (form_ != nullptr && form_->handle_ != nullptr && IsWindowVisible(form_->handle_)) owner = form_->handle_;
  MessageBoxW(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND);
}

void TApplication::ShowException(const std::exception& error) {
  const bool out_of_memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
  const std::string message = out_of_memory ? std::string(brevant::kOutOfMemory) : brevant::AsSentence(error.what());
  MessageDialog(DecodeClipText(message).text, title_, MB_OK | MB_ICONERROR);
}

void TApplication::Dispatch(const Event& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
}

}  // namespace winlayer

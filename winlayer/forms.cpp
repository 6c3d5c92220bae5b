#include "forms.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>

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

// The text height (ascent plus descent) of `font` on the screen.
int TextHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight > 0 ? static_cast<int>(metrics.tmHeight) : 13;
}

HFONT MakeFont(const std::wstring& name, int height) {
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name.c_str());
  if (font == nullptr) RaiseLastError("CreateFont");
  return font;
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

[[noreturn]] void Unknown(const std::string& object, const std::string& key) {
  throw DescriptionError(0, object + " has no property " + key);
}

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A key message that Windows repeats while the key is held down (bit 30 of
// its parameter: the key was down already).
bool Repeated(const MSG& msg) { return (msg.lParam & (LPARAM{1} << 30)) != 0; }

}  // namespace

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
  if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), wide);
  return out;
}

std::wstring ErrorSentence(std::string_view message) {
  std::wstring text = Widen(message);
  if (!text.empty() && text.back() > L'.') text += L'.';
  return text;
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

void TControl::SetFocus() {
  if (handle_ != nullptr) ::SetFocus(handle_);
}

bool TControl::Focused() const { return handle_ != nullptr && GetFocus() == handle_; }

void TButton::SetDefault(bool value) {
  default_ = value;
  if (form_ != nullptr) form_->UpdateDefaultLook();
}

void TButton::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  if (handle_ != nullptr) SetWindowTextW(handle_, caption_.c_str());
}

void TButton::Click() { Application.Dispatch(OnClick, this); }

std::wstring TMemo::WindowText() const {
  const int length = GetWindowTextLengthW(handle_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(handle_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::string TMemo::Text() const { return EncodeClipText(WindowText(), encoding_); }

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

TForm::TForm(std::wstring class_name) : class_name_(std::move(class_name)) {}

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

void TForm::Realize(const ObjectDescription& description) {
  const std::string class_name(class_name_.begin(), class_name_.end());
  if (description.class_name != class_name) {
    throw DescriptionError(0, "the description is of " + description.class_name + ", not " + class_name);
  }
  TPublisher publisher;
  Publish(publisher);
  auto handler = [&](const std::string& key, const std::string& name) {
    const auto found = publisher.handlers_.find(name);
    if (found == publisher.handlers_.end()) throw DescriptionError(0, key + " names no handler " + name);
    return found->second;
  };

  const HINSTANCE instance = Application.Instance();
  std::wstring font_name = L"MS Sans Serif";
  int font_height = -11;
  int design_dpi = 96;
  UINT background = COLOR_BTNFACE;
  bool have_caption = false;
  for (const auto& [key, value] : description.properties) {
    if (key == "Caption") {
      caption_ = Widen(value);
      have_caption = true;
    } else if (key == "ClientWidth") {
      client_width_ = IntegerValue(key, value);
    } else if (key == "ClientHeight") {
      client_height_ = IntegerValue(key, value);
    } else if (key == "Font.Name") {
      font_name = Widen(value);
    } else if (key == "Font.Height") {
      font_height = IntegerValue(key, value);
    } else if (key == "PixelsPerInch") {
      design_dpi = IntegerValue(key, value);
    } else if (key == "Color") {
      if (value == "clBtnFace") {
        background = COLOR_BTNFACE;
      } else if (value == "clWindow") {
        background = COLOR_WINDOW;
      } else {
        throw DescriptionError(0, "unknown colour " + value);
      }
    } else if (key == "BorderStyle" || key == "Position") {
      if (value != (key == "BorderStyle" ? "bsDialog" : "poScreenCenter")) {
        std::string message = key;
        message.append(" ").append(value).append(" is not supported");
        throw DescriptionError(0, message);
      }
    } else if (key == "OnCreate") {
      OnCreate = handler(key, value);
    } else if (key == "OnClose") {
      OnClose = handler(key, value);
    } else {
      Unknown(description.name, key);
    }
  }
  if (!have_caption) caption_ = Application.Title();
  if (client_width_ <= 0 || client_height_ <= 0) throw DescriptionError(0, "the form needs its client size");

  // Sizes hold at the description's screen setting; elsewhere the font is
  // scaled by the screen's pixels per inch, and every size by the text height
  // that results over the text height at the description's setting.
  const int dpi = ScreenDpi();
  {
    HFONT design = MakeFont(font_name, font_height);
    design_text_height_ = TextHeight(design);
    DeleteObject(design);
  }
  font_ = MakeFont(font_name, MulDiv(font_height, dpi, design_dpi));
  text_height_ = dpi == design_dpi ? design_text_height_ : TextHeight(font_);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, L"MAINICON");
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = FromInteger<HBRUSH>(static_cast<LONG_PTR>(background) + 1);
  window_class.lpszClassName = class_name_.c_str();
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) RaiseLastError("RegisterClass");

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
  RECT frame{0, 0, Scale(client_width_), Scale(client_height_)};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  if (CreateWindowExW(ex_style, class_name_.c_str(), caption_.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                      this) == nullptr) {
    RaiseLastError("CreateWindow");
  }

  // Controls are made in tab order, which is also the order Tab follows.
  std::vector<const ObjectDescription*> children;
  std::transform(description.children.begin(), description.children.end(), std::back_inserter(children),
                 [](const ObjectDescription& child) { return &child; });
  auto tab_order = [](const ObjectDescription* child) {
    const std::string* value = child->Find("TabOrder");
    return value == nullptr ? 0 : IntegerValue("TabOrder", *value);
  };
  std::stable_sort(children.begin(), children.end(),
                   [&](const ObjectDescription* a, const ObjectDescription* b) { return tab_order(a) < tab_order(b); });
  int id = kFirstId;
  for (const ObjectDescription* child : children) CreateControl(*child, publisher, id++);
  for (const auto& [name, control] : publisher.controls_) {
    if (control->handle_ == nullptr) throw DescriptionError(0, "the description lacks control " + name);
  }
  UpdateDefaultLook();
}

void TForm::CreateControl(const ObjectDescription& description, TPublisher& publisher, int id) {
  const auto found = publisher.controls_.find(description.name);
  if (found == publisher.controls_.end()) throw DescriptionError(0, "no control is named " + description.name);
  TControl& control = *found->second;
  if (description.class_name != control.ClassName()) {
    throw DescriptionError(0, description.name + " is a " + control.ClassName() + ", not a " + description.class_name);
  }
  auto* button = dynamic_cast<TButton*>(&control);
  auto* memo = dynamic_cast<TMemo*>(&control);

  int left = 0, top = 0, width = 0, height = 0;
  std::wstring caption;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  DWORD ex_style = 0;
  bool word_wrap = true;
  std::string scroll_bars = "ssNone";
  for (const auto& [key, value] : description.properties) {
    if (key == "Left") {
      left = IntegerValue(key, value);
    } else if (key == "Top") {
      top = IntegerValue(key, value);
    } else if (key == "Width") {
      width = IntegerValue(key, value);
    } else if (key == "Height") {
      height = IntegerValue(key, value);
    } else if (key == "TabOrder") {
      control.tab_order_ = IntegerValue(key, value);
    } else if (button != nullptr && key == "Caption") {
      caption = Widen(value);
    } else if (button != nullptr && key == "Default") {
      button->default_ = BooleanValue(key, value);
    } else if (button != nullptr && key == "OnClick") {
      const auto handler = publisher.handlers_.find(value);
      if (handler == publisher.handlers_.end()) throw DescriptionError(0, "OnClick names no handler " + value);
      button->OnClick = handler->second;
    } else if (memo != nullptr && key == "ScrollBars") {
      if (value != "ssNone" && value != "ssVertical" && value != "ssHorizontal" && value != "ssBoth") {
        throw DescriptionError(0, "unknown ScrollBars " + value);
      }
      scroll_bars = value;
    } else if (memo != nullptr && key == "WordWrap") {
      word_wrap = BooleanValue(key, value);
    } else if (memo != nullptr && key == "WantReturns") {
      memo->want_returns_ = BooleanValue(key, value);
    } else {
      Unknown(description.name, key);
    }
  }

  const wchar_t* window_class = L"Button";
  if (memo != nullptr) {
    window_class = L"Edit";
    ex_style = WS_EX_CLIENTEDGE;
    style |= ES_MULTILINE | ES_AUTOVSCROLL;
    if (!word_wrap) style |= ES_AUTOHSCROLL;
    if (memo->want_returns_) style |= ES_WANTRETURN;
    if (scroll_bars == "ssVertical" || scroll_bars == "ssBoth") style |= WS_VSCROLL;
    if (scroll_bars == "ssHorizontal" || scroll_bars == "ssBoth") style |= WS_HSCROLL;
  } else {
    style |= BS_PUSHBUTTON;
    button->caption_ = caption;
    button->form_ = this;
    buttons_.push_back(button);
  }
  control.name_ = description.name;
  control.form_ = this;
  control.handle_ = CreateWindowExW(ex_style, window_class, caption.c_str(), style, Scale(left), Scale(top),
                                    Scale(width), Scale(height), handle_,
                                    FromInteger<HMENU>(id), Application.Instance(), nullptr);
  if (control.handle_ == nullptr) RaiseLastError("CreateWindow");
  SendMessageW(control.handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // The text area takes text of any length.
  if (memo != nullptr) SendMessageW(control.handle_, EM_SETLIMITTEXT, 0, 0);
  tab_order_.push_back(&control);
  ids_.emplace_back(id, &control);
}

void TForm::Show() {
  RECT window{};
  GetWindowRect(handle_, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // Centred on the monitor of the window that was in front when the program
  // started (the host's), never across two monitors.
  const std::vector<Monitor> monitors = Monitors();
  const ScreenPoint at = CentredPlacement(width, height, monitors, Application.foreground_);
  SetWindowPos(handle_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(handle_, SW_SHOWNORMAL);
  SetForegroundWindow(handle_);
  if (!tab_order_.empty()) tab_order_.front()->SetFocus();
  UpdateDefaultLook();
  UpdateWindow(handle_);
}

namespace {

// The control of `list` whose window is `hwnd`, or null.
template <class Control>
Control* WithHandle(const std::vector<Control*>& list, HWND hwnd) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Control* c) { return c->Handle() == hwnd; });
  return found == list.end() ? nullptr : *found;
}

}  // namespace

TControl* TForm::ControlOf(HWND hwnd) const { return WithHandle(tab_order_, hwnd); }

TButton* TForm::ButtonOf(HWND hwnd) const { return WithHandle(buttons_, hwnd); }

TButton* TForm::DefaultButton() const {
  const auto found = std::find_if(buttons_.begin(), buttons_.end(), [](const TButton* b) { return b->default_; });
  return found == buttons_.end() ? nullptr : *found;
}

TButton* TForm::MnemonicButton(wchar_t c) const {
  const auto upper = [](wchar_t ch) { return std::towupper(static_cast<wint_t>(ch)); };
  for (TButton* button : buttons_) {
    const std::wstring& caption = button->caption_;
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != L'&') continue;
      if (caption[i + 1] == L'&') {
        ++i;
        continue;
      }
      if (upper(caption[i + 1]) == upper(c)) return button;
      break;
    }
  }
  return nullptr;
}

// A focused button is drawn as the default one; while the focus is elsewhere
// the default button is.
void TForm::UpdateDefaultLook() {
  if (handle_ == nullptr) return;
  TButton* focused = ButtonOf(GetFocus());
  for (TButton* button : buttons_) {
    const bool heavy = focused != nullptr ? button == focused : button->default_;
    if (heavy != button->drawn_default_) {
      button->drawn_default_ = heavy;
      SendMessageW(button->handle_, BM_SETSTYLE, heavy ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
  }
}

void TForm::MoveFocus(bool backwards) {
  std::vector<TControl*> stops;
  for (TControl* control : tab_order_) {
    if (IsWindowVisible(control->handle_) && IsWindowEnabled(control->handle_)) stops.push_back(control);
  }
  if (stops.empty()) return;
  const auto at = std::find(stops.begin(), stops.end(), ControlOf(GetFocus()));
  std::size_t next;
  if (at == stops.end()) {
    next = backwards ? stops.size() - 1 : 0;
  } else {
    const auto index = static_cast<std::size_t>(at - stops.begin());
    next = backwards ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
  }
  stops[next]->SetFocus();
}

// The keys of a dialog, taken before the focused control sees them: Tab and
// Shift+Tab move the focus (also out of the text area), Escape does nothing,
// Enter presses the focused button or else the default button (but breaks the
// line in a text area that wants returns), Alt and a button's underlined
// letter presses that button. One key press presses one button at most: the
// repeats of a key held down press none (whether or not the system marks
// them as repeats), so holding Enter a little long never runs the
// transformation and then accepts unseen.
bool TForm::PreTranslate(const MSG& msg) {
  if (handle_ == nullptr || (msg.hwnd != handle_ && !IsChild(handle_, msg.hwnd))) return false;
  HWND focus = GetFocus();
  switch (msg.message) {
    case WM_KEYDOWN:
      if (msg.wParam == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
        MoveFocus(KeyDown(VK_SHIFT));
        return true;
      }
      if (msg.wParam == VK_ESCAPE) return true;
      if (msg.wParam == VK_RETURN) {
        auto* memo = dynamic_cast<TMemo*>(ControlOf(focus));
        if (memo != nullptr && memo->WantReturns()) return false;
        if (Repeated(msg) || pressing_key_ == VK_RETURN) return true;
        pressing_key_ = VK_RETURN;
        if (TButton* button = ButtonOf(focus)) {
          button->Click();
        } else if (TButton* default_button = DefaultButton()) {
          default_button->Click();
        }
        return true;
      }
      return false;
    case WM_KEYUP:
      if (msg.wParam == pressing_key_) pressing_key_ = 0;
      return false;
    case WM_CHAR:
      // Escape and Tab reach no control as characters either.
      if (msg.wParam == 0x1B || msg.wParam == L'\t') return true;
      // On a button, the underlined letter alone presses its button.
      if (ButtonOf(focus) != nullptr) {
        if (TButton* button = MnemonicButton(static_cast<wchar_t>(msg.wParam))) {
          if (!Repeated(msg)) button->Click();
          return true;
        }
      }
      return false;
    case WM_SYSCHAR:
      if (TButton* button = MnemonicButton(static_cast<wchar_t>(msg.wParam))) {
        if (!Repeated(msg)) button->Click();
        return true;
      }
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
  if (form == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return form->OnMessage(message, wparam, lparam);
}

LRESULT TForm::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) {
        if (TButton* button = ButtonOf(FromInteger<HWND>(lparam))) button->Click();
        return 0;
      }
      break;
    case WM_CLOSE:
      if (OnClose) {
        Application.Dispatch(OnClose, this);
      } else {
        Close();
      }
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam && OnClose) Application.Dispatch(OnClose, this);
      return 0;
    case WM_ACTIVATE:
      // A key let go while another window was in front is let go here too.
      pressing_key_ = 0;
      // The focus comes back to the control that had it.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle_, focus)) last_focus_ = focus;
      } else if (last_focus_ != nullptr && IsWindow(last_focus_)) {
        ::SetFocus(last_focus_);
        return 0;
      }
      break;
    case WM_DESTROY:
      if (Application.MainForm() == this) PostQuitMessage(0);
      break;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(handle_, message, wparam, lparam);
      SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
      handle_ = nullptr;
      for (TControl* control : tab_order_) control->handle_ = nullptr;
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wparam, lparam);
}

// ---------------------------------------------------------------------------
// The application

void TApplication::Initialize() {
  instance_ = GetModuleHandleW(nullptr);
  foreground_ = ForegroundRect();
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  title_ = ProgramTitle(path);
}

void TApplication::Realize(TForm& form) {
  if (main_form_ == nullptr) main_form_ = &form;
  HRSRC found = FindResourceW(instance_, form.class_name_.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) throw DescriptionError(0, "the program carries no window description");
  HGLOBAL loaded = LoadResource(instance_, found);
  const auto* data = static_cast<const char*>(LockResource(loaded));
  if (data == nullptr) RaiseLastError("LoadResource");
  form.Realize(ParseDescription(std::string_view(data, SizeofResource(instance_, found))));
  Dispatch(form.OnCreate, &form);
}

void TApplication::Run() {
  if (terminated_ || main_form_ == nullptr || main_form_->handle_ == nullptr) return;
  main_form_->Show();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (main_form_->PreTranslate(msg)) {
      main_form_->UpdateDefaultLook();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    main_form_->UpdateDefaultLook();
  }
}

int TApplication::MessageDialog(const std::wstring& text, const std::wstring& caption, UINT flags) {
  HWND owner = nullptr;
  if (main_form_ != nullptr && main_form_->handle_ != nullptr && IsWindowVisible(main_form_->handle_)) {
    owner = main_form_->handle_;
  }
  return MessageBoxW(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND);
}

void TApplication::ShowException(const std::exception& error) {
  const bool out_of_memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
  MessageDialog(ErrorSentence(out_of_memory ? "Out of memory" : error.what()), title_, MB_OK | MB_ICONERROR);
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  try {
    handler(sender);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
}

}  // namespace winlayer

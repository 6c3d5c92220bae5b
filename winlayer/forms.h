// A small window layer on raw Win32: the application object, a form made
// from its window description, multi-line text areas, push buttons and the
// modal message box. Only what the editor needs.
//
// A window description is data compiled into the program (FormDescription):
// where each control goes, how it looks, and which handler each event runs,
// by name. A form class makes its controls and handlers known by those names
// (Publish). Windows' dialog manager does the dialog work: Tab and Shift+Tab,
// a button's underlined letter, Enter for the focused or the default button,
// the default button's heavier frame, the focus coming back with the window.
// Handlers run one at a time on the window's thread; an error a handler
// raises is shown in an error box captioned with the program title, and the
// program carries on.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memotext.h"
#include "placement.h"

namespace winlayer {

// One control: its window class ("Edit" or "Button"), its place in pixels
// at the form's pixels per inch, its caption, its own style bits (scroll
// bars, BS_DEFPUSHBUTTON for the default button, ...) and the name of its
// click handler (none: nullptr). Every control is a visible tab stop in the
// form's font.
struct ControlDescription {
  const char* name;
  const wchar_t* window_class;
  int left, top, width, height;
  const wchar_t* caption;
  DWORD style;
  DWORD ex_style;
  const char* on_click;
};

// A form: a fixed dialog frame with a close box, centred on a monitor,
// button face behind the controls, the program title as its caption. The
// font's height is in pixels at `pixels_per_inch`, as a LOGFONT's (negative:
// the character height).
struct FormDescription {
  const wchar_t* class_name;
  int client_width, client_height;
  const wchar_t* font_name;
  int font_height;
  int pixels_per_inch;
  const char* on_create;
  const char* on_close;  // the title-bar close and the end of the session
  std::span<const ControlDescription> controls;  // in tab order
};

// A handler, bound to an event by its name in the window description.
using Event = std::function<void()>;

class TControl {
 public:
  TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  HWND Handle() const { return handle_; }
  void SetFocus();

 protected:
  friend class TForm;
  HWND handle_ = nullptr;
};

class TButton : public TControl {
 public:
  // The default button is pressed by Enter while no button has the focus,
  // and then drawn with a heavier frame.
  void SetDefault(bool value);
  void SetCaption(const std::wstring& caption);
  // Presses the button: its OnClick runs.
  void Click();

  Event OnClick;
};

// A multi-line text area whose text is clip text: bytes in, bytes out (see
// memotext.h for how the bytes are shown). It sets no length limit.
class TMemo : public TControl {
 public:
  std::string Text() const;
  // Sets the whole text in one step; nothing to undo afterwards.
  void SetText(std::string_view bytes);
  // Replaces the whole text in one step that Ctrl+Z undoes (when the new
  // text is shown in the same reading as the old one; else as SetText).
  void ReplaceText(std::string_view bytes);

 private:
  void CheckShown(std::size_t length) const;
  TextEncoding encoding_ = TextEncoding::kUtf8;
};

// What a form class makes known by name to its window description.
class TPublisher {
 public:
  void Control(const char* name, TControl& control) { controls_.emplace_back(name, &control); }
  template <class Form>
  void Handler(const char* name, Form* form, void (Form::*method)()) {
    handlers_.emplace_back(name, [form, method] { (form->*method)(); });
  }

 private:
  friend class TForm;
  std::vector<std::pair<std::string_view, TControl*>> controls_;
  std::vector<std::pair<std::string_view, Event>> handlers_;
};

class TForm {
 public:
  explicit TForm(const FormDescription& description) : description_(description) {}
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  virtual ~TForm();

  HWND Handle() const { return handle_; }
  // Makes the window, hidden, with its controls from the description, and
  // binds the handlers it names; a name nothing was published under is an
  // error.
  void CreateHandle();
  // Closes the window at once, which ends the program.
  void Close();

  Event OnCreate;
  // The title-bar close (close box, Alt+F4, the window menu) and the end of
  // the session run OnClose when it is bound; else the window just closes.
  Event OnClose;

 protected:
  virtual void Publish(TPublisher& publisher) = 0;

 private:
  friend class TApplication;
  void Show(std::optional<ScreenRect> foreground);
  bool Filtered(const MSG& msg);
  // The window procedure, and a handler for each message it takes.
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Command(WPARAM wparam, LPARAM lparam);
  void CloseCommand(bool ending_session);
  LRESULT NcDestroy(WPARAM wparam, LPARAM lparam);

  const FormDescription& description_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  // The key whose press pressed a button, until it is let go: its repeats
  // press nothing.
  WPARAM pressing_key_ = 0;
};

class TApplication {
 public:
  // The program title: the executable's name without folder and extension,
  // every character after the first in lower case.
  void Initialize();
  const std::wstring& Title() const { return title_; }

  // Makes the program's one form and its window and runs its OnCreate.
  template <class Form>
  void CreateForm(std::unique_ptr<Form>& form) {
    try {
      form = std::make_unique<Form>();
      Realize(*form);
    } catch (const std::exception& error) {
      ShowException(error);
      Terminate();
    }
  }

  // Shows the form and processes events until it is closed. Returns at once
  // when the program has been terminated.
  void Run();
  void Terminate() { terminated_ = true; }

  // A modal message box, owned by the form while it is shown.
  void MessageDialog(const std::wstring& text, const std::wstring& caption, UINT flags);
  // The error box: the error's message as a sentence (brevant::AsSentence),
  // the error icon, one button OK, the program title.
  void ShowException(const std::exception& error);
  // Runs a handler; an error it raises is shown, not passed on.
  void Dispatch(const Event& handler);

 private:
  void Realize(TForm& form);

  std::wstring title_;
  // The window in front when the program started: the form opens on its
  // monitor.
  std::optional<ScreenRect> foreground_;
  TForm* form_ = nullptr;
  bool terminated_ = false;
};

extern TApplication Application;

// The program title for an executable's path.
std::wstring ProgramTitle(std::wstring_view path);

// A font by name and height (a LOGFONT's: negative, the character height in
// pixels), and its text height (ascent plus descent) on the screen.
HFONT MakeFont(const wchar_t* name, int height);
int TextHeight(HFONT font);

}  // namespace winlayer

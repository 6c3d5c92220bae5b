// A small window layer on raw Win32: the application object, forms made from
// their window description, multi-line text areas, push buttons and the
// modal message box. Only what the editor needs.
//
// A form class publishes its controls and handlers by name (Publish); its
// window description, a resource named after the class (RCDATA "TMAIN" for
// TMain), says where each control goes, how it looks and which published
// handler each event calls. Handlers run one at a time on the window's thread;
// an error a handler raises is shown in an error box captioned with the
// program title, and the program carries on.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formdesc.h"
#include "memotext.h"
#include "placement.h"

namespace winlayer {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TForm;

class TControl : public TObject {
 public:
  HWND Handle() const { return handle_; }
  const std::string& Name() const { return name_; }
  virtual const char* ClassName() const = 0;
  void SetFocus();
  bool Focused() const;

 protected:
  friend class TForm;
  HWND handle_ = nullptr;
  TForm* form_ = nullptr;
  std::string name_;
  int tab_order_ = 0;
};

class TButton : public TControl {
 public:
  const char* ClassName() const override { return "TButton"; }
  // The default button is pressed by Enter while no button has the focus,
  // and is drawn with a heavier frame while no other button has the focus.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  std::wstring Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  // Presses the button: its OnClick runs.
  void Click();

  TNotifyEvent OnClick;

 private:
  friend class TForm;
  std::wstring caption_;
  bool default_ = false;
  bool drawn_default_ = false;
};

// A multi-line text area whose text is clip text: bytes in, bytes out (see
// memotext.h for how the bytes are shown). It sets no length limit.
class TMemo : public TControl {
 public:
  const char* ClassName() const override { return "TMemo"; }
  std::string Text() const;
  // Sets the whole text in one step; nothing to undo afterwards.
  void SetText(std::string_view bytes);
  // Replaces the whole text in one step that Ctrl+Z undoes (when the new
  // text is shown in the same reading as the old one; else as SetText).
  void ReplaceText(std::string_view bytes);
  TextEncoding Encoding() const { return encoding_; }
  bool WantReturns() const { return want_returns_; }

 private:
  friend class TForm;
  std::wstring WindowText() const;
  void CheckShown(std::size_t length) const;
  TextEncoding encoding_ = TextEncoding::kUtf8;
  bool want_returns_ = true;
};

// What a form class makes known by name to its window description.
class TPublisher {
 public:
  void Control(const std::string& name, TControl& control) { controls_[name] = &control; }
  template <class Form>
  void Handler(const std::string& name, Form* form, void (Form::*method)(TObject*)) {
    handlers_[name] = [form, method](TObject* sender) { (form->*method)(sender); };
  }

 private:
  friend class TForm;
  std::map<std::string, TControl*> controls_;
  std::map<std::string, TNotifyEvent> handlers_;
};

class TForm : public TObject {
 public:
  // `class_name` names the window class and the description's resource.
  explicit TForm(std::wstring class_name);
  ~TForm() override;

  HWND Handle() const { return handle_; }
  // Closes the window at once. Closing the main form ends the program.
  void Close();

  TNotifyEvent OnCreate;
  // The title-bar close (close box, Alt+F4, the window menu) and the end of
  // the session run OnClose when it is bound; else the window just closes.
  TNotifyEvent OnClose;

 protected:
  virtual void Publish(TPublisher& publisher) = 0;

 private:
  friend class TApplication;
  friend class TButton;
  void Realize(const ObjectDescription& description);
  void CreateControl(const ObjectDescription& description, TPublisher& publisher, int id);
  void Show();
  bool PreTranslate(const MSG& msg);
  void UpdateDefaultLook();
  TControl* ControlOf(HWND hwnd) const;
  TButton* ButtonOf(HWND hwnd) const;
  TButton* DefaultButton() const;
  TButton* MnemonicButton(wchar_t c) const;
  void MoveFocus(bool backwards);
  int Scale(int value) const { return MulDiv(value, text_height_, design_text_height_); }
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);

  std::wstring class_name_;
  std::wstring caption_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  HWND last_focus_ = nullptr;
  // The key whose press pressed a button, until it is let go: its repeats
  // press nothing.
  WPARAM pressing_key_ = 0;
  int text_height_ = 13;
  int design_text_height_ = 13;
  int client_width_ = 0;
  int client_height_ = 0;
  std::vector<TControl*> tab_order_;   // controls with a tab stop, in tab order
  std::vector<TButton*> buttons_;
  std::vector<std::pair<int, TControl*>> ids_;
};

class TApplication {
 public:
  // The program title: the executable's name without folder and extension,
  // every character after the first in lower case.
  void Initialize();
  const std::wstring& Title() const { return title_; }

  // Makes the form, builds it from its window description and runs its
  // OnCreate; the first form made is the main form.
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

  // Shows the main form and processes events until it is closed. Returns at
  // once when the program has been terminated.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // A modal message box, owned by the main form while it is shown.
  int MessageDialog(const std::wstring& text, const std::wstring& caption, UINT flags);
  // The error box: the error's message (a full stop added when it ends in a
  // character above "."), the error icon, one button OK, the program title.
  void ShowException(const std::exception& error);
  // Runs a handler; an error it raises is shown, not passed on.
  void Dispatch(const TNotifyEvent& handler, TObject* sender);

  HINSTANCE Instance() const { return instance_; }
  TForm* MainForm() const { return main_form_; }

 private:
  friend class TForm;
  void Realize(TForm& form);

  HINSTANCE instance_ = nullptr;
  std::wstring title_;
  // The window in front when the program started: the main form opens on
  // its monitor.
  std::optional<ScreenRect> foreground_;
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
};

extern TApplication Application;

// UTF-8 to UTF-16 (descriptions and error messages).
std::wstring Widen(std::string_view text);
// The message of an error as the error box shows it.
std::wstring ErrorSentence(std::string_view message);
// The program title for an executable's path.
std::wstring ProgramTitle(std::wstring_view path);

}  // namespace winlayer

// The window description of TMain: the editor's window and its four
// controls, with the names of the handlers their events run. Positions and
// sizes in pixels at 96 pixels per inch (scaled on other screens); controls
// listed in tab order. The window's caption is the program title; it opens
// centred on the monitor of the window in front when the editor starts (the
// host's), else on the primary monitor. CopyButton's caption is the title of
// the tool the editor runs, set when the window is made (FormCreate).
#pragma once

#include "forms.h"

inline constexpr winlayer::ControlDescription kMainControls[] = {
    // name, class, left, top, width, height, caption, settings, extended settings, click handler
    {"CopyButton", L"Button", 88, 16, 224, 25, nullptr, BS_DEFPUSHBUTTON, 0, "CopyButtonClick"},
    {"Memo1", L"Edit", 16, 56, 369, 209, nullptr,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_HSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE,
     nullptr},
    {"OkButton", L"Button", 88, 280, 105, 25, L"&OK", BS_PUSHBUTTON, 0, "OkButtonClick"},
    {"CancelButton", L"Button", 208, 280, 105, 25, L"Cancel", BS_PUSHBUTTON, 0, "CancelButtonClick"},
};

inline constexpr winlayer::FormDescription kMainDescription = {
    .class_name = L"TMain",
    .client_width = 400,
    .client_height = 320,
    .font_name = L"MS Sans Serif",
    .font_height = -11,
    .pixels_per_inch = 96,
    .on_create = "FormCreate",
    .on_close = "CancelButtonClick",
    .controls = kMainControls,
};

// The names the description gives, bound to the controls and handlers of a
// form that has them: TMain, or a stand-in for it.
template <class Form>
void PublishMainForm(winlayer::TPublisher& publisher, Form& form) {
  publisher.Control("Memo1", form.Memo1);
  publisher.Control("OkButton", form.OkButton);
  publisher.Control("CancelButton", form.CancelButton);
  publisher.Control("CopyButton", form.CopyButton);
  publisher.Handler("FormCreate", &form, &Form::FormCreate);
  publisher.Handler("OkButtonClick", &form, &Form::OkButtonClick);
  publisher.Handler("CancelButtonClick", &form, &Form::CancelButtonClick);
  publisher.Handler("CopyButtonClick", &form, &Form::CopyButtonClick);
}

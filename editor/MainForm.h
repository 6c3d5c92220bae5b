// The editor's window: the clip in a text area, the button of the chosen
// tool, OK and Cancel. Where the controls go and which handler each event
// runs is in the window description, MainFormDescription.h. The options
// after its two file names choose the tool (transformation.h); its title is
// the first button's caption, and that button runs it.
#pragma once

#include <memory>

#include "forms.h"
#include "transformation.h"

class TMain : public winlayer::TForm {
 public:
  TMain();

  winlayer::TMemo Memo1;
  winlayer::TButton OkButton;
  winlayer::TButton CancelButton;
  winlayer::TButton CopyButton;

  void FormCreate();
  void OkButtonClick();
  void CancelButtonClick();
  void CopyButtonClick();

 protected:
  void Publish(winlayer::TPublisher& publisher) override;

 private:
  brevant::Transformation transformation_ = brevant::Transformation::kCopyArticulation;
};

extern std::unique_ptr<TMain> Main;

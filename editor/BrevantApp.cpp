// BrevantApp: the editor window of Brevant. Started by the launcher with the
// names of the input and the output exchange file.
#include "MainForm.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  winlayer::Application.Initialize();
  winlayer::Application.CreateForm(Main);
  winlayer::Application.Run();
  Main.reset();
  return 0;
}

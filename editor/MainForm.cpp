#include "MainForm.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "MainFormDescription.h"
#include "ownprocess.h"
#include "textfile.h"
#include "transformation.h"

using brevant::TextLines;
using winlayer::Application;
using winsys::ParamCount;
using winsys::ParamStr;

std::unique_ptr<TMain> Main;

namespace {

constexpr std::string_view kCannotRunByItself =
    "This program cannot run by itself. Please setup Brevant.exe as a user tool in NoteWorthy Composer.";

void ShowError(std::string_view text) {
  Application.MessageDialog(winlayer::DecodeClipText(text).text, L"Error", MB_OK | MB_ICONERROR);
}

// Why a run changed nothing: the program title over it, the information icon.
void ShowInformation(std::string_view text) {
  Application.MessageDialog(winlayer::DecodeClipText(text).text, Application.Title(), MB_OK | MB_ICONINFORMATION);
}

// Argument 1 names the input exchange file, argument 2 the output one.
std::wstring InputFile() { return ParamStr(1); }
std::wstring OutputFile() { return ParamStr(2); }

// The options follow the two file names; any other argument means nothing
// here.
brevant::OptionChoice ChosenTransformation() {
  return brevant::ChooseTransformation(winsys::AnsiArguments(3), brevant::OtherArguments::kIgnored);
}

// The end of a hand-off: the input file goes, which tells the launcher at
// once, then the window closes. A program that holds the file for a moment
// is waited out first. A deletion that still fails after that is not
// reported: once this program has ended, the launcher decides by the output
// file, which is whole and closed or absent by now.
void EndHandOff(TMain& form) {
  brevant::RemoveFile(InputFile());
  form.Close();
}

// Writes every line of `text`, each followed by CR LF. A write that fails
// after the file was made removes it again, so that no half clip is ever
// left where the launcher would relay it.
void WriteLines(const std::wstring& path, std::string_view text) {
  std::exception_ptr failure;
  {
    brevant::LineWriter out(brevant::FileHandle::CreateForWriting(path));
    try {
      TextLines lines(text);
      std::string_view line;
      while (lines.Next(line)) out.WriteLine(line);
      out.Close();
    } catch (...) {
      failure = std::current_exception();
    }
  }  // the file is closed here, written or not
  if (failure) {
    brevant::RemoveFile(path);
    std::rethrow_exception(failure);
  }
}

// The lines of the text area, for a run of the tool, and its result.
class TextSource final : public brevant::LineSource {
 public:
  explicit TextSource(TextLines& lines) : lines_(lines) {}
  bool Next(std::string_view& line) override { return lines_.Next(line); }

 private:
  TextLines& lines_;
};
struct TextResult final : brevant::LineSink {
  explicit TextResult(std::size_t size) { text.reserve(size); }
  void Put(std::string_view line, brevant::LineFate) override { brevant::AppendLine(text, line); }
  std::string text;
};

}  // namespace

TMain::TMain() : TForm(kMainDescription) {}

void TMain::Publish(winlayer::TPublisher& publisher) { PublishMainForm(publisher, *this); }

void TMain::FormCreate() {
  if (ParamCount() < 2) {
    ShowError(kCannotRunByItself);
    Application.Terminate();
    return;
  }
  const brevant::OptionChoice choice = ChosenTransformation();
  if (!choice.ok()) {
    ShowError(choice.error);
    Application.Terminate();
    return;
  }
  transformation_ = choice.transformation;
  CopyButton.SetCaption(winlayer::DecodeClipText(brevant::TitleOf(transformation_)).text);
  // The whole clip goes into the text area in one step. After a failure the
  // text area holds the lines read before it, and the file is closed again.
  std::string text;
  try {
    brevant::LineReader in(brevant::FileHandle::OpenForReading(InputFile()));
    std::string_view line;
    while (in.Next(line)) brevant::AppendLine(text, line);
    in.Close();
  } catch (...) {
    Memo1.SetText(text);
    throw;
  }
  Memo1.SetText(text);
}

void TMain::OkButtonClick() {
  WriteLines(OutputFile(), Memo1.Text());
  EndHandOff(*this);
}

void TMain::CancelButtonClick() { EndHandOff(*this); }

void TMain::CopyButtonClick() {
  const std::string text = Memo1.Text();
  brevant::TextLines lines(text);
  TextSource source(lines);
  TextResult result(text.size() + text.size() / 4);
  const brevant::ToolRun run = brevant::Transform(transformation_, source, result);
  if (!run.walked) {
    ShowError(brevant::kNotEnoughBars);
    EndHandOff(*this);
    return;
  }
  Memo1.ReplaceText(result.text);
  if (const std::optional<std::string> why = run.WhyNothingChanged()) ShowInformation(*why);
  CopyButton.SetDefault(false);
  OkButton.SetDefault(true);
  OkButton.SetFocus();
}

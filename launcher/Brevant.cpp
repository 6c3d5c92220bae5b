// Brevant: the user tool that the host runs.
//
// It hands the clip on standard input to the editor BrevantApp through two
// exchange files in an exchange folder, waits until the editor has finished,
// and relays the accepted text to standard output (exit code 0), or reports
// "Cancelled." (exit code 1). One main sequence, one thread:
//
//   1. the editor must lie in the folder of this executable, else
//      "Cannot execute program <path>";
//   2. the exchange folder, for the whole run, is the folder of this
//      executable, or when that cannot be written (as under Program Files)
//      "%LOCALAPPDATA%\Brevant\", else "%TEMP%\Brevant\": the folders it
//      may fall back on are named;
//   3. in the first that can be written (a fallback folder is made when
//      missing) the run takes a lock, so two launchers never share a folder,
//      and creates "BV_INPUT.$$$", before it deletes anything anywhere;
//   4. a result left from an earlier run is deleted, and must be gone;
//   5. the clip is copied line by line into "BV_INPUT.$$$";
//   6. the editor is started on "BV_INPUT.$$$ BV_OUTPUT.$$$" in that folder,
//      with the option of the chosen transformation after them, in a job
//      that ends it when this launcher ends;
//   7. the files are tested at once and then whenever the editor ends or
//      500 ms have passed: the input file first, then the output file; once
//      the editor has ended with exit code 0, the output file decides;
//   8. the outcome goes to standard output: an accepted "BV_OUTPUT.$$$" line
//      by line, or "Cancelled.".
//
// A file or stream operation that fails ends the run with a report that
// names the step it ended by its number.
//
// Other programs (virus scanners, indexers) may hold an exchange file for a
// moment; every operation on one waits that out for up to 2 s (textfile.h).
//
// The arguments (ownprocess.h) choose the transformation (transformation.h);
// before any of that, an argument that is no option of it (an empty one too,
// unless only empty ones follow it), or two that contradict each other, end
// the run with a one-line explanation and exit code 1, and no file is
// touched. Paths are wide, so folders outside the ANSI code page work; the
// bytes of the clip are never converted. Messages go to standard output, and those
// that explain an exit code 1 other than a cancel go to standard error too,
// which is what the host shows the user then.
#include <windows.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handle.h"
#include "ownprocess.h"
#include "textfile.h"
#include "transformation.h"

namespace {

using brevant::FileHandle;
using brevant::IoError;
using brevant::LineReader;
using brevant::LineWriter;
using winsys::Ansi;
using winsys::Handle;

constexpr wchar_t kFallbackName[] = L"Brevant\\";  // in LOCALAPPDATA or TEMP
constexpr wchar_t kEditorName[] = L"BrevantApp.exe";
constexpr wchar_t kInputName[] = L"BV_INPUT.$$$";
constexpr wchar_t kOutputName[] = L"BV_OUTPUT.$$$";
constexpr wchar_t kLockName[] = L"BV_LOCK.$$$";
constexpr DWORD kPollPeriodMs = 500;

// The editor's command line: the two exchange files, then the option of the
// transformation.
std::wstring EditorParameters(brevant::Transformation transformation) {
  std::wstring parameters = std::wstring(kInputName) + L" " + kOutputName;
  const std::string_view option = brevant::OptionOf(transformation);
  if (!option.empty()) parameters.append(L" ").append(option.begin(), option.end());
  return parameters;
}

// Everything up to and including the last backslash; empty without one.
std::wstring_view FolderOf(std::wstring_view path) {
  const std::size_t slash = path.rfind(L'\\');
  return slash == std::wstring_view::npos ? std::wstring_view() : path.substr(0, slash + 1);
}

std::wstring_view NameOf(std::wstring_view path) { return path.substr(FolderOf(path).size()); }

// An entry of that name exists and is not a folder.
bool Present(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The paths of one hand-off: the editor beside the launcher, the files in the
// exchange folder.
struct Exchange {
  std::wstring folder;
  std::wstring editor;
  std::wstring input;
  std::wstring output;
  std::wstring lock;
};

Exchange ExchangeIn(std::wstring_view folder, const std::wstring& editor) {
  const std::wstring base(folder);
  return {base, editor, base + kInputName, base + kOutputName, base + kLockName};
}

// A full path: a drive letter, a colon and a backslash, or a UNC path.
bool IsAbsolute(std::wstring_view path) {
  if (path.starts_with(L"\\\\")) return true;
  const bool letter = !path.empty() && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  return letter && path.substr(1, 2) == L":\\";
}

std::wstring WithBackslash(std::wstring_view folder) {
  std::wstring path(folder);
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path;
}

// Step 2: where a run exchanges its files when the launcher's own folder
// cannot be written, in the order they are tried: this user's application
// data, then the temporary folder. Each ends in a backslash.
std::vector<std::wstring> FallbackFolders() {
  std::vector<std::wstring> folders;
  const std::wstring local = winsys::EnvironmentValue(L"LOCALAPPDATA");
  if (IsAbsolute(local)) folders.push_back(WithBackslash(local) + kFallbackName);
  const std::wstring temp = winsys::TempFolder();
  if (!temp.empty()) folders.push_back(WithBackslash(temp) + kFallbackName);
  return folders;
}

// The folder is there, made now when it was missing; false when it cannot be
// made or a file bears its name.
bool FolderReady(const std::wstring& folder) {
  const std::wstring path = folder.substr(0, folder.size() - 1);  // without the last backslash
  if (CreateDirectoryW(path.c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// An error that says the folder cannot be written: the run may go elsewhere.
bool CannotBeWritten(const IoError& error) {
  return error.code() == ERROR_ACCESS_DENIED || error.code() == ERROR_WRITE_PROTECT;
}

// Holds the exchange folder for this run: the lock file, opened with no
// sharing and deleted when its handle closes, so the system lets it go even
// when this process is killed: it can never be left stale. None when another
// run holds the folder.
Handle TakeLock(const std::wstring& path) {
  Handle lock(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (lock) return lock;
  const DWORD error = GetLastError();
  if (error == ERROR_SHARING_VIOLATION) return Handle();
  throw IoError(static_cast<int>(error));
}

// The editor's process, in a job that ends it when this launcher ends for
// any reason (the launcher holds the job's only handle, and the system closes
// it when the launcher's process ends, even when it is killed), so no window
// of an old run can ever answer a later one.
class Process {
 public:
  Process(Handle process, Handle job) : process_(std::move(process)), job_(std::move(job)) {}
  // Waits until the process ends, at most `ms`; true when it has ended.
  bool WaitForEnd(DWORD ms) const { return WaitForSingleObject(process_.get(), ms) == WAIT_OBJECT_0; }
  // The exit code of the ended process.
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_.get(), &code);
    return code;
  }

 private:
  Handle process_;
  Handle job_;  // none when the system made no job
};

// Step 3 in one folder: this run holds it, with its lock taken and its input
// exchange file created and still open; without a lock another run holds it.
struct Claim {
  Exchange exchange;
  Handle lock;
  std::optional<FileHandle> input;
};

Claim ClaimFolder(std::wstring_view folder, const std::wstring& editor) {
  Exchange exchange = ExchangeIn(folder, editor);
  Handle lock = TakeLock(exchange.lock);
  if (!lock) return {std::move(exchange), Handle(), std::nullopt};
  FileHandle input = FileHandle::CreateForWriting(exchange.input);
  return {std::move(exchange), std::move(lock), std::move(input)};
}

// Step 3: the launcher's own folder, or when it cannot be written the first
// of the fallback folders of step 2 that can. A folder that is given up keeps
// nothing of this run, its lock included. When none can be written, the own
// folder's error stands; any other error ends the search at once.
Claim ClaimExchange(std::wstring_view own_folder, const std::vector<std::wstring>& fallbacks,
                    const std::wstring& editor) {
  try {
    return ClaimFolder(own_folder, editor);
  } catch (const IoError& own_error) {
    if (!CannotBeWritten(own_error)) throw;
    for (const std::wstring& folder : fallbacks) {
      if (!FolderReady(folder)) continue;
      try {
        return ClaimFolder(folder, editor);
      } catch (const IoError& error) {
        if (!CannotBeWritten(error)) throw;
      }
    }
    throw;  // own_error
  }
}

// Step 4: a result of an earlier run must not pass for this run's result.
// When it cannot be deleted, the input file this run created goes again.
void ClearStaleResult(Claim& claim) {
  const Exchange& exchange = claim.exchange;
  if (!Present(exchange.output)) return;
  const int error = brevant::RemoveFile(exchange.output);
  if (error == 0) return;
  claim.input.reset();
  DeleteFileW(exchange.input.c_str());
  throw IoError(error);
}

// Step 5: the clip, by the text-line rule, into the input exchange file, closed.
void CopyClip(FileHandle input) {
  LineWriter file(std::move(input));
  LineReader in(FileHandle::StandardInput());
  std::string_view line;
  while (in.Next(line)) file.WriteLine(line);
  file.Close();
}

// A job whose processes the system ends when its last handle closes; none
// when the system makes none.
Handle KillOnCloseJob() {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) job.reset();
  return job;
}

// The command line of a program: its path in double quotes (a path holds no
// double quote), then its parameters.
std::wstring CommandLine(const std::wstring& program, const std::wstring& parameters) {
  return L"\"" + program + L"\" " + parameters;
}

// Step 6: the editor, started directly (not through the shell, so no zone
// check of a downloaded program's mark ever asks the user or refuses), in
// its job before it runs its first instruction. It may take the foreground,
// which Windows would otherwise refuse a program started by a console program
// without a window. Empty when it cannot be started.
std::optional<Process> StartEditor(const Exchange& exchange, const std::wstring& parameters) {
  std::wstring command = CommandLine(exchange.editor, parameters);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(exchange.editor.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      exchange.folder.empty() ? nullptr : exchange.folder.c_str(), &startup, &started)) {
    return std::nullopt;
  }
  Handle process(started.hProcess);
  const Handle thread(started.hThread);
  // Without a job (a system that makes none, or that does not nest this
  // launcher's job in the host's) the editor still runs.
  Handle job = KillOnCloseJob();
  if (job && !AssignProcessToJobObject(job.get(), process.get())) job.reset();
  AllowSetForegroundWindow(started.dwProcessId);
  ResumeThread(thread.get());
  return std::optional<Process>(std::in_place, std::move(process), std::move(job));
}

enum class Ending { kAccepted, kCancelled, kAbandoned };

// Step 7: the input exchange file is there while the editor works on it.
// The editor writes and closes the output file before it deletes the input
// file, and deletes the input file before it ends, so when its process has
// ended the files are tested once more. An input file still there then is
// one the editor could not delete (another program held it): an editor that
// ended as it should, with exit code 0, has written its whole result or
// none, so the output file decides, and `input_left` is set. An editor that
// ended otherwise (crashed, killed) left the input orphaned.
Ending WaitForEditor(const Exchange& exchange, const Process& editor, bool& input_left) {
  while (Present(exchange.input)) {
    if (!editor.WaitForEnd(kPollPeriodMs) || !Present(exchange.input)) continue;
    if (editor.ExitCode() != 0) return Ending::kAbandoned;
    input_left = true;
    break;
  }
  return Present(exchange.output) ? Ending::kAccepted : Ending::kCancelled;
}

// Step 8: the accepted text, by the text-line rule; the file stays.
void Relay(const Exchange& exchange, LineWriter& out) {
  LineReader file(FileHandle::OpenForReading(exchange.output));
  std::string_view line;
  while (file.Next(line)) out.WriteLine(line);
  file.Close();
}

// The end of a run that fails, with exit code 1: a line that explains it
// to the user, on standard error, which the host shows then, as well as on
// standard output. Either still tells when the other fails.
int Fail(LineWriter& out, std::string_view line) {
  brevant::WriteErrorLine({line});
  try {
    out.WriteLine(line);
    out.Close();
  } catch (const IoError&) {
  }
  return 1;
}

std::string CannotExecute(const std::wstring& editor) { return "Cannot execute program " + Ansi(editor); }

// The report of a failed file or stream operation, with the number of the
// step it ended (as above) in eight hexadecimal digits:
// "Exception IoError in module Brevant.exe at 00000005.\nFile access denied."
std::string FailureReport(std::string_view module, int step, std::string_view message) {
  char number[9];
  std::snprintf(number, sizeof number, "%08X", static_cast<unsigned>(step));
  std::string report = "Exception IoError in module ";
  report += module;
  report += " at ";
  report += number;
  report += ".\n";
  report += brevant::AsSentence(message);
  return report;
}

int Run() {
  const std::wstring own_path = winsys::OwnPath();
  const std::wstring_view own_folder = FolderOf(own_path);
  const std::wstring editor = std::wstring(own_folder) + kEditorName;
  LineWriter out(FileHandle::StandardOutput());
  int step = 0;  // the step under way, for the failure report; 0: the options, before the first
  try {
    const brevant::OptionChoice choice = brevant::ChooseTransformation(winsys::AnsiOptions());
    if (!choice.ok()) return Fail(out, choice.error);
    step = 1;
    if (!Present(editor)) return Fail(out, CannotExecute(editor));
    step = 2;
    const std::vector<std::wstring> fallbacks = FallbackFolders();
    step = 3;
    Claim claim = ClaimExchange(own_folder, fallbacks, editor);
    const Exchange& exchange = claim.exchange;
    if (!claim.lock) return Fail(out, "Another hand-off is already running in " + Ansi(exchange.folder));
    step = 4;
    ClearStaleResult(claim);
    step = 5;
    CopyClip(std::move(*claim.input));
    step = 6;
    const std::optional<Process> editor_process = StartEditor(exchange, EditorParameters(choice.transformation));
    if (!editor_process) {
      DeleteFileW(exchange.input.c_str());  // no editor will ever take it
      return Fail(out, CannotExecute(exchange.editor));
    }
    step = 7;
    bool input_left = false;
    const Ending ending = WaitForEditor(exchange, *editor_process, input_left);
    step = 8;
    switch (ending) {
      case Ending::kAccepted:
        Relay(exchange, out);
        out.Close();
        // The input file the editor could not delete goes now, so that the
        // folder looks as after any accepted run.
        if (input_left) brevant::RemoveFile(exchange.input);
        return 0;
      case Ending::kCancelled:
        out.WriteLine("Cancelled.");
        out.Close();
        if (input_left) DeleteFileW(exchange.input.c_str());  // the next run replaces it anyway
        return 1;
      case Ending::kAbandoned:
        DeleteFileW(exchange.input.c_str());
        return Fail(out, "The editor ended without OK or Cancel; the clip is unchanged.");
    }
  } catch (const IoError& error) {
    return Fail(out, FailureReport(Ansi(NameOf(own_path)), step, error.what()));
  }
  return 1;
}

}  // namespace

int main() {
  int code = 1;
  try {
    code = Run();
  } catch (const std::bad_alloc&) {
    brevant::WriteErrorLine({brevant::kOutOfMemory});
  }
  return code;
}

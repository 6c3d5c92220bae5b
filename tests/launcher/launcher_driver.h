// Drives the real Brevant.exe as the host does: standard input, output and
// error on pipes, the exit code, and a stand-in editor told through the
// environment what to do. Shared by the launcher's end-to-end tests and the
// test of the launcher in a folder its user cannot write.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <thread>

namespace launchertest {

inline constexpr DWORD kTimeoutMs = 20000;

// The temporary folder as it was when the driver started, whatever a test
// later does to TEMP and TMP.
const std::wstring& TempRoot();

// The file's bytes, or "<missing>".
std::string Contents(const std::wstring& path);
// Writes the file; a failure fails the test.
void WriteBytes(const std::wstring& path, const std::string& bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
// The names in a folder (its path ends in a backslash); empty when it does not exist.
std::set<std::string> EntriesOf(const std::wstring& folder);
// Removes a folder with everything in it.
void RemoveFolder(const std::wstring& folder);
bool FolderExists(const std::wstring& folder);

// A folder, by its path ending in a backslash.
class Folder {
 public:
  explicit Folder(std::wstring path) : path_(std::move(path)) {}
  const std::wstring& path() const { return path_; }
  std::wstring operator/(const wchar_t* name) const { return path_ + name; }
  std::set<std::string> Entries() const { return EntriesOf(path_); }

 private:
  std::wstring path_;
};

// A fresh folder under the temporary folder, removed again with everything in it.
class ScratchFolder : public Folder {
 public:
  explicit ScratchFolder(const std::wstring& name);
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { RemoveFolder(path()); }
};

// A variable of the driver's environment, which the launcher inherits, set
// (or, with nullptr, unset) for one case and restored afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value);
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable();

 private:
  std::wstring name_;
  std::wstring old_;
  bool was_set_ = false;
};

// What the stand-in editor does, passed to it through the environment.
struct Role {
  std::wstring role;
  std::wstring delay_ms = {};
  std::wstring output_file = {};
};

// A log file outside the exchange folder in which the stand-in tells what it saw.
class StandinLog {
 public:
  StandinLog();
  StandinLog(const StandinLog&) = delete;
  StandinLog& operator=(const StandinLog&) = delete;
  ~StandinLog() { Clear(); }
  const std::wstring& path() const { return path_; }
  bool started() const { return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES; }
  std::string parameters() const { return Line(0); }
  // The stand-in's working directory, as a folder path ending in a backslash.
  std::wstring directory() const;
  std::string input() const { return Contents(path_ + L".input"); }
  DWORD process_id() const;

 private:
  void Clear() const;
  std::string Line(int index) const;
  std::wstring path_;
};

void SetRole(const Role& role, const StandinLog& log);

struct Outcome {
  DWORD exit_code = 0;
  std::string out;
  std::string err;
  DWORD ms = 0;
};

// A started launcher with its standard streams on pipes.
class Launcher {
 public:
  Launcher(const Folder& folder, std::string input, const std::wstring& arguments = L"", bool close_output = false);
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;
  ~Launcher();

  // Waits for the end; a launcher that does not end in time is killed.
  Outcome Finish(DWORD timeout_ms = kTimeoutMs);
  void Kill();

 private:
  std::string input_;
  Outcome outcome_;
  HANDLE process_ = nullptr;  // none when it did not start
  DWORD start_error_ = ERROR_SUCCESS;
  bool finished_ = false;
  DWORD start_ = 0;
  std::thread feeder_, out_reader_, err_reader_;
};

Outcome RunLauncher(const Folder& folder, const std::string& input, const std::wstring& arguments = L"");

// The text as one line ending in CR LF.
std::string Line(const std::string& text);
// The failure report of the launcher's step `step` (as its main sequence
// numbers them), as a regular expression.
std::string ReportPattern(int step, const std::string& message);
// The failure report on both streams, exit code 1.
void ExpectReport(const Outcome& outcome, int step, const std::string& message);

// The editor is a windowed program. Wine's desktop process ends a little
// after its last windowed client, and starting it again costs about a second
// per editor start: this registers a test environment whose hidden window
// keeps it up for the whole run. Call it once, before the tests run.
void KeepDesktopUp();

}  // namespace launchertest

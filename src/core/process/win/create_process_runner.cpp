// CreateProcessW-based runner. The child never gets a console window
// (CREATE_NO_WINDOW) and inherits exactly the handles listed for it, so no
// handle of the application (files, sockets of other threads) leaks into it.

#include <windows.h>

#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/win/wide_text.h"
#include "core/process/process_runner.h"
#include "core/process/win/command_line_run.h"
#include "core/process/windows_command_line.h"

namespace ostrel::process {
namespace {

constexpr DWORD kNoWindow = CREATE_NO_WINDOW;  // 0x08000000

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE h = nullptr) {
    if (valid()) ::CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};

std::string last_error_text() { return windows_error_text(::GetLastError()); }

// A pipe whose write end the child inherits; the read end stays ours.
bool make_pipe(Handle& read_end, Handle& write_end) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE r = nullptr, w = nullptr;
  if (!::CreatePipe(&r, &w, &inherit, 0)) return false;
  read_end.reset(r);
  write_end.reset(w);
  return ::SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0) != 0;
}

// An inheritable copy of one of the application's standard handles, or none
// when the application has none (a GUI process usually has none).
void inheritable_std_handle(DWORD which, Handle& copy) {
  HANDLE h = ::GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  HANDLE dup = nullptr;
  if (::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &dup, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    copy.reset(dup);
  }
}

void read_all(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) sink.append(buffer, n);
}

class AttributeList {
 public:
  // Limits inheritance to `handles`; false with the error set on failure.
  bool init(std::vector<HANDLE>& handles) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_ = std::make_unique<char[]>(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return false;
    }
    return ::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                       handles.size() * sizeof(HANDLE), nullptr, nullptr) != 0;
  }
  ~AttributeList() {
    if (list_) ::DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::unique_ptr<char[]> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Starts the child with the given standard handles (none: no handle is
// inherited), in `folder` (empty: ours). Returns the process handle, or the
// system's text.
Result<Handle> start(const std::string& command_line, HANDLE in, HANDLE out, HANDLE err, const std::string& folder = {}) {
  std::wstring line = to_wide(command_line);
  std::wstring wide_folder = to_wide(folder);
  STARTUPINFOEXW info{};
  info.StartupInfo.cb = sizeof info;
  std::vector<HANDLE> inherited;
  for (HANDLE h : {in, out, err}) {
    if (h == nullptr) continue;
    bool seen = false;
    for (HANDLE known : inherited) seen = seen || known == h;
    if (!seen) inherited.push_back(h);
  }
  AttributeList attributes;
  DWORD flags = kNoWindow;
  if (!inherited.empty()) {
    if (!attributes.init(inherited)) return failure(last_error_text());
    info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    info.StartupInfo.hStdInput = in;
    info.StartupInfo.hStdOutput = out;
    info.StartupInfo.hStdError = err;
    info.lpAttributeList = attributes.get();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherited.empty() ? FALSE : TRUE, flags, nullptr,
                        folder.empty() ? nullptr : wide_folder.c_str(), &info.StartupInfo, &process)) {
    return failure(last_error_text());
  }
  ::CloseHandle(process.hThread);
  return Handle(process.hProcess);
}

int wait_exit_code(HANDLE process) {
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) return -1;
  return static_cast<int>(code);
}

RunResult run_checked(const std::string& command_line, RunMode mode, const std::string& folder) {
  ProcessExit result;
  if (mode == RunMode::kWrite) {
    Handle in, out, err;
    inheritable_std_handle(STD_INPUT_HANDLE, in);
    inheritable_std_handle(STD_OUTPUT_HANDLE, out);
    inheritable_std_handle(STD_ERROR_HANDLE, err);
    Result<Handle> process = start(command_line, in.get(), out.get(), err.get(), folder);
    if (!process) return failure(std::move(process).error());
    result.exit_code = wait_exit_code(process.value().get());
    return result;
  }

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle null_in(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  Handle out_read, out_write, err_read, err_write;
  if (!null_in.valid() || !make_pipe(out_read, out_write) || !make_pipe(err_read, err_write)) {
    return failure(last_error_text());
  }
  Result<Handle> process = start(command_line, null_in.get(), out_write.get(), err_write.get(), folder);
  // Our copies of the child's ends go, so the reads end when the child exits.
  out_write.reset();
  err_write.reset();
  null_in.reset();
  if (!process) return failure(std::move(process).error());
  // Both pipes are read at once: a child blocked on a full pipe we are not
  // reading would never exit.
  std::exception_ptr out_failed, err_failed;
  std::thread err_reader([&] {
    try {
      read_all(err_read.get(), result.err);
    } catch (...) {
      // Out of memory: stop reading (the child then sees a closed pipe).
      err_failed = std::current_exception();
      err_read.reset();
    }
  });
  try {
    read_all(out_read.get(), result.out);
  } catch (...) {
    out_failed = std::current_exception();
    out_read.reset();
  }
  err_reader.join();
  result.exit_code = wait_exit_code(process.value().get());
  if (out_failed) std::rethrow_exception(out_failed);
  if (err_failed) std::rethrow_exception(err_failed);
  return result;
}

RunResult run_guarded(const std::string& command_line, RunMode mode, const std::string& folder = {}) {
  try {
    return run_checked(command_line, mode, folder);
  } catch (const std::exception& e) {
    // Only allocation can throw here; a run whose output was cut short must
    // not pass for a successful one.
    return failure(e.what());
  }
}

class CreateProcessRunner final : public ProcessRunner {
 public:
  RunResult run(const ProcessRequest& request) override {
    Result<std::string> line = windows_command_line(request.program, request.args);
    if (!line.ok()) return failure(std::move(line).error());
    return run_guarded(line.value(), request.mode, request.working_folder);
  }
};

}  // namespace

RunResult run_command_line(const std::string& command_line, RunMode mode) {
  return run_guarded(command_line, mode);
}

Status start_detached(const std::string& command_line) {
  Result<Handle> process = start(command_line, nullptr, nullptr, nullptr);
  if (!process) return failure(std::move(process).error());
  return {};
}

ProcessRunner& system_process_runner() {
  static CreateProcessRunner runner;
  return runner;
}

RunResult run_process(const std::string& program, const std::vector<std::string>& args, RunMode mode) {
  return system_process_runner().run(ProcessRequest{program, args, mode, {}});
}

}  // namespace ostrel::process

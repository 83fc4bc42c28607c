/*
 * Installs the command processor into the current machine's System32 folder the first time it is
 * needed. EnsureCommandProcessor maps the Windows path to a host path and returns early when a
 * file is already there. Otherwise it takes the bytes from the embedded resource or, failing that,
 * from a file found by FindProgramFile. WriteProgram then puts the bytes in place through a
 * temporary file and a rename. A function-local mutex lets only one thread of this process install
 * at a time.
 */
#include "platform/system32_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/path_translation.h"
#include "platform/resource.h"

namespace platform {
namespace {

constexpr char kProgramName[] = "corvane-system32-cmd";
constexpr char kBuildSubfolder[] = "tools/system32-cmd";
// How far up from this executable a build folder is looked for (build/src/installer/x -> build).
constexpr int kBuildFolderLevels = 4;

// Returns the first candidate that exists as a regular file, or empty. The shared error code makes
// a failed check count as unusable instead of throwing.
std::string FindProgramFile() {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto usable = [&](const fs::path& p) { return !p.empty() && fs::is_regular_file(p, ec); };
  if (const char* named = std::getenv("CORVANE_SYSTEM32_CMD"); named && usable(named))
    return named;
  if (const char* build = std::getenv("CORVANE_BUILD_DIR"); build && *build) {
    const fs::path p = fs::path(build) / kBuildSubfolder / kProgramName;
    if (usable(p))
      return p.string();
  }
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec)
    return {};
  if (usable(dir / kProgramName))
    return (dir / kProgramName).string();
  // Tries the executable's folder and its parents, each joined with tools/system32-cmd: with dir =
  // build/src/installer, levels 0 to 2 reach build/src/installer, build/src and build. The walk
  // stops early at the filesystem root.
  for (int level = 0; level < kBuildFolderLevels && !dir.empty(); ++level) {
    const fs::path p = dir / kBuildSubfolder / kProgramName;
    if (usable(p))
      return p.string();
    if (dir == dir.parent_path())
      break;
    dir = dir.parent_path();
  }
  return {};
}

// Writes the program under a temporary name and renames it into place, so that a process starting
// cmd.exe at the same moment never runs half a file.
bool WriteProgram(const std::string& target, const char* data, size_t size, std::string* error) {
  // The process id in the temporary name keeps two processes installing at once from writing the
  // same temporary file.
  const std::string temp = target + ".new" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) {
      *error = "cannot write " + temp;
      return false;
    }
  }
  // Made executable before the rename, so the file can be run as soon as it appears under its
  // final name.
  chmod(temp.c_str(), 0755);
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    *error = "cannot install " + target;
    return false;
  }
  return true;
}

}  // namespace

bool EnsureCommandProcessor(std::string* error) {
  static std::mutex install_lock;
  std::lock_guard<std::mutex> hold(install_lock);
  const TranslatedPath host = WindowsToHostPath(kCommandProcessorPath);
  if (!host) {
    *error = std::string("C:\\Windows\\System32 is not on this machine: ") + PathErrorMessage(host.error);
    return false;
  }
  std::error_code ec;
  // An existing file is kept whatever its contents.
  if (std::filesystem::exists(host.host_path, ec))
    return true;
  // A failure here is not reported on its own; it shows up as a write error from WriteProgram.
  std::filesystem::create_directories(std::filesystem::path(host.host_path).parent_path(), ec);

  // The embedded copy takes precedence over every file on disk.
  if (const auto embedded = FindResource(L"SYSTEM32CMD", kResourceTypeApp)) {
    return WriteProgram(host.host_path, reinterpret_cast<const char*>(embedded->data()), embedded->size(),
                        error);
  }
  const std::string source = FindProgramFile();
  if (source.empty()) {
    *error = "no copy of the command processor found (set CORVANE_SYSTEM32_CMD to corvane-system32-cmd)";
    return false;
  }
  std::ifstream in(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty read covers both a file that cannot be opened and a zero-byte file; both are reported
  // as unreadable.
  if (bytes.empty()) {
    *error = "cannot read " + source;
    return false;
  }
  return WriteProgram(host.host_path, bytes.data(), bytes.size(), error);
}

}  // namespace platform

// The machine's command processor (C:\Windows\System32\cmd.exe): the small part of cmd.exe that
// the installer and the product stand-ins use, run as "cmd.exe /C <command>".
//
// "shutdown" does not touch this host: a restart (/r), shut-down (/s) or abort (/a) is recorded as
// one line in the machine state (state/restarts.txt of the machine root named by CORVANE_MACHINE,
// else ~/.local/share/corvane/machine), which the machine tool shows ("corvane-machine restarts").
// "exit [N]" ends with N, "echo TEXT" prints TEXT. Anything else is not recognised, as cmd.exe
// says it, and ends with 1.
//
// This program stands alone (it links nothing of the installer), so that the machine can carry it
// as a plain file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string MachineRoot() {
  if (const char* root = std::getenv("CORVANE_MACHINE"); root && *root)
    return root;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/corvane/machine";
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Adds one line to state/restarts.txt the way every writer of the machine's state does: under the
// machine-wide lock (flock on state/state.lock), with the whole file written under a temporary
// name, synced and renamed into place, so that a crash or a full disk leaves the old record whole.
bool RecordRequest(const std::string& what, const std::string& command) {
  const std::string state = MachineRoot() + "/state";
  mkdir(state.c_str(), 0755);
  const std::string path = state + "/restarts.txt";
  const int lock = open((state + "/state.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    std::fprintf(stderr, "cmd: cannot lock the machine state in %s: %s\n", state.c_str(),
                 std::strerror(errno));
    if (lock >= 0)
      close(lock);
    return false;
  }
  std::string text;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
      text.append(buffer, n);
    std::fclose(in);
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
  text += std::string(stamp) + "\t" + what + "\t" + command + "\n";

  const std::string temp = path + ".~" + std::to_string(getpid()) + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && WriteAll(fd, text) && fsync(fd) == 0;
  if (fd >= 0 && close(fd) != 0)
    ok = false;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::fprintf(stderr, "cmd: cannot record the request in %s: %s\n", path.c_str(), std::strerror(errno));
    unlink(temp.c_str());
  }
  close(lock);
  return ok;
}

int Shutdown(const std::vector<std::string>& words, const std::string& command) {
  std::string what;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string option = Lower(words[i]);
    if (option == "/r" || option == "-r")
      what = "restart";
    else if (option == "/s" || option == "-s" || option == "/p" || option == "-p")
      what = "shutdown";
    else if (option == "/a" || option == "-a")
      what = "abort";
    else if (option == "/t" || option == "-t" || option == "/c" || option == "-c" || option == "/d" ||
             option == "-d")
      ++i;  // These take a value.
  }
  if (what.empty()) {
    std::fprintf(stderr, "Usage: shutdown [/r | /s | /a] [/t xxx]\n");
    return 1;
  }
  return RecordRequest(what, command) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  size_t first = 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  while (first < args.size() && Lower(args[first]) != "/c" && Lower(args[first]) != "/k")
    ++first;
  if (first >= args.size()) {
    std::fprintf(stderr, "cmd: only \"cmd /C command\" is supported on this machine\n");
    return 1;
  }
  std::vector<std::string> words(args.begin() + static_cast<long>(first) + 1, args.end());
  if (words.empty())
    return 0;
  std::string command;
  for (const std::string& w : words)
    command += (command.empty() ? "" : " ") + w;

  const std::string name = Lower(words[0]);
  if (name == "shutdown" || name == "shutdown.exe")
    return Shutdown(words, command);
  if (name == "exit")
    return words.size() > 1 ? std::atoi(words[1].c_str()) : 0;
  if (name == "echo") {
    std::printf("%s\n", command.size() > 5 ? command.substr(5).c_str() : "");
    return 0;
  }
  std::fprintf(stderr,
               "'%s' is not recognized as an internal or external command,\n"
               "operable program or batch file.\n",
               words[0].c_str());
  return 1;
}

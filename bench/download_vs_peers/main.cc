// bench_download_vs_peers: a random package served on loopback, fetched side by side in one run by
// the installer's four range fetchers (into a pre-sized file), by `aria2c -x4 -s4` and by `curl`,
// each as a child process so that its peak resident memory is its own. Two servers, one table
// each: corvane-services (the tests' server) and nginx with sendfile (a server that is not the
// bottleneck). Prints MiB/s and peak RSS of each, then our throughput divided by each peer's
// ("ratio_vs_aria2c:", "ratio_vs_curl:", and the same with "_nginx" for the second table).
//
//   bench_download_vs_peers [--size-mib N] [--rounds N]
//
// The benchmark installs no peer and no server: a missing one is skipped and said so.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "segmented_fetch.h"

extern char** environ;

namespace {

struct RunResult {
  bool ok = false;
  double seconds = 0;
  long peak_rss_kib = 0;
};

// Starts `argv` (its program looked up on PATH unless it names a path) with its standard output
// sent to `stdout_path` (created or emptied) or, when that is null, shared with ours. Returns the
// posix_spawn error number, 0 when the child runs.
int SpawnChild(const std::vector<std::string>& argv, const char* stdout_path, pid_t* pid) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdout_path)
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int rc = posix_spawnp(pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

// Runs `argv` to its end; the time from spawn to exit and the child's peak RSS.
RunResult RunChild(const std::vector<std::string>& argv, bool quiet) {
  pid_t pid = -1;
  RunResult result;
  const auto started = std::chrono::steady_clock::now();
  if (SpawnChild(argv, quiet ? "/dev/null" : nullptr, &pid) != 0)
    return result;
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.peak_rss_kib = usage.ru_maxrss;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // Servers live in the system folders, which a user's PATH may leave out.
  std::string dirs = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos)
      end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

bool WriteRandomFile(const std::string& path, uint64_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::mt19937_64 generator(20261212);
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  for (uint64_t written = 0; written < size;) {
    for (uint64_t& word : block)
      word = generator();
    const uint64_t n = std::min<uint64_t>(size - written, block.size() * 8);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    written += n;
  }
  return static_cast<bool>(out);
}

bool SameFiles(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary);
  std::ifstream y(b, std::ios::binary);
  std::vector<char> bx(1 << 20);
  std::vector<char> by(1 << 20);
  while (x && y) {
    x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
    y.read(by.data(), static_cast<std::streamsize>(by.size()));
    if (x.gcount() != y.gcount() || std::memcmp(bx.data(), by.data(), static_cast<size_t>(x.gcount())) != 0)
      return false;
  }
  return !x && !y;
}

// Starts corvane-services for `package` and returns its pid and port.
bool StartServices(const std::string& program,
                   const std::string& package,
                   const std::string& folder,
                   pid_t* pid,
                   int* port) {
  const std::string out = folder + "/services.txt";
  if (SpawnChild({program, "--port", "0", "--package", package}, out.c_str(), pid) != 0)
    return false;
  for (int i = 0; i < 2000; ++i) {
    std::ifstream in(out);
    std::string word;
    if (in >> word >> *port && word == "port:" && *port > 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Starts nginx in the foreground on a free loopback port with a private configuration serving
// `folder` with sendfile; its pid and port.
bool StartNginx(const std::string& program, const std::string& folder, pid_t* pid, int* port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (probe >= 0)
      close(probe);
    return false;
  }
  *port = ntohs(address.sin_port);
  close(probe);
  const std::string prefix = folder + "/nginx";
  std::filesystem::create_directories(prefix);
  std::ofstream conf(prefix + "/nginx.conf", std::ios::trunc);
  // Started by root, the workers would otherwise run as a user that cannot read the private folder.
  if (geteuid() == 0)
    conf << "user root;\n";
  conf << "daemon off;\nworker_processes 2;\npid " << prefix << "/nginx.pid;\nerror_log " << prefix
       << "/error.log;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n  sendfile on;\n"
       << "  tcp_nopush on;\n  client_body_temp_path " << prefix << "/body;\n  proxy_temp_path " << prefix
       << "/proxy;\n  fastcgi_temp_path " << prefix << "/fastcgi;\n  uwsgi_temp_path " << prefix
       << "/uwsgi;\n  scgi_temp_path " << prefix << "/scgi;\n  server {\n    listen 127.0.0.1:" << *port
       << ";\n    location /package/ { alias " << folder << "/; }\n  }\n}\n";
  conf.close();
  if (SpawnChild({program, "-p", prefix, "-e", prefix + "/error.log", "-c", prefix + "/nginx.conf"},
                 "/dev/null", pid) != 0)
    return false;
  // nginx says nothing when it is ready; it is ready when it accepts a connection.
  for (int i = 0; i < 2000; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target = address;
    target.sin_port = htons(static_cast<uint16_t>(*port));
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == 0;
    close(fd);
    if (up)
      return true;
    if (waitpid(*pid, nullptr, WNOHANG) == *pid)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void StopChild(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

struct Contender {
  std::string name;
  std::vector<std::string> argv;
  std::string output;
  bool available = true;
  std::string skip_reason;
  double best_mib_s = 0;
  long peak_rss_kib = 0;
  bool failed = false;
};

// Runs every contender `rounds` times against `url`, prints the table and the ratios with `suffix`
// on their keys. False when our fetch failed.
bool RunTable(const std::string& server,
              const std::string& url,
              const std::string& suffix,
              const std::string& self,
              const std::string& folder,
              const std::string& package,
              uint64_t size,
              uint64_t size_mib,
              int rounds) {
  std::vector<Contender> contenders;
  contenders.push_back({"corvane (4 range fetchers)",
                        {self, "--fetch", url, folder + "/ours.bin", std::to_string(size)},
                        folder + "/ours.bin"});
  Contender aria{"aria2c -x4 -s4",
                 {"aria2c", "-x4", "-s4", "--quiet=true", "--allow-overwrite=true",
                  "--auto-file-renaming=false", "--dir", folder, "--out", "aria2c.bin", url},
                 folder + "/aria2c.bin"};
  Contender curl{"curl", {"curl", "-s", "-f", "-o", folder + "/curl.bin", url}, folder + "/curl.bin"};
  for (Contender* peer : {&aria, &curl}) {
    if (!FindProgram(peer->argv[0])) {
      peer->available = false;
      peer->skip_reason = peer->argv[0] + " is not installed";
    }
    contenders.push_back(*peer);
  }

  for (int round = 0; round < rounds; ++round) {
    for (Contender& c : contenders) {
      if (!c.available || c.failed)
        continue;
      std::filesystem::remove(c.output);
      std::filesystem::remove(c.output + ".aria2");
      RunResult run = RunChild(c.argv, c.name == "curl");
      if (!run.ok || (round == 0 && !SameFiles(package, c.output))) {
        c.failed = true;
        c.skip_reason = run.ok ? "the fetched file differs from the package" : "the program failed";
        continue;
      }
      c.best_mib_s = std::max(c.best_mib_s, static_cast<double>(size_mib) / run.seconds);
      c.peak_rss_kib = std::max(c.peak_rss_kib, run.peak_rss_kib);
    }
  }
  for (const Contender& c : contenders)
    std::filesystem::remove(c.output);

  std::printf("\nserver: %s\n", server.c_str());
  for (const Contender& c : contenders) {
    if (!c.available || c.failed)
      std::printf("%-28s skipped: %s\n", c.name.c_str(), c.skip_reason.c_str());
    else
      std::printf("%-28s %8.1f MiB/s   peak RSS %6.1f MiB\n", c.name.c_str(), c.best_mib_s,
                  static_cast<double>(c.peak_rss_kib) / 1024.0);
  }
  const Contender& ours = contenders[0];
  if (ours.failed) {
    std::printf("our fetch failed: %s\n", ours.skip_reason.c_str());
    return false;
  }
  for (size_t i = 1; i < contenders.size(); ++i) {
    const Contender& peer = contenders[i];
    const std::string key = (i == 1 ? "ratio_vs_aria2c" : "ratio_vs_curl") + suffix;
    if (!peer.available || peer.failed)
      std::printf("%s: n/a (%s)\n", key.c_str(), peer.skip_reason.c_str());
    else
      std::printf("%s: %.2f\n", key.c_str(), ours.best_mib_s / peer.best_mib_s);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--fetch")
    return bench::RunSegmentedFetch(argv[2], argv[3], std::strtoull(argv[4], nullptr, 10));

  uint64_t size_mib = 512;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--size-mib")
      size_mib = std::strtoull(argv[i + 1], nullptr, 10);
    else if (std::string(argv[i]) == "--rounds")
      rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  const uint64_t size = size_mib * 1024 * 1024;

  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string services = std::filesystem::path(self).parent_path().parent_path().parent_path() /
                               "tools/corvane-services/corvane-services";
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  // The fetch engine works on a machine of its own; keep it out of the user's.
  setenv("CORVANE_MACHINE", (folder + "/machine").c_str(), 1);
  const std::string package = folder + "/package.bin";
  std::printf("package: %llu MiB of random bytes, %d round(s) each, best round counts\n",
              static_cast<unsigned long long>(size_mib), rounds);
  if (!WriteRandomFile(package, size)) {
    std::fprintf(stderr, "cannot write the package\n");
    return 1;
  }
  pid_t services_pid = -1;
  int port = 0;
  if (!StartServices(services, package, folder, &services_pid, &port)) {
    std::fprintf(stderr, "cannot start %s\n", services.c_str());
    return 1;
  }
  const std::string services_url = "http://127.0.0.1:" + std::to_string(port) + "/package/package.bin";
  bool ok = RunTable("corvane-services", services_url, "", self, folder, package, size, size_mib, rounds);
  StopChild(services_pid);

  const std::optional<std::string> nginx = FindProgram("nginx");
  pid_t nginx_pid = -1;
  int nginx_port = 0;
  if (!nginx) {
    std::printf(
        "\nnginx is not installed: no second table\nratio_vs_curl_nginx: n/a\nratio_vs_aria2c_nginx: n/a\n");
  } else if (!StartNginx(*nginx, folder, &nginx_pid, &nginx_port)) {
    std::printf(
        "\nnginx did not start: no second table\nratio_vs_curl_nginx: n/a\nratio_vs_aria2c_nginx: n/a\n");
  } else {
    const std::string nginx_url = "http://127.0.0.1:" + std::to_string(nginx_port) + "/package/package.bin";
    ok = RunTable("nginx, sendfile on", nginx_url, "_nginx", self, folder, package, size, size_mib, rounds) &&
         ok;
    StopChild(nginx_pid);
  }
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}

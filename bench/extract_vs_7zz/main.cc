// bench_extract_vs_7zz: the installer's first extraction attempt (ExtractWithDecoder) against
// `7zz x` on the same large package into an empty folder, side by side in one run, each as a
// child process so that its peak resident memory is its own. Best of N rounds, interleaved.
// Prints seconds, CPU seconds and peak RSS of each and ratio_vs_7zz = 7zz time / our time.
//
//   bench_extract_vs_7zz [--package PATH] [--rounds N]
//
// Our side runs on a private machine root in a temporary folder; the package and the target are
// reached through the machine's Z: drive (the host). Both outputs are compared (file count and
// bytes) after the last round, so a fast but wrong extraction cannot pass.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "UI/extract_with_decoder.h"
#include "platform/path_translation.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
  bool ok = false;
  double seconds = 0;
  double cpu_seconds = 0;  // User and system time of the child.
  long peak_rss_kib = 0;
};

struct Tree {
  uint64_t files = 0;
  uint64_t bytes = 0;
};

RunResult RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return result;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peak_rss_kib = usage.ru_maxrss;
  result.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

Tree Measure(const std::string& folder) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      ++tree.files;
      tree.bytes += entry.file_size();
    }
  }
  return tree;
}

int ChildDecoder(const std::string& package, const std::string& target) {
  fs::create_directories(target);
  int code = 0;
  const bool ok = install::ExtractWithDecoder(platform::HostToWindowsPath(package),
                                              platform::HostToWindowsPath(target), &code);
  if (!ok)
    std::fprintf(stderr, "decoder failed with code %d\n", code);
  return ok ? 0 : 1;
}

void Report(const char* name, const std::vector<RunResult>& runs, const RunResult& best) {
  std::printf("%-8s", name);
  for (const RunResult& run : runs)
    std::printf(" %7.2fs", run.seconds);
  std::printf("   best %6.2fs (cpu %5.2fs)   peak RSS %7.1f MiB\n", best.seconds, best.cpu_seconds,
              best.peak_rss_kib / 1024.0);
}

RunResult Best(const std::vector<RunResult>& runs) {
  return *std::min_element(runs.begin(), runs.end(),
                           [](const RunResult& a, const RunResult& b) { return a.seconds < b.seconds; });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child-decoder") == 0)
    return ChildDecoder(argv[2], argv[3]);

  std::string package = CORVANE_BENCH_PACKAGE;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--package") == 0)
      package = argv[i + 1];
    else if (std::strcmp(argv[i], "--rounds") == 0)
      rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!fs::exists(package)) {
    std::fprintf(stderr, "no package at %s (build the target corvane-bench-package)\n", package.c_str());
    return 2;
  }
  const std::string work = (fs::temp_directory_path() / "corvane-bench-extract").string();
  fs::remove_all(work);
  fs::create_directories(work + "/machine");
  setenv("CORVANE_MACHINE", (work + "/machine").c_str(), 1);
  const std::string ours_dir = work + "/decoder", peer_dir = work + "/7zz";
  const std::string self = fs::canonical("/proc/self/exe").string();

  std::printf("package %s, %.1f MiB, %d rounds\n", package.c_str(), fs::file_size(package) / 1048576.0,
              rounds);
  std::vector<RunResult> ours, peer;
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(ours_dir);
    ours.push_back(RunChild({self, "--child-decoder", package, ours_dir}));
    fs::remove_all(peer_dir);
    fs::create_directories(peer_dir);
    peer.push_back(RunChild({CORVANE_7ZZ, "x", "-y", "-bso0", "-bsp0", "-o" + peer_dir, package}));
    if (!ours.back().ok || !peer.back().ok) {
      std::fprintf(stderr, "round %d failed: decoder %s, 7zz %s\n", round + 1,
                   ours.back().ok ? "ok" : "FAILED", peer.back().ok ? "ok" : "FAILED");
      return 1;
    }
  }
  const Tree ours_tree = Measure(ours_dir), peer_tree = Measure(peer_dir);
  if (ours_tree.files != peer_tree.files || ours_tree.bytes != peer_tree.bytes) {
    std::fprintf(
        stderr, "outputs differ: decoder %llu files %llu bytes, 7zz %llu files %llu bytes\n",
        static_cast<unsigned long long>(ours_tree.files), static_cast<unsigned long long>(ours_tree.bytes),
        static_cast<unsigned long long>(peer_tree.files), static_cast<unsigned long long>(peer_tree.bytes));
    return 1;
  }
  const RunResult best_ours = Best(ours), best_peer = Best(peer);
  Report("decoder", ours, best_ours);
  Report("7zz", peer, best_peer);
  std::printf("files %llu, unpacked %.1f MiB\n", static_cast<unsigned long long>(ours_tree.files),
              ours_tree.bytes / 1048576.0);
  std::printf("ratio_vs_7zz = %.2f\n", best_peer.seconds / best_ours.seconds);
  // On a machine shared with other work the wall-clock ratio follows the load; the CPU time each
  // side spent is printed as well.
  std::printf("cpu_ratio_vs_7zz = %.2f\n", best_peer.cpu_seconds / best_ours.cpu_seconds);
  fs::remove_all(work);
  return 0;
}

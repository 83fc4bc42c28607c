// From the start of an "-auto" installation to its complete view, against the two tools a person
// would run by hand: `curl -o` of the same package followed by `7zz x`. Both fetch the large
// benchmark package over HTTPS from one nginx (Debian's nginx-light, a private configuration on
// loopback that also answers the information query and the analytics posts), in one run, best of
// three. Prints each side's time, the installer's split (start-up, download, extraction, engine,
// integration: from its own log) and peak RSS, and ratio_vs_curl_7zz = their time / ours.
//
//   bench_click_to_complete [--package FILE] [--runs N]
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// Interval between checks in every polling loop here: a child's exit in Reap, the installer's
// stderr marker, and nginx accepting connections.
constexpr auto kPoll = std::chrono::milliseconds(10);
// Upper bound for any one child run through RunToEnd, and for the installer to reach its complete
// view. Past it the child is killed and the run counts as failed.
constexpr auto kRunLimit = std::chrono::minutes(10);

// Returns the whole file as bytes. A file that cannot be opened yields an empty string, which the
// marker loop in RunInstaller treats as "not seen yet".
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Fractional seconds, e.g. 1.25 for 1250 ms. system_clock is used because the log times parsed by
// LogTime are wall-clock times and are subtracted from these points.
double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// One spawned process. Spawn sets pid; Reap sets status and peak_rss_kib from ru_maxrss, which
// Linux reports in KiB.
struct Child {
  pid_t pid = -1;
  int status = 0;
  long peak_rss_kib = 0;
};

// Starts `words` (the first word looked up on PATH) with our environment plus `environment`. Its
// stdout goes to `output_prefix`.out and its stderr to `output_prefix`.err, both truncated. It
// does not wait, so the caller must Reap or kill the child.
bool Spawn(const std::vector<std::string>& words,
           const std::map<std::string, std::string>& environment,
           const std::string& output_prefix,
           Child* child) {
  // Our own entries come first and the extra ones are appended after, so a name set in both
  // appears twice in envp.
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    env_text.push_back(*e);
  for (const auto& [name, value] : environment)
    env_text.push_back(name + "=" + value);
  // Mutable copies are made because posix_spawnp takes non-const char*; they live as locals until
  // the spawn returns.
  std::vector<std::string> argv_text = words;
  std::vector<char*> argv, envp;
  for (std::string& a : argv_text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env_text)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File descriptors 1 and 2 are reopened in the child only, so our own output is untouched.
  posix_spawn_file_actions_addopen(&actions, 1, (output_prefix + ".out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (output_prefix + ".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawnp reports failure through its return value rather than errno. The pid is meaningful
  // only when rc is 0.
  const int rc = posix_spawnp(&child->pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "cannot start %s\n", words[0].c_str());
    return false;
  }
  return true;
}

// Waits for the child's end; false (and the child killed) after `limit`.
bool Reap(Child* child, std::chrono::seconds limit) {
  // steady_clock is used so a wall-clock change cannot stretch or cut the limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    struct rusage usage {};
    // Non-blocking wait4 lets the deadline be checked between polls. It also fills the child's
    // resource usage, the only source of its peak RSS here.
    const pid_t done = wait4(child->pid, &child->status, WNOHANG, &usage);
    if (done == child->pid) {
      child->peak_rss_kib = usage.ru_maxrss;
      // True only for a normal exit; death by a signal gives false. The exit code itself is left
      // to the caller, and RunToEnd requires 0.
      return WIFEXITED(child->status);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // The blocking waitpid after SIGKILL collects the killed child so it is not left a zombie.
      kill(child->pid, SIGKILL);
      waitpid(child->pid, &child->status, 0);
      return false;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

// Spawn, wait up to kRunLimit, then require exit code 0; the && chain stops at the first failing
// step. Used for the machine init, curl and 7zz, none of which need extra environment.
bool RunToEnd(const std::vector<std::string>& words, const std::string& output_prefix, Child* child) {
  return Spawn(words, {}, output_prefix, child) &&
         Reap(child, std::chrono::duration_cast<std::chrono::seconds>(kRunLimit)) &&
         WEXITSTATUS(child->status) == 0;
}

// Asks the kernel for an unused loopback port by binding port 0 and reading back the assigned
// number. It then closes the socket so nginx can bind that port later.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// True when a TCP connect to the loopback port succeeds. main uses it to learn that nginx is
// listening.
bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

// Runs md5sum into work/md5.txt and keeps the first 32 characters, the hex digest that begins
// md5sum's line. Returns an empty string when md5sum fails. The digest is written into the
// information answer.
std::string Md5Of(const std::string& path, const std::string& work) {
  const std::string out = work + "/md5.txt";
  if (std::system(("md5sum '" + path + "' >'" + out + "'").c_str()) != 0)
    return std::string();
  return ReadAll(out).substr(0, 32);
}

// The time of the first log line that holds `text` ("YYYY.MM.DD hh:mm:ss:mmm text").
bool LogTime(const std::string& log, const std::string& text, Clock::time_point* at) {
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) == std::string::npos)
      continue;
    std::tm tm{};
    int ms = 0;
    // A matching line that does not begin with all seven numbers ends the search with false; later
    // lines are not tried.
    if (std::sscanf(line.c_str(), "%d.%d.%d %d:%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &ms) != 7)
      return false;
    // std::tm counts years from 1900 and months from 0, so the log's calendar values are shifted.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // -1 lets mktime decide daylight saving itself. mktime reads the fields as local time.
    tm.tm_isdst = -1;
    *at = Clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
    return true;
  }
  return false;
}

// One installer run. total runs from spawn to the complete view, and the five parts split that
// span at log times, adding up to total. When the log lines are missing they stay 0 while ok is
// still set.
struct OurRun {
  bool ok = false;
  double total = 0, startup = 0, download = 0, extraction = 0, engine = 0, integration = 0;
  long peak_rss_kib = 0;
};

// One by-hand run. total equals curl plus sevenzip, each timed by our clock around its child; each
// RSS value is that tool's own peak.
struct PeerRun {
  bool ok = false;
  double total = 0, curl = 0, sevenzip = 0;
  long curl_rss_kib = 0, sevenzip_rss_kib = 0;
};

// Shared by every run: the build folder, the temporary work folder, the package, the self-signed
// certificate and key, and nginx's port.
struct Setup {
  std::string build, work, package, cert, key;
  int port = 0;
};

// Makes a fresh machine folder for run `index` and initialises it. It then runs the installer
// headless with an input script, times it to the complete view, splits that time from the
// installer's log, and removes the machine. Any failure before the log step returns with ok false.
OurRun RunInstaller(const Setup& s, int index) {
  OurRun run;
  const std::string root = s.work + "/machine" + std::to_string(index);
  fs::create_directories(root + "/drive_c");
  // The network map sends both host names to our nginx port, and ca_file points at the self-signed
  // certificate so the installer's HTTPS connections to it can verify.
  std::ofstream(root + "/machine.ini")
      << "[system]\nversion = 10.0.19045\n64bit = yes\nansi_code_page = 1252\nlanguage_id = 0x0409\n"
      << "user_name = Bench\n\n[drive C]\nhost_folder = drive_c\ntype = fixed\nfile_system = NTFS\n"
      << "device = \\Device\\HarddiskVolume2\n\n[drive Z]\nhost_folder = /\ntype = fixed\nfile_system = "
         "NTFS\n"
      << "device = \\Device\\HarddiskVolume25\n\n[network]\nmap.1 = dl.corvane.com:443 -> 127.0.0.1:"
      << s.port << "\nmap.2 = analytics.corvane.com:443 -> 127.0.0.1:" << s.port << "\nca_file = " << s.cert
      << "\n";
  // The machine's folders (Program Files, the user's profile) as a set-up makes them.
  Child init;
  // init must finish before the installer is spawned on the same root.
  if (!RunToEnd({s.build + "/tools/corvane-machine/corvane-machine", "--root", root, "init"},
                s.work + "/init", &init)) {
    std::fprintf(stderr, "corvane-machine init failed for %s\n", root.c_str());
    return run;
  }
  const std::string script = s.work + "/script.txt";
  // The script waits for the start button, then clicks close, so the installer ends by itself
  // after the complete view and the Reap below can collect it.
  std::ofstream(script) << "wait id_btn_usenow\nclick id_close\n";
  const std::string prefix = s.work + "/installer" + std::to_string(index);
  Child child;
  // The clock starts just before spawning, so process start-up is counted in both startup and
  // total.
  const Clock::time_point start = Clock::now();
  if (!Spawn({s.build + "/src/installer/corvane-installer", "-auto", "-debug"},
             {{"CORVANE_MACHINE", root},
              {"CORVANE_UI", "headless"},
              {"CORVANE_UI_SCRIPT", script},
              {"CORVANE_UI_SCRIPT_TIMEOUT", "600"}},
             prefix, &child))
    return run;
  // The complete view: the input script has seen its Start button.
  const std::string marker = "input script: wait id_btn_usenow";
  Clock::time_point complete{};
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  // The installer logs each input-script step to stderr, which Spawn sent to prefix.err; the
  // marker appears when the wait step sees its button. Each pass rereads the whole file.
  while (ReadAll(prefix + ".err").find(marker) == std::string::npos) {
    int status = 0;
    // A child that exits before the marker, or a run past kRunLimit, ends the run with ok false.
    if (waitpid(child.pid, &status, WNOHANG) == child.pid || std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "installer run %d ended before the complete view; see %s.err\n", index,
                   prefix.c_str());
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // Taken right after the marker is found, so it is late by at most about one kPoll plus one
  // reread.
  complete = Clock::now();
  // The close click should end the process. Waiting here, bounded at 120 s, gives the peak RSS.
  if (!Reap(&child, std::chrono::seconds(120)))
    return run;
  run.peak_rss_kib = child.peak_rss_kib;
  // total stops at the complete view, not at exit, so the close step is not timed.
  run.total = Seconds(start, complete);

  // The installer's log under the machine's user profile; the Bench folder matches user_name in
  // machine.ini.
  const std::string log =
      ReadAll(root + "/drive_c/Users/Bench/AppData/Local/Corvane/CorvaneDownloader/0.log");
  Clock::time_point download_start, extract_start, engine_start, engine_end;
  // A package without the engine installer (the benchmark package has none) logs its absence.
  const bool engine_logged =
      (LogTime(log, "install engine cmd", &engine_start) &&
       LogTime(log, "install engine success.", &engine_end)) ||
      (LogTime(log, "engine not exist!", &engine_start) && (engine_end = engine_start, true));
  // Example: download at 1.2 s after start, extract at 4.0 s, engine at 6.5 s and complete at 7.0
  // s. That gives start-up 1.2, download 2.8, extraction 2.5, engine 0 and integration 0.5,
  // summing to total 7.0.
  if (LogTime(log, "Start Multi thread Download", &download_start) &&
      LogTime(log, "Start Extract File", &extract_start) && engine_logged) {
    run.startup = Seconds(start, download_start);
    run.download = Seconds(download_start, extract_start);
    run.extraction = Seconds(extract_start, engine_start);
    run.engine = Seconds(engine_start, engine_end);
    run.integration = Seconds(engine_end, complete);
  } else {
    std::fprintf(stderr, "installer run %d: the split's log lines are missing\n", index);
  }
  // ok is set even without the split, since total is still valid.
  run.ok = true;
  std::error_code ec;
  // Only a completed run reaches this point; earlier returns keep the machine folder for
  // inspection.
  fs::remove_all(root, ec);
  return run;
}

// The by-hand baseline: curl downloads to peer.7z, then 7zz extracts it into a per-run folder.
// Each step is its own timed child.
PeerRun RunPeer(const Setup& s, int index) {
  PeerRun run;
  const std::string out = s.work + "/peer.7z";
  const std::string target = s.work + "/peer" + std::to_string(index);
  // The same URL that info.json gives the installer: the package's file name under /package/.
  const std::string url = "https://dl.corvane.com/package/" + fs::path(s.package).filename().string();
  Child curl, sevenzip;
  const Clock::time_point start = Clock::now();
  // --connect-to routes the host name to the loopback port while keeping it for the TLS name
  // check. --cacert trusts the self-signed certificate, and --fail turns an HTTP error into a
  // nonzero exit.
  if (!RunToEnd({"curl", "-sS", "--fail", "--cacert", s.cert, "--connect-to",
                 "dl.corvane.com:443:127.0.0.1:" + std::to_string(s.port), "-o", out, url},
                s.work + "/curl", &curl))
    return run;
  const Clock::time_point downloaded = Clock::now();
  // -y answers any prompt, -bd and -bso0 turn off the progress indicator and standard output, and
  // -o takes the folder with no space.
  if (!RunToEnd({"7zz", "x", "-y", "-bd", "-bso0", out, "-o" + target}, s.work + "/7zz", &sevenzip))
    return run;
  const Clock::time_point extracted = Clock::now();
  run.ok = true;
  run.curl = Seconds(start, downloaded);
  run.sevenzip = Seconds(downloaded, extracted);
  run.total = Seconds(start, extracted);
  run.curl_rss_kib = curl.peak_rss_kib;
  run.sevenzip_rss_kib = sevenzip.peak_rss_kib;
  std::error_code ec;
  // Removes only this run's output, leaving the work folder for the next run.
  fs::remove_all(target, ec);
  fs::remove(out, ec);
  return run;
}

// The build-folder environment variable wins when set and non-empty. Otherwise the build folder is
// three parent_path steps up from this executable, as the layout line below shows.
std::string BuildDir() {
  if (const char* build = std::getenv("CORVANE_BUILD_DIR"); build && *build)
    return build;
  // build/<preset>/bench/click_to_complete/bench_click_to_complete
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  Setup s;
  s.build = BuildDir();
  s.package = s.build + "/packages/corvane-bench.7z";
  int runs = 3;
  // Options are read in pairs: an unknown name is skipped with its value, and a trailing option
  // without a value is ignored. A --runs value below 1, or not a number, becomes 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--package")
      s.package = argv[i + 1];
    else if (name == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
  }
  std::error_code ec;
  // The error-code overload turns a missing package into a message instead of an exception. The
  // size is also written into info.json.
  const auto package_size = fs::file_size(s.package, ec);
  if (ec) {
    std::fprintf(stderr, "no package at %s (build the target corvane-bench-package)\n", s.package.c_str());
    return 1;
  }
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the new folder's path.
  std::string pattern = (fs::temp_directory_path() / "corvane-click-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    return 1;
  s.work = pattern;
  s.cert = s.work + "/cert.pem";
  s.key = s.work + "/key.pem";
  // A self-signed certificate naming both host names as subject alternative names, so curl and the
  // installer accept it for either host.
  if (std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=corvane-bench -addext "
                   "subjectAltName=DNS:dl.corvane.com,DNS:analytics.corvane.com -keyout '" +
                   s.key + "' -out '" + s.cert + "' >/dev/null 2>&1")
                      .c_str()) != 0) {
    std::fprintf(stderr, "openssl could not make the certificate\n");
    return 1;
  }
  // The answer nginx serves to the information query: the URL, size and MD5 of the same package
  // curl fetches.
  std::ofstream(s.work + "/info.json")
      << R"({"code":0,"msg":"ok","data":{"fileInfo":{"url":"https://dl.corvane.com/package/)"
      << fs::path(s.package).filename().string() << R"(","size":)" << package_size << R"(,"md5":")"
      << Md5Of(s.package, s.work) << R"(","version":"1.0.0.0"},"lan":"lan_en"}})";
  // Chosen before nginx.conf is written, because the port goes into nginx's listen line, the
  // machine's network map and curl's --connect-to.
  s.port = FreePort();
  // One process (no workers under another user: the files live in a private folder), no logs.
  std::ofstream(s.work + "/nginx.conf")
      << "daemon off;\nmaster_process off;\npid " << s.work << "/nginx.pid;\nerror_log " << s.work
      << "/nginx-error.log;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n  sendfile on;\n"
      << "  client_body_temp_path " << s.work << "/t1;\n  proxy_temp_path " << s.work << "/t2;\n"
      << "  fastcgi_temp_path " << s.work << "/t3;\n  uwsgi_temp_path " << s.work << "/t4;\n"
      << "  scgi_temp_path " << s.work << "/t5;\n"
      << "  server {\n    listen 127.0.0.1:" << s.port << " ssl;\n    ssl_certificate " << s.cert
      << ";\n    ssl_certificate_key " << s.key << ";\n"
      << "    location = /downloder/2.0/infoV2 { default_type application/json; alias " << s.work
      << "/info.json; }\n"
      << "    location /package/ { alias " << fs::path(s.package).parent_path().string() << "/; }\n"
      << "    location = /sa { return 200 \"ok\"; }\n  }\n}\n";
  // nginx runs in the foreground with the work folder as its prefix, so the spawned pid is the
  // server itself and its output files land in work.
  Child nginx;
  if (!Spawn({"nginx", "-p", s.work, "-c", s.work + "/nginx.conf"}, {}, s.work + "/nginx", &nginx))
    return 1;
  // Waits up to 20 s for nginx to accept connections before any timed run starts.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Accepts(s.port)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "nginx did not listen; see %s/nginx-error.log\n", s.work.c_str());
      kill(nginx.pid, SIGKILL);
      return 1;
    }
    std::this_thread::sleep_for(kPoll);
  }

  // 1048576 bytes is one MiB.
  std::printf("package %s: %.1f MiB; nginx on 127.0.0.1:%d (HTTPS); best of %d\n", s.package.c_str(),
              static_cast<double>(package_size) / 1048576.0, s.port, runs);
  OurRun best_ours;
  PeerRun best_peer;
  long our_rss = 0;
  // Each round runs the installer, then the peer. The lowest total of each side is kept
  // separately, so the two best may come from different rounds.
  for (int i = 0; i < runs; ++i) {
    const OurRun ours = RunInstaller(s, i);
    const PeerRun peer = RunPeer(s, i);
    if (ours.ok) {
      std::printf(
          "  run %d: installer %.2f s (start-up %.2f, download %.2f, extraction %.2f, engine %.2f, "
          "integration %.2f)\n",
          i + 1, ours.total, ours.startup, ours.download, ours.extraction, ours.engine, ours.integration);
      // Peak RSS is the highest over all successful runs, not the best run's own.
      our_rss = std::max(our_rss, ours.peak_rss_kib);
      if (!best_ours.ok || ours.total < best_ours.total)
        best_ours = ours;
    }
    if (peer.ok) {
      std::printf("  run %d: curl -o %.2f s + 7zz x %.2f s = %.2f s\n", i + 1, peer.curl, peer.sevenzip,
                  peer.total);
      if (!best_peer.ok || peer.total < best_peer.total)
        best_peer = peer;
    }
    std::fflush(stdout);
  }
  // SIGTERM asks nginx to stop; Reap then collects it within 20 s.
  kill(nginx.pid, SIGTERM);
  Reap(&nginx, std::chrono::seconds(20));
  // If either side had no successful run, the program ends with 1 and keeps the work folder with
  // its logs.
  if (!best_ours.ok || !best_peer.ok) {
    std::fprintf(stderr, "a side did not complete; the work folder is kept: %s\n", s.work.c_str());
    return 1;
  }
  std::printf(
      "installer -auto to the complete view: %.2f s  (start-up %.2f, download %.2f, extraction %.2f, "
      "engine %.2f, integration %.2f)  peak RSS %.1f MiB\n",
      best_ours.total, best_ours.startup, best_ours.download, best_ours.extraction, best_ours.engine,
      best_ours.integration, static_cast<double>(our_rss) / 1024.0);
  std::printf(
      "curl -o then 7zz x:                  %.2f s  (curl %.2f, 7zz %.2f)  peak RSS curl %.1f MiB, 7zz "
      "%.1f MiB\n",
      best_peer.total, best_peer.curl, best_peer.sevenzip,
      static_cast<double>(best_peer.curl_rss_kib) / 1024.0,
      static_cast<double>(best_peer.sevenzip_rss_kib) / 1024.0);
  // Above 1 means the installer was faster: peer 6.0 s over ours 4.0 s prints 1.500.
  std::printf("ratio_vs_curl_7zz = %.3f\n", best_peer.total / best_ours.total);
  // The work folder is removed only on this successful path.
  fs::remove_all(s.work, ec);
  return 0;
}

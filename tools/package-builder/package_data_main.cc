// corvane-package-data: writes the data files of a test package into a folder - a deterministic,
// realistic spread of a desktop product's files: many small text files (settings, translations,
// scripts), structured binary resources that compress well, and media that do not compress at all.
//
//   corvane-package-data --out DIR --files N --megabytes M [--media-share 0.45] [--seed S]
//
// The same arguments always give the same files. Exit code 0, or 2 on a bad command line or a
// file that cannot be written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string out;
  long files = 0;
  double megabytes = 0;
  double media_share = 0.45;
  uint64_t seed = 7;
};

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t Below(uint64_t n) { return n ? Next() % n : 0; }

 private:
  uint64_t state_;
};

constexpr const char* kWords[] = {"engine",  "window", "render",  "player", "network", "device", "input",
                                  "texture", "shader", "audio",   "memory", "thread",  "config", "update",
                                  "android", "kernel", "display", "touch",  "camera",  "storage"};
constexpr const char* kTextKinds[] = {".ini", ".xml", ".json", ".lua", ".txt", ".cfg"};
constexpr const char* kMediaKinds[] = {".png", ".ogg", ".jpg", ".dat"};
constexpr const char* kFolders[] = {"data\\lang",  "data\\skins", "data\\scripts", "data\\res",
                                    "data\\media", "data\\fonts", "plugins",       "res\\ui",
                                    "res\\icons",  "res\\sounds"};

std::string TextBody(Random& random, size_t size) {
  std::string body;
  while (body.size() < size) {
    body += kWords[random.Below(20)];
    body += random.Below(4) ? " = " : ".";
    body += kWords[random.Below(20)];
    body += std::to_string(random.Below(1000));
    body += "\r\n";
  }
  body.resize(size);
  return body;
}

// Records with a few varying fields: compresses like game resources do.
std::string RecordBody(Random& random, size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i + 16 <= size; i += 16) {
    const uint64_t id = i / 16;
    std::memcpy(&body[i], &id, 8);
    const uint32_t value = static_cast<uint32_t>(random.Below(256));
    std::memcpy(&body[i + 8], &value, 4);
  }
  return body;
}

std::string MediaBody(Random& random, size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t v = random.Next();
    std::memcpy(&body[i], &v, std::min<size_t>(8, size - i));
  }
  return body;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--out")
      options->out = value;
    else if (name == "--files")
      options->files = std::strtol(value, nullptr, 10);
    else if (name == "--megabytes")
      options->megabytes = std::strtod(value, nullptr);
    else if (name == "--media-share")
      options->media_share = std::strtod(value, nullptr);
    else if (name == "--seed")
      options->seed = std::strtoull(value, nullptr, 10);
    else
      return false;
  }
  return !options->out.empty() && options->files > 0 && options->megabytes > 0;
}

std::string HostRelative(std::string windows) {
  for (char& c : windows) {
    if (c == '\\')
      c = '/';
  }
  return windows;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(
        stderr,
        "usage: corvane-package-data --out DIR --files N --megabytes M [--media-share F] [--seed S]\n");
    return 2;
  }
  Random random(options.seed);
  const double total = options.megabytes * 1024 * 1024;
  const long media_files = std::max(1L, options.files / 10);
  const double media_bytes = total * options.media_share;
  const double other_bytes = total - media_bytes;
  const long other_files = options.files - media_files;
  for (long i = 0; i < options.files; ++i) {
    const bool media = i % 10 == 9;
    // Sizes vary around the mean of their kind, so there are small and large files of each.
    const double mean = media ? media_bytes / media_files : other_bytes / other_files;
    const size_t size =
        static_cast<size_t>(mean * (0.25 + 1.5 * static_cast<double>(random.Below(1000)) / 1000.0));
    const char* folder = kFolders[random.Below(std::size(kFolders))];
    std::string name = std::string(folder) + "\\" + std::to_string(i / 200) + "\\" +
                       kWords[random.Below(20)] + "_" + std::to_string(i);
    std::string body;
    if (media) {
      name += kMediaKinds[random.Below(4)];
      body = MediaBody(random, size);
    } else if (i % 3 == 0) {
      name += ".bin";
      body = RecordBody(random, size);
    } else {
      name += kTextKinds[random.Below(6)];
      body = TextBody(random, size);
    }
    const std::filesystem::path path = std::filesystem::path(options.out) / HostRelative(name);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(body.data(), 1, body.size(), file) != body.size()) {
      std::fprintf(stderr, "corvane-package-data: cannot write %s\n", path.c_str());
      if (file)
        std::fclose(file);
      return 2;
    }
    std::fclose(file);
  }
  return 0;
}

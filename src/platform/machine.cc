/*
 * Builds the machine description from machine.ini in the machine root. CurrentMachine finds the
 * root. When the file is missing, it creates the root, a default machine.ini and the Windows
 * folder tree, then parses the file section by section into a MachineConfig and caches it. The
 * cache is keyed by the file's device, inode, size and modification time, so a replaced or edited
 * file is reparsed on the next call while an unchanged one costs one stat. Parsing never fails:
 * each unusable value becomes a warning and the field keeps its default, and warnings go to stderr
 * whenever a config is loaded.
 */
#include "platform/machine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/ini_file.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr char kMachineIni[] = "machine.ini";
constexpr char kStateFolder[] = "state";

// ASCII-only lowercasing, so keys and values compare case-insensitively without depending on the C
// locale.
std::string Lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::optional<uint64_t> ParseUnsigned(const std::string& text) {
  if (text.empty())
    return std::nullopt;
  errno = 0;
  char* end = nullptr;
  // Text with a "0x" prefix is read as hex and anything else as decimal. "0x" alone is not hex and
  // then fails as decimal at the 'x'.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const unsigned long long v = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
  // strtoull accepts a leading minus and wraps the value, so text starting with '-' is refused
  // explicitly. Trailing characters or overflow also give no value; for example, "12a" stops at
  // 'a' and is refused.
  if (errno != 0 || end == text.c_str() || *end != '\0' || text[0] == '-')
    return std::nullopt;
  return v;
}

std::optional<bool> ParseBool(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "yes" || t == "true" || t == "1" || t == "on")
    return true;
  if (t == "no" || t == "false" || t == "0" || t == "off")
    return false;
  return std::nullopt;
}

// "00:50:56:C0:00:08" or "00-50-56-C0-00-08".
std::optional<std::vector<uint8_t>> ParseHardwareAddress(const std::string& text) {
  // Each byte is exactly two hex digits, and the separators ':' and '-' may be mixed. For example,
  // "0A-1b" gives {0x0A, 0x1B}. "0A:" fails because a separator must be followed by a byte, and
  // "A:BC" fails at its first pair.
  std::vector<uint8_t> bytes;
  size_t i = 0;
  while (i < text.size()) {
    if (i + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    i += 2;
    if (i == text.size())
      break;
    if (text[i] != ':' && text[i] != '-')
      return std::nullopt;
    ++i;
    if (i == text.size())
      return std::nullopt;
  }
  if (bytes.empty())
    return std::nullopt;
  return bytes;
}

uint16_t LanguageFromHostLocale() {
  // The first non-empty variable in this order wins, so LC_ALL overrides LC_MESSAGES, which
  // overrides LANG.
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string locale;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  struct Entry {
    const char* prefix;
    uint16_t id;
  };
  // Entries match by prefix in table order, so the region-specific entries must stay ahead of
  // their bare language. An unset or unmatched locale gets the same id as the last entry.
  static constexpr Entry kLocales[] = {
      {"zh_TW", 0x0404}, {"zh_HK", 0x0404}, {"zh", 0x0804}, {"ja", 0x0411}, {"ko", 0x0412},
      {"th", 0x041E},    {"id", 0x0421},    {"vi", 0x042A}, {"ru", 0x0419}, {"en", 0x0409},
  };
  for (const Entry& e : kLocales) {
    if (locale.rfind(e.prefix, 0) == 0)
      return e.id;
  }
  return 0x0409;
}

std::string DefaultUserName() {
  const char* user = std::getenv("USER");
  std::string name = user && *user ? user : "User";
  // Keep the name usable as a Windows folder name.
  for (char& c : name) {
    // Characters that Windows forbids in file names, and control characters, become '_', because
    // the name is used as a profile folder under Users.
    if (std::strchr("<>:\"/\\|?*", c) || static_cast<unsigned char>(c) < 0x20)
      c = '_';
  }
  return name;
}

std::optional<DriveType> ParseDriveType(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "fixed")
    return DriveType::kFixed;
  if (t == "removable")
    return DriveType::kRemovable;
  if (t == "network" || t == "remote")
    return DriveType::kRemote;
  if (t == "cdrom")
    return DriveType::kCdrom;
  if (t == "ramdisk")
    return DriveType::kRamDisk;
  return std::nullopt;
}

std::string AbsoluteUnder(const std::string& root, const std::string& path) {
  // Relative paths are taken under the machine root, and trailing slashes are dropped except for a
  // lone "/". For example, root "/m" with "drive_c/" gives "/m/drive_c"; an empty path stays
  // empty.
  std::string p = path.empty() || path[0] == '/' ? path : root + "/" + path;
  while (p.size() > 1 && p.back() == '/')
    p.pop_back();
  return p;
}

std::string ReadWholeFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void ParseSystem(const IniFile& ini, MachineConfig* m) {
  auto warn = [m](const std::string& key, const std::string& value) {
    m->warnings.push_back("machine.ini [system] " + key + ": value \"" + value + "\" ignored");
  };
  for (const auto& [key, value] : ini.Entries("system")) {
    const std::string k = Lower(key);
    if (k == "version") {
      unsigned major = 0, minor = 0, build = 0;
      char tail = 0;
      // n counts the fields read. "10.0" gives 2 and "10.0.19045" gives 3. "10" gives 1, and
      // "10.0.1x" gives 4 because tail catches the extra character; both are warned about.
      const int n = std::sscanf(value.c_str(), "%u.%u.%u%c", &major, &minor, &build, &tail);
      if (Lower(value) == "unavailable") {
        m->version_query_available = false;
      } else if (n == 2 || n == 3) {
        m->version_major = major;
        m->version_minor = minor;
        m->version_build = n == 3 ? build : 0;
      } else {
        warn(key, value);
      }
    } else if (k == "service_pack") {
      m->service_pack = Utf8ToWide(value);
    } else if (k == "platform_id") {
      if (auto v = ParseUnsigned(value))
        m->platform_id = static_cast<uint32_t>(*v);
      else
        warn(key, value);
    } else if (k == "64bit") {
      if (auto v = ParseBool(value))
        m->is_64bit = *v;
      else
        warn(key, value);
    } else if (k == "wow64_probe") {
      if (auto v = ParseBool(value))
        m->wow64_probe_available = *v;
      else
        warn(key, value);
    } else if (k == "ansi_code_page") {
      auto v = ParseUnsigned(value);
      // A code page is accepted only when WideToCodePage gives non-empty output for a
      // one-character string with it.
      if (v && !WideToCodePage(L"A", static_cast<unsigned>(*v)).empty()) {
        m->ansi_code_page = static_cast<unsigned>(*v);
      } else {
        warn(key, value);
      }
    } else if (k == "language_id") {
      auto v = ParseUnsigned(value);
      if (v && *v <= 0xFFFF)
        m->language_id = static_cast<uint16_t>(*v);
      else
        warn(key, value);
    } else if (k == "user_name") {
      if (!value.empty() && value.find_first_of("<>:\"/\\|?*") == std::string::npos) {
        m->user_name = Utf8ToWide(value);
      } else {
        warn(key, value);
      }
    } else if (k == "processor_count") {
      auto v = ParseUnsigned(value);
      if (v && *v < 4096)
        m->processor_count = static_cast<uint32_t>(*v);
      else
        warn(key, value);
    } else if (k == "processor_type") {
      if (auto v = ParseUnsigned(value))
        m->processor_type = static_cast<uint32_t>(*v);
      else
        warn(key, value);
    } else if (k == "memory_mb") {
      if (auto v = ParseUnsigned(value))
        m->memory_mb = *v;
      else
        warn(key, value);
    } else {
      m->warnings.push_back("machine.ini [system]: unknown key \"" + key + "\" ignored");
    }
  }
}

void ParseDrives(const IniFile& ini, MachineConfig* m) {
  for (const std::string& section : ini.SectionNames()) {
    const std::string s = Lower(section);
    // Only sections whose name starts with "drive" describe drives. For example, "[drive C:]"
    // lowercases to "drive c:", leaving " c:" after the prefix. Leading spaces and one trailing
    // colon are removed, and "c" becomes letter 'C'.
    if (s.rfind("drive", 0) != 0)
      continue;
    std::string letter_text = s.substr(5);
    letter_text.erase(0, letter_text.find_first_not_of(' '));
    if (!letter_text.empty() && letter_text.back() == ':')
      letter_text.pop_back();
    if (letter_text.size() != 1 || letter_text[0] < 'a' || letter_text[0] > 'z') {
      m->warnings.push_back("machine.ini [" + section + "]: not a drive letter, section ignored");
      continue;
    }
    DriveConfig drive;
    drive.letter = static_cast<wchar_t>(letter_text[0] - 'a' + 'A');
    bool has_folder = false;
    bool has_device = false;
    for (const auto& [key, value] : ini.Entries(section)) {
      const std::string k = Lower(key);
      if (k == "host_folder") {
        drive.host_folder = AbsoluteUnder(m->root, value);
        // The last host_folder key decides; an empty value leaves the drive without a folder, and
        // the drive is dropped below.
        has_folder = !value.empty();
      } else if (k == "type") {
        if (auto t = ParseDriveType(value))
          drive.type = *t;
        else
          m->warnings.push_back("machine.ini [" + section + "] type: \"" + value + "\" ignored");
      } else if (k == "file_system") {
        drive.file_system = value;
      } else if (k == "device") {
        drive.device_name = Utf8ToWide(value);
        has_device = true;
      } else if (k == "free_mib") {
        if (auto v = ParseUnsigned(value))
          drive.free_mib = *v;
        else
          m->warnings.push_back("machine.ini [" + section + "] free_mib: \"" + value + "\" ignored");
      } else {
        m->warnings.push_back("machine.ini [" + section + "]: unknown key \"" + key + "\" ignored");
      }
    }
    if (!has_folder) {
      m->warnings.push_back("machine.ini [" + section + "]: no host_folder, drive ignored");
      continue;
    }
    if (!has_device) {
      // Without a device key, the volume is numbered by the letter's offset from A, so D gets
      // HarddiskVolume3.
      drive.device_name = L"\\Device\\HarddiskVolume" + std::to_wstring(drive.letter - L'A');
    }
    // When two sections name the same letter, the earlier one is kept.
    if (m->FindDrive(drive.letter)) {
      m->warnings.push_back("machine.ini [" + section + "]: drive given twice, later one ignored");
      continue;
    }
    m->drives.push_back(std::move(drive));
  }
  // With no usable drive section, the machine gets C under the root and Z at the host's root
  // folder, as in the default machine.ini.
  if (m->drives.empty()) {
    m->drives.push_back(
        {L'C', m->root + "/drive_c", DriveType::kFixed, "NTFS", L"\\Device\\HarddiskVolume2", {}});
    m->drives.push_back({L'Z', "/", DriveType::kFixed, "NTFS", L"\\Device\\HarddiskVolume25", {}});
  }
  // Drives are kept in letter order whatever order their sections came in.
  std::sort(m->drives.begin(), m->drives.end(),
            [](const DriveConfig& a, const DriveConfig& b) { return a.letter < b.letter; });
}

// "host:port -> connect_host:connect_port"; either port may be left out (any port / same port).
std::optional<std::string> ParseConnectTo(const std::string& value) {
  const size_t arrow = value.find("->");
  if (arrow == std::string::npos)
    return std::nullopt;
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
  };
  auto split = [](const std::string& s, std::string* host, std::string* port) {
    // The last colon splits the host from the port. A text ending in ']' is a bracketed host
    // without a port, so its inner colons are not taken as one.
    const size_t colon = s.rfind(':');
    if (colon == std::string::npos || s.back() == ']') {
      *host = s;
      port->clear();
    } else {
      *host = s.substr(0, colon);
      *port = s.substr(colon + 1);
    }
    // A port must be all digits and a host must contain no blanks.
    if (!port->empty() && port->find_first_not_of("0123456789") != std::string::npos)
      return false;
    return host->find_first_of(" \t") == std::string::npos;
  };
  std::string from_host, from_port, to_host, to_port;
  // Both sides must parse and the source host may not be empty; the target host may be.
  if (!split(trim(value.substr(0, arrow)), &from_host, &from_port) ||
      !split(trim(value.substr(arrow + 2)), &to_host, &to_port) || from_host.empty()) {
    return std::nullopt;
  }
  return from_host + ":" + from_port + ":" + to_host + ":" + to_port;
}

void ParseNetwork(const IniFile& ini, MachineConfig* m) {
  for (const auto& [key, value] : ini.Entries("network")) {
    const std::string k = Lower(key);
    // Keys are compared lowercased, so "Map.1" counts too; the rest of a map key only keeps
    // entries apart and is not stored.
    if (k.rfind("map.", 0) == 0) {
      if (auto entry = ParseConnectTo(value))
        m->connect_to.push_back(*entry);
      else
        m->warnings.push_back("machine.ini [network] " + key + ": \"" + value +
                              "\" is not HOST:PORT -> HOST:PORT");
    } else if (k == "ca_file") {
      // A Windows path is translated when it is used (network_settings.cc); a host path stays.
      m->ca_file = value;
    } else if (k == "adapters") {
      if (Lower(value) == "unreadable")
        m->adapters_unreadable = true;
      else
        m->warnings.push_back("machine.ini [network] adapters: only \"unreadable\" is understood");
    } else if (k.rfind("adapter.", 0) == 0) {
      std::istringstream words(value);
      std::string mac_text, mask;
      // The first word is the hardware address; each further word is stored as an address mask of
      // that adapter.
      words >> mac_text;
      auto mac = ParseHardwareAddress(mac_text);
      if (!mac) {
        m->warnings.push_back("machine.ini [network] " + key + ": \"" + value + "\" has no hardware address");
        continue;
      }
      // The adapter name is the key after "adapter.", in the case the file gave it.
      NetworkAdapter adapter{key.substr(8), *mac, {}};
      while (words >> mask)
        adapter.ip_masks.push_back(mask);
      // adapters holds no value until the first valid adapter line, so a machine without adapter
      // keys can be told apart from one that lists adapters.
      if (!m->adapters)
        m->adapters.emplace();
      m->adapters->push_back(std::move(adapter));
    } else {
      m->warnings.push_back("machine.ini [network]: unknown key \"" + key + "\" ignored");
    }
  }
}

void ParseDisplay(const IniFile& ini, MachineConfig* m) {
  if (auto depth = ini.Get("display", "depth")) {
    auto v = ParseUnsigned(*depth);
    if (v && (*v == 8 || *v == 16 || *v == 24 || *v == 32))
      m->display_depth = static_cast<int>(*v);
    else
      m->warnings.push_back("machine.ini [display] depth: \"" + *depth + "\" ignored (8, 16, 24 or 32)");
  }
}

std::shared_ptr<MachineConfig> ParseMachine(const std::string& root, const std::string& text) {
  auto m = std::make_shared<MachineConfig>();
  m->root = root;
  // Language and user name start from the host and are replaced only by valid [system] keys.
  m->language_id = LanguageFromHostLocale();
  m->user_name = Utf8ToWide(DefaultUserName());
  const IniFile ini = IniFile::Parse(text);
  // Unreadable lines are reported first, in file order, ahead of the per-section warnings.
  for (const IniFile::BadLine& bad : ini.bad_lines()) {
    m->warnings.push_back("machine.ini line " + std::to_string(bad.line_number) + ": \"" + bad.text +
                          "\" is not a section, a key or a comment; ignored");
  }
  // The sections are parsed one after another into the same config; an absent section leaves its
  // fields at their defaults, except drives, which fall back to C and Z.
  ParseSystem(ini, m.get());
  ParseDrives(ini, m.get());
  ParseNetwork(ini, m.get());
  ParseDisplay(ini, m.get());
  return m;
}

// The text written as machine.ini when a root has none. user_name is filled with the sanitised
// host user, so the file agrees with the parser's default.
std::string DefaultMachineIni() {
  return "; The Windows machine the Corvane installer runs on. Keys left out take the host's figures\n"
         "; (processors, memory, free space, network adapters, display depth) or defaults.\n"
         "[system]\n"
         "version = 10.0.19045\n"
         "service_pack =\n"
         "64bit = yes\n"
         "ansi_code_page = 1252\n"
         "; language_id = 0x0409\n"
         "user_name = " +
         DefaultUserName() +
         "\n"
         "\n"
         "[drive C]\n"
         "host_folder = drive_c\n"
         "type = fixed\n"
         "file_system = NTFS\n"
         "device = \\Device\\HarddiskVolume2\n"
         "\n"
         "[drive Z]\n"
         "host_folder = /\n"
         "type = fixed\n"
         "file_system = NTFS\n"
         "device = \\Device\\HarddiskVolume25\n"
         "\n"
         "[network]\n"
         "; map.1 = download.example.com:443 -> 127.0.0.1:8443\n"
         "; ca_file = C:\\Windows\\corvane-ca.pem\n"
         "\n"
         "[display]\n"
         "; depth = 32\n";
}

bool MakeFolders(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  // create_directories succeeds when the folders already exist; error is optional and is filled
  // only on failure.
  std::filesystem::create_directories(path, ec);
  if (ec) {
    if (error)
      *error = "cannot create " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Identifies one version of machine.ini. A rename-replace gives a new inode, and an edit normally
// changes the size or modification time; any difference makes CurrentMachine parse again. A
// missing file has exists false and all other fields zero.
struct CacheKey {
  std::string root;
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const CacheKey&) const = default;
};

CacheKey KeyFor(const std::string& root) {
  CacheKey key;
  key.root = root;
  struct stat st;
  if (stat((root + "/" + kMachineIni).c_str(), &st) == 0) {
    key.exists = true;
    key.dev = st.st_dev;
    key.ino = st.st_ino;
    key.size = st.st_size;
    // Full nanoseconds, so two edits within the same second still give different keys.
    key.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return key;
}

std::mutex g_cache_lock;  // Guards the two values below; machine.ini is read by any thread.
CacheKey g_cache_key;
std::shared_ptr<const MachineConfig> g_cache;

}  // namespace

const DriveConfig* MachineConfig::FindDrive(wchar_t letter) const {
  // Lowercase ASCII letters are upper-cased because drives are stored with upper-case letters.
  const wchar_t upper =
      letter >= L'a' && letter <= L'z' ? static_cast<wchar_t>(letter - L'a' + L'A') : letter;
  for (const DriveConfig& d : drives) {
    if (d.letter == upper)
      return &d;
  }
  return nullptr;
}

std::string MachineRootPath() {
  const char* env = std::getenv("CORVANE_MACHINE");
  std::string root;
  if (env && *env) {
    root = env;
  } else {
    const char* home = std::getenv("HOME");
    // Without the environment variable, the root lies under HOME, or under /tmp when HOME is unset
    // or empty.
    root = std::string(home && *home ? home : "/tmp") + "/.local/share/corvane/machine";
  }
  // A relative root is made absolute against the current directory, so later joins give absolute
  // paths. Trailing slashes are then removed, keeping a lone "/".
  if (root[0] != '/') {
    std::error_code ec;
    root = std::filesystem::absolute(root, ec).string();
  }
  while (root.size() > 1 && root.back() == '/')
    root.pop_back();
  return root;
}

std::shared_ptr<const MachineConfig> ReadMachineConfig(const std::string& root) {
  bool ok = false;
  const std::string text = ReadWholeFile(root + "/" + kMachineIni, &ok);
  // A missing or unreadable file is parsed as empty text, giving the defaults, and its warning is
  // put ahead of the others.
  auto m = ParseMachine(root, ok ? text : std::string());
  if (!ok)
    m->warnings.insert(m->warnings.begin(), "machine.ini missing in " + root + "; defaults used");
  return m;
}

bool InitializeMachine(const std::string& root, std::string* error) {
  namespace fs = std::filesystem;
  if (root.empty()) {
    if (error)
      *error = "empty machine root";
    return false;
  }
  // The state folder is created together with the root, since the state files live there.
  if (!MakeFolders(root, error) || !MakeFolders(fs::path(root) / kStateFolder, error))
    return false;
  const fs::path ini_path = fs::path(root) / kMachineIni;
  // An existing machine.ini is never rewritten here.
  if (!fs::exists(ini_path)) {
    // Written under a temporary name first, so that a reader never sees half a file.
    const fs::path temp = fs::path(root) / "machine.ini.new";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << DefaultMachineIni();
      if (!out) {
        if (error)
          *error = "cannot write " + temp.string();
        return false;
      }
    }
    std::error_code ec;
    fs::rename(temp, ini_path, ec);
    if (ec) {
      if (error)
        *error = "cannot write " + ini_path.string() + ": " + ec.message();
      return false;
    }
  }
  // The folders follow the config as just read, so a C: drive or user name set in an existing
  // machine.ini is honoured.
  const auto config = ReadMachineConfig(root);
  const DriveConfig* c = config->FindDrive(L'C');
  if (!c)
    return true;  // A machine without C: has no Windows folders to make.
  const fs::path drive_c = c->host_folder;
  const std::string user = WideToUtf8(config->user_name);
  const fs::path profile = drive_c / "Users" / user;
  const fs::path folders[] = {
      drive_c / "Windows" / "System32",
      drive_c / "Windows" / "Temp",
      drive_c / "Program Files",
      drive_c / "ProgramData",
      drive_c / "Users" / "Public" / "Desktop",
      profile / "Desktop",
      profile / "Documents",
      profile / "AppData" / "Local" / "Temp",
      profile / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs",
  };
  for (const fs::path& f : folders) {
    if (!MakeFolders(f, error))
      return false;
  }
  // Only a 64-bit machine gets the second program folder.
  if (config->is_64bit && !MakeFolders(drive_c / "Program Files (x86)", error))
    return false;
  return true;
}

std::shared_ptr<const MachineConfig> CurrentMachine() {
  const std::string root = MachineRootPath();
  // The lock spans the stat, any initialization and the cache update, so concurrent first calls in
  // one process initialize only once.
  std::lock_guard<std::mutex> hold(g_cache_lock);
  CacheKey key = KeyFor(root);
  if (g_cache && key == g_cache_key)
    return g_cache;
  std::string init_error;
  // Only a missing machine.ini triggers initialization. A failure is not fatal; it becomes a
  // warning on the config built from defaults.
  if (!key.exists) {
    InitializeMachine(root, &init_error);
    // The key is taken again so that it describes the file just written; otherwise the next call
    // would see a changed key and parse again.
    key = KeyFor(root);
  }
  // The new config is not yet shared, so adding a warning through a non-const pointer changes
  // nothing another caller holds.
  auto config = std::const_pointer_cast<MachineConfig>(ReadMachineConfig(root));
  if (!init_error.empty())
    config->warnings.push_back("machine root not created: " + init_error);
  // Warnings are printed once per load, not on cached returns.
  for (const std::string& w : config->warnings)
    std::fprintf(stderr, "corvane machine: %s\n", w.c_str());
  g_cache_key = key;
  g_cache = config;
  return g_cache;
}

std::optional<std::string> MachineIniValue(std::string_view section, std::string_view key) {
  const auto machine = CurrentMachine();
  bool ok = false;
  // The file is read and parsed again on each call instead of using the cached config, so any key
  // can be returned, including keys MachineConfig does not hold.
  const std::string text = ReadWholeFile(machine->root + "/" + kMachineIni, &ok);
  if (!ok)
    return std::nullopt;
  return IniFile::Parse(text).Get(section, key);
}

std::string MachineStatePath(std::string_view name) {
  // The folder is created on each call, with errors ignored, so a state path stays usable even if
  // the folder was removed after start-up.
  const std::string folder = CurrentMachine()->root + "/" + kStateFolder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder + "/" + std::string(name);
}

}  // namespace platform

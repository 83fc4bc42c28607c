// IAppConfig: the constants compiled into the installer (product names, folder names, publisher,
// the two 32-hex-digit codes). One object for the process, made on first use by GetAppConfig and
// kept until the process ends.
//
//   std::wstring work = app::GetAppConfig().GetWorkFolder();
//
// Narrow results are in the machine's ANSI code page, wide results are UTF-16 text. Each call
// returns a new string.
//
// Thread: GetAppConfig's first call happens on the UI thread during start-up; afterwards any
// thread may call it. The folder operations read RunSettings::product_name as it is at that moment.
#ifndef APP_APP_CONFIG_H_
#define APP_APP_CONFIG_H_

#include <cstdint>
#include <string>

namespace app {

// The operations stand in a fixed order (the order of the configuration's function table), so a
// replacement configuration keeps the slots where callers expect them.
class IAppConfig {
 public:
  virtual ~IAppConfig() = default;

  virtual int32_t GetConfigVersion() const = 0;
  virtual std::wstring GetShortcutExtension() const = 0;
  // Token the analytics send when the built-in token is empty; the Cn form when the chosen
  // language's id is 0 (simplified Chinese), the Intl form otherwise.
  virtual std::string GetDefaultTokenCn() const = 0;
  virtual std::string GetDefaultTokenIntl() const = 0;
  // Second code issued by the product's services; start-up stores it, nothing else reads it.
  virtual std::string GetAppCodeCn() const = 0;
  virtual std::string GetAppCodeIntl() const = 0;
  virtual std::string GetProductNameA() const = 0;
  virtual std::wstring GetProtocolDescription() const = 0;
  virtual std::wstring GetPublisher() const = 0;
  virtual std::string GetLogFolderName() const = 0;
  // GetDataFolder() + "\CorvaneDownloader": the installer's work folder (log files).
  virtual std::wstring GetWorkFolder() const = 0;
  // Local application-data folder (not created) + "\" + the built-in product name.
  virtual std::wstring GetDataFolder() const = 0;
  virtual std::string GetLogFolderNameAlt() const = 0;
  virtual std::wstring GetPackFolderName() const = 0;
  virtual std::wstring GetProductNameW() const = 0;
};

// The process's configuration; never null.
IAppConfig& GetAppConfig();

}  // namespace app

#endif  // APP_APP_CONFIG_H_

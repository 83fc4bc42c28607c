#include "app/normal_app_config.h"

#include <memory>

#include "app/app_config_factory.h"
#include "app/run_settings.h"
#include "platform/shell_folders.h"

namespace app {

namespace {

// Both editions use the same codes today; they stay separate operations so that a deployment can
// issue different ones per edition.
constexpr char kDefaultToken[] = "5C1D7A90E3B24F68A0D9C4B1726E8F35";
constexpr char kAppCode[] = "B7F20E9A4C6D13582E0F9A7C64D1B03E";

}  // namespace

int32_t NormalAppConfig::GetConfigVersion() const {
  return 1000;
}

std::wstring NormalAppConfig::GetShortcutExtension() const {
  return L".lnk";
}

std::string NormalAppConfig::GetDefaultTokenCn() const {
  return kDefaultToken;
}

std::string NormalAppConfig::GetDefaultTokenIntl() const {
  return kDefaultToken;
}

std::string NormalAppConfig::GetAppCodeCn() const {
  return kAppCode;
}

std::string NormalAppConfig::GetAppCodeIntl() const {
  return kAppCode;
}

std::string NormalAppConfig::GetProductNameA() const {
  return "Corvane";
}

std::wstring NormalAppConfig::GetProtocolDescription() const {
  return L"URL:Corvane Protocol";
}

std::wstring NormalAppConfig::GetPublisher() const {
  return L"Palverin Technology Co. Ltd.";
}

std::string NormalAppConfig::GetLogFolderName() const {
  return "CorvaneDownloaderLog";
}

std::wstring NormalAppConfig::GetWorkFolder() const {
  return GetDataFolder() + L"\\CorvaneDownloader";
}

std::wstring NormalAppConfig::GetDataFolder() const {
  // Not created here: conf.ini's first write creates the folder, the work folder is created by
  // start-up. Before the built-in settings are read the product name is empty and the result ends
  // in a separator.
  return platform::GetSpecialFolderPath(platform::kCsidlLocalAppData, /*create=*/false) + L"\\" +
         GetRunSettings().product_name;
}

std::string NormalAppConfig::GetLogFolderNameAlt() const {
  return "CorvaneDownloaderLog";
}

std::wstring NormalAppConfig::GetPackFolderName() const {
  return L"CorvanePackFileder";
}

std::wstring NormalAppConfig::GetProductNameW() const {
  return L"Corvane";
}

IAppConfig& GetAppConfig() {
  // Made once through the factory and never destroyed: callers on worker threads may still ask for
  // it while the process winds down.
  static IAppConfig* const config = [] {
    ConcreteFactory<IAppConfig, NormalAppConfig> factory;
    return factory.Create().release();
  }();
  return *config;
}

}  // namespace app

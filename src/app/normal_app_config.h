// NormalAppConfig: the installer's one configuration (see app_config.h for the contract). It has no
// fields; every operation returns a fresh string.
#ifndef APP_NORMAL_APP_CONFIG_H_
#define APP_NORMAL_APP_CONFIG_H_

#include "app/app_config.h"

namespace app {

class NormalAppConfig : public IAppConfig {
 public:
  int32_t GetConfigVersion() const override;
  std::wstring GetShortcutExtension() const override;
  std::string GetDefaultTokenCn() const override;
  std::string GetDefaultTokenIntl() const override;
  std::string GetAppCodeCn() const override;
  std::string GetAppCodeIntl() const override;
  std::string GetProductNameA() const override;
  std::wstring GetProtocolDescription() const override;
  std::wstring GetPublisher() const override;
  std::string GetLogFolderName() const override;
  std::wstring GetWorkFolder() const override;
  std::wstring GetDataFolder() const override;
  std::string GetLogFolderNameAlt() const override;
  std::wstring GetPackFolderName() const override;
  std::wstring GetProductNameW() const override;
};

}  // namespace app

#endif  // APP_NORMAL_APP_CONFIG_H_

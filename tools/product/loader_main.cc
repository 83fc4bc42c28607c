// The product's loader (bin\tamberloader.exe), started at log-on by the Run value: records its
// start and starts the product executable beside it without waiting for it.
#include <memory>
#include <string>

#include "platform/process.h"
#include "product_state.h"
#include "sysutil/file_util.h"

int main() {
  const std::wstring product = sysutil::FolderPart(product::OwnWindowsPath()) + L"Corvane.exe";
  product::RecordProductEvent("tamberloader.exe", "start", "");
  std::unique_ptr<platform::Process> started = platform::Process::Launch(L"\"" + product + L"\"", {});
  return started ? 0 : 1;
}

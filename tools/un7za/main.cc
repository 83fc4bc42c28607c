// The machine's 7-Zip console tool (7za.exe): see seven_zip_console.h.
#include <string>
#include <vector>

#include "seven_zip_console.h"

int main(int argc, char** argv) {
  return un7za::RunSevenZipConsole(std::vector<std::string>(argv + 1, argv + argc));
}

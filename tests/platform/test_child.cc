// A small program for the process tests, started through the stand-in as a child:
//   test_child exit N          ends with exit code N
//   test_child out N           writes N bytes ('a' + i % 26) to standard output, then ends with 0
//   test_child streams         writes a fixed text with a zero byte to each stream, ends with 7
//   test_child sleep MS        sleeps, then ends with 0
//   test_child args A B ...    writes each argument in brackets on standard output
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  const std::string mode = argv[1];
  if (mode == "exit" && argc == 3)
    return std::atoi(argv[2]);
  if (mode == "out" && argc == 3) {
    const long n = std::atol(argv[2]);
    std::string block;
    for (long i = 0; i < n; ++i)
      block.push_back(static_cast<char>('a' + i % 26));
    std::fwrite(block.data(), 1, block.size(), stdout);
    return 0;
  }
  if (mode == "streams") {
    std::fwrite("to out\0\xFF\n", 1, 9, stdout);
    std::fwrite("to err\r\n", 1, 8, stderr);
    return 7;
  }
  if (mode == "sleep" && argc == 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    return 0;
  }
  if (mode == "args") {
    for (int i = 2; i < argc; ++i)
      std::printf("[%s]", argv[i]);
    return 0;
  }
  return 2;
}

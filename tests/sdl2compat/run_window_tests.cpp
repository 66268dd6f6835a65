// Runs the window tests on SDL 2 over SDL 3 (sdl2-compat), as
// scripts/fetch_sdl2compat.sh unpacks it from Debian 13's packages into
// QB_SDL2COMPAT_DIR: the tests that QB_SDL2COMPAT_FILTER picks, with the
// arguments given here (ctest's --gtest_filter for one test comes after the
// picking filter and wins), run through Debian 13's dynamic loader on those
// libraries (SDL 3 needs a newer C library than the system's), and so is
// every game that they start. Both check that libSDL3 is loaded.
//
// Where the packages could not be fetched, the tests are skipped (exit
// status kSkipped, which ctest takes for that), with the reason that the
// fetch gave; where no fetch was tried, they fail.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSkipped = 77;

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = QB_SDL2COMPAT_DIR;
  const std::string lib = dir + "/root/usr/lib/x86_64-linux-gnu";
  const std::string loader = lib + "/ld-linux-x86-64.so.2";
  const std::string libraryPath =
      lib + "/sdl2-compat:" + lib + ":/lib/x86_64-linux-gnu:/usr/lib/x86_64-linux-gnu";

  std::vector<std::string> args;
  bool listing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0) listing = true;
  }
  // The list of tests is the same on any SDL.
  if (!listing) {
    if (exists(dir + "/complete")) {
      args = {loader, "--library-path", libraryPath};
      setenv("QB_GAME_LOADER", loader.c_str(), 1);
      setenv("QB_GAME_LIBRARY_PATH", libraryPath.c_str(), 1);
      setenv("QB_REQUIRED_LIBRARY", "libSDL3.so", 1);
    } else if (exists(dir + "/unavailable")) {
      std::cout << "Skipped: sdl2-compat over SDL 3 could not be fetched from Debian 13: "
                << contents(dir + "/unavailable") << "\n";
      return kSkipped;
    } else {
      std::cerr << "sdl2-compat over SDL 3 has not been fetched into " << dir
                << ": scripts/fetch_sdl2compat.sh " << dir << " does it (make test runs it)\n";
      return 1;
    }
  }
  args.push_back(QB_WINDOW_TESTS);
  args.push_back("--gtest_filter=" QB_SDL2COMPAT_FILTER);
  args.insert(args.end(), argv + 1, argv + argc);

  std::vector<char*> pointers;
  for (auto& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
  std::perror(pointers[0]);
  return 127;
}

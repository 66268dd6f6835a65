/*
 * Makes a uniquely named folder under the system's temporary folder with mkdtemp, and removes it
 * with everything inside when the object is destroyed.
 */
#include "support/private_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

PrivateDir::PrivateDir(const std::string& prefix) {
  // mkdtemp fills in the six trailing X's of this buffer in place.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp makes the folder with mode 0700.
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot create a folder " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

PrivateDir::~PrivateDir() {
  // The error_code overload keeps the destructor from throwing, even when the folder is already
  // gone.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport

// A folder of a test's own under the system's temporary folder, readable by
// this user only, for programs that a test starts and that want a home for
// their settings, logs or sockets.
#pragma once

#include <string>

namespace testsupport {

class PrivateDir {
 public:
  // Creates <tmp>/<prefix>XXXXXX with mode 0700. Throws std::runtime_error
  // when it cannot.
  explicit PrivateDir(const std::string& prefix);
  // Removes the folder and everything in it.
  ~PrivateDir();
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testsupport

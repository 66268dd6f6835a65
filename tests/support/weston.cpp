#include "support/weston.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "support/game_process.h"
#include "support/private_dir.h"

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Generous: the tests also run many at once under sanitizers.
constexpr auto kStartTimeout = 60s;

// Whether a server takes connections on the Unix socket at `path`.
bool accepts(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool Weston::installed() { return !findInPath("weston").empty(); }

Weston::Weston() : runtimeDir_(std::make_unique<PrivateDir>("quillombird-wayland-")) {
  SpawnOptions options;
  options.argv = {"weston", "--backend=headless-backend.so", "--socket=" + socket_,
                  "--no-config"};
  // Nothing may lead weston to an X server or another compositor.
  options.env = {{"XDG_RUNTIME_DIR", runtimeDir_->path()},
                 {"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"WAYLAND_SOCKET", std::nullopt}};
  options.keepStdout = true;
  process_ = std::make_unique<ChildProcess>(options);

  const std::string path = runtimeDir_->path() + "/" + socket_;
  awaitReady(*process_, "weston", kStartTimeout, [&] { return accepts(path); });
}

Weston::~Weston() {
  if (process_) process_->stop();
}

const std::string& Weston::runtimeDir() const { return runtimeDir_->path(); }

}  // namespace testsupport

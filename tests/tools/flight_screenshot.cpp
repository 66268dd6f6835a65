// Saves a picture of the bird high in flight, for the documentation: runs
// the game in a real window on a private Xvfb server, flies the bird up with
// keys typed through the server and saves what the window shows as a PNG.
//
//   flight_screenshot [PATH]   (default: docs/flight.png; `make screenshot`)
//
// A steady hold of both keys keeps the bird low, as fatigue stops the wings
// for most of each tooth of its saw; letting go for a moment just before
// fatigue jumps keeps it lower, and the bird climbs to the top.
#include <chrono>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/game_process.h"
#include "support/screen_reader.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace testsupport;

constexpr std::chrono::seconds kWait{60};

struct Shot {
  Image grab;
  Picture picture;
  ScreenText text;
};

GameLaunch launch(const std::string& display) {
  GameLaunch how;
  how.display = display;
  return how;
}

class Flight {
 public:
  Flight() : x_(xvfb_.display()), game_(gameSpawnOptions(launch(xvfb_.display()))) {
    const auto window = x_.waitForWindow(game_.pid(), kWait);
    if (!window || !x_.waitMapped(*window, kWait) || !x_.focus(*window, kWait)) {
      throw std::runtime_error("the game's window did not appear and take the focus; stderr: " +
                               game_.stderrText());
    }
    window_ = *window;
  }

  Shot grab() {
    Shot shot;
    shot.grab = x_.grab(window_);
    shot.picture = pictureOf(shot.grab);
    shot.text = readScreenText(shot.picture);
    return shot;
  }

  // Takes screenshots until one satisfies `done` and answers it; throws,
  // naming `what`, when none has for a long time or the game has ended.
  // `meanwhile` sees each screenshot that does not satisfy `done`.
  Shot waitFor(const std::string& what, const std::function<bool(const Shot&)>& done,
               const std::function<void(const Shot&)>& meanwhile = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      Shot shot = grab();
      if (done(shot)) return shot;
      if (!game_.running() || std::chrono::steady_clock::now() >= deadline) {
        throw std::runtime_error("the window never showed " + what + "; it last read\n" +
                                 shot.text.describe());
      }
      if (meanwhile) meanwhile(shot);
      std::this_thread::sleep_for(5ms);
    }
  }

  void press(const std::string& key) { x_.pressKey(key); }
  void release(const std::string& key) { x_.releaseKey(key); }

 private:
  Xvfb xvfb_;
  X11Client x_;
  ChildProcess game_;
  XWindow window_ = 0;
};

bool bothCountsCapped(const Shot& shot) {
  return shot.text.numberAfter("Leftcount: ") == "35.0000000"s &&
         shot.text.numberAfter("Right count: ") == "35.0000000"s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "docs/flight.png";
  try {
    Flight flight;
    flight.press("z");
    flight.press("m");
    const Shot high = flight.waitFor(
        "the bird high in flight, both keys held",
        [](const Shot& s) {
          const auto body = s.text.valueAfter("Target Y: ");
          const auto left = s.text.valueAfter("Leftcount: ");
          const auto right = s.text.valueAfter("Right count: ");
          return body && *body < 160 && left && *left >= 20 && right && *right >= 20;
        },
        [&](const Shot& s) {
          if (!bothCountsCapped(s) || redBarHeight(s.picture) > 88) return;
          flight.release("z");
          flight.release("m");
          flight.waitFor("the counts let go", [](const Shot& t) {
            return t.text.numberAfter("Leftcount: ") == "0.00000000"s;
          });
          flight.press("z");
          flight.press("m");
        });
    if (!savePng(high.grab, path)) throw std::runtime_error("cannot write " + path);
    std::cout << "window saved as " << path << "\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "flight_screenshot: " << error.what() << "\n";
    return 1;
  }
}

// Reading the game's window from a screenshot as a person would: the
// statistics column, the two flap message rows, the key hint and the height
// of the red fatigue bar.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/frame.h"
#include "support/x11_client.h"

namespace testsupport {

// A grab of the real window as a picture the frame readers take.
Picture pictureOf(const Image& grab);

// The texts of one frame, each as read back from the pixels ("" where
// nothing is drawn, '?' for a cell that matches no glyph).
struct ScreenText {
  std::vector<std::string> rows;  // the twelve statistics rows, top first
  std::string leftFlap;           // the message row at y 120
  std::string rightFlap;          // the message row at y 130
  std::string hint;               // the row at y 460

  // The text after `label` in the statistics row that starts with it
  // ("Leftwing: " gives "439.000000"); nullopt when no row does.
  std::optional<std::string> numberAfter(std::string_view label) const;
  // That text as a number; nullopt when it is missing or not a number.
  std::optional<double> valueAfter(std::string_view label) const;
  // All rows, one per line, for failure messages.
  std::string describe() const;
};

ScreenText readScreenText(const Picture& screen);

// Height of the red bar that hangs from the top left corner: the number of
// red pixels down column 0 from the top. Text never lights a cell's leftmost
// column, so the white rows drawn over the bar leave that column red.
int redBarHeight(const Picture& screen);

}  // namespace testsupport

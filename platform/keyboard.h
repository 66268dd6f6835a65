// The polled keyboard: one table over the virtual-key codes 0 to 255.
#pragma once

namespace platform {

constexpr int KEY_ESCAPE = 27;
constexpr int KEY_M = 77;
constexpr int KEY_Z = 90;

// Number of times `key` went down (repeats excluded) since the last KeyHit of
// that key; resets that number. Processes every pending window event first.
// A code outside 0 to 255 answers 0 and touches nothing.
int KeyHit(int key);

// 1 while `key` is held, else 0. Processes every pending window event first.
// A code outside 0 to 255 answers 0 and touches nothing.
int KeyDown(int key);

// The table behind KeyHit and KeyDown, free of any window system.
class KeyTable {
 public:
  static constexpr int kKeys = 256;

  // A key went down; `repeat` marks the keyboard's auto-repeat.
  void press(int code, bool repeat);
  void release(int code);
  // Forgets every held key and every hit.
  void clear();
  // Keys found still down after a clear (`down` lists all 256 codes): each
  // is forgotten again and counts only once it has been released and
  // pressed anew.
  void ignoreUntilReleased(const bool* down);
  // A key-up that only a key still waiting for its release (above) takes
  // note of; for the others it changes nothing.
  void endWaitForRelease(int code);
  int hit(int code);
  bool down(int code) const;

 private:
  static bool inRange(int code) { return code >= 0 && code < kKeys; }
  bool held_[kKeys] = {};
  bool ignoreUntilUp_[kKeys] = {};
  int hits_[kKeys] = {};
};

}  // namespace platform

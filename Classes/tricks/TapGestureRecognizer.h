// Recognises taps: touches of at most 150 ms that drift at most 20 units; for a multi-tap each
// next tap starts within 220 ms of the last one's end and within 20 units of where it ended.
#pragma once

#include "tricks/GestureRecognizer.h"

class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr float kMaxDrift = 20;
  static constexpr int64_t kMaxTapMs = 150;
  static constexpr int64_t kMaxGapMs = 220;

  static TapGestureRecognizer* create();
  const char* className() const override { return "TapGestureRecognizer"; }

  void setNumberOfTapsRequired(unsigned n) { numberOfTapsRequired = n; }
  unsigned getNumberOfTapsRequired() const { return numberOfTapsRequired; }

  // Back to no taps counted and nothing in progress.
  void stopGestureRecognition();

  bool onTouchBegan(pe::Touch* touch) override;
  void onTouchEnded(pe::Touch* touch) override;

 private:
  unsigned numberOfTapsRequired = 1;
  int taps = 0;
  pe::Vec2 initialPosition, finalPosition;
  int64_t startTime = 0, endTime = 0;
  pe::RefPtr<pe::Touch> tapTouch_;  // the touch of the tap being counted
};

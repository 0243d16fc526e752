// What back ends, tools and tests install under the basics: the log's sink, the game's random
// source and its clock; and draining the autorelease pool by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base.h"

namespace pe {

// Drops every pooled reference; the director drains once per frame, tests may drain by hand.
void drainAutoreleasePool();

// Where log lines go: standard error by default, the simulator's trace, a test's record.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // empty sink restores the default

using RandomSource = std::function<uint32_t()>;
void setRandomSource(RandomSource source);  // empty restores the system source

// Scripted source: returns the queued values in order, then a seeded generator's.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(uint64_t seed = 1);
  void push(uint32_t value);
  uint32_t next();
  size_t queued() const { return queue_.size() - head_; }
  void install();  // makes this the game's source (keep the object alive while installed)
  void reseed(uint64_t seed) { state_ = seed; }  // the generator starts over; queued values stay

 private:
  std::vector<uint32_t> queue_;
  size_t head_ = 0;
  uint64_t state_;
};

using ClockSource = std::function<WallTime()>;
void setClockSource(ClockSource source);  // empty restores the system clock

// Particle systems seed their own generators from a count of systems made; this starts the
// count over, so two runs of a test emit the same particles.
void restartParticleSeeds();

}  // namespace pe

// Thousands of deterministic random mutations of valid files: the parsers never crash, and each
// answer is either a whole value or a refusal with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TestData.h"
#include "engine/particles.h"
#include "engine/plist.h"

namespace {

// Byte flips, insertions, deletions, duplicated and dropped spans, and tag-aware swaps, so that
// many mutants stay well-formed enough to reach the deeper checks.
std::string mutate(const std::string& in, std::mt19937& gen) {
  // Whole tags knock the nesting out of step, while the bare values probe number limits: 1e40 fits
  // a double but not a float, and 99999999999999999999 is above the largest 64-bit integer. The
  // two lone bytes are not valid UTF-8.
  static const char* const kTokens[] = {"<dict>",
                                        "</dict>",
                                        "<array>",
                                        "</array>",
                                        "<key>",
                                        "</key>",
                                        "<string>",
                                        "</string>",
                                        "<integer>",
                                        "</integer>",
                                        "<real>",
                                        "</real>",
                                        "<true/>",
                                        "<false/>",
                                        "-1",
                                        "1e40",
                                        "nan",
                                        "-0",
                                        "99999999999999999999",
                                        "&amp;",
                                        "&#0;",
                                        "\xff\xfe",
                                        "<data>",
                                        "<date>",
                                        "<key>maxParticles</key>",
                                        "<key>texture</key>"};
  std::string s = in;
  // One to four edits per mutant. The loop also ends once the text is empty, because every
  // position is taken modulo its size and a size of zero would divide by zero.
  int edits = 1 + int(gen() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    size_t at = gen() % s.size();
    switch (gen() % 7) {
      case 0:
        s[at] = char(gen());
        break;
      case 1:
        s[at] ^= char(1u << (gen() % 8));
        break;
      case 2:
        s.insert(at, 1, char(gen()));
        break;
      case 3:
        // Removes 1 to 16 bytes; erase stops at the end of the text when fewer are left.
        s.erase(at, 1 + gen() % 16);
        break;
      case 4: {
        size_t len = 1 + gen() % 64;
        // substr returns a copy, so the span can go back into the string it came from, even inside
        // itself.
        s.insert(gen() % s.size(), s.substr(at, len));
        break;
      }
      case 5:
        s.insert(at, kTokens[gen() % std::size(kTokens)]);
        break;
      default:
        // Cuts the tail off, as in a half-written file. A position of 0 leaves nothing and ends
        // the loop.
        s.resize(at);
        break;
    }
  }
  return s;
}

// A refused parse says why; an accepted one is a whole, sane description.
void checkDescription(const std::string& doc) {
  std::string error;
  auto d = pe::ParticleDescription::parse(doc, error);
  if (!d) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_FALSE(d->texture.empty());
  EXPECT_GE(d->maxParticles, 0);
  // A float that overflowed to infinity or came through as nan fails here, which is how tokens
  // like 1e40 would show up in an accepted description.
  for (float f : {d->duration, d->emissionRate, d->lifespan, d->speed, d->startSize, d->endSize,
                  d->startColor.a, d->endColor.r, d->gravity.y}) {
    EXPECT_TRUE(std::isfinite(f));
  }
}

TEST(ParserMutations, PropertyListsNeverCrashAndAnswerWholeOrNot) {
  // A fixed seed gives mt19937 the same sequence on each run, so the mutant number in a failure
  // message leads back to the same bytes.
  std::mt19937 gen(12345);
  const std::string sources[] = {testdata::read("sample.plist"),
                                 testdata::read("sample_binary.plist"),
                                 testdata::read("particle_sparkle.plist")};
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    // The sources take turns, so each of the three gets 1000 of the 3000 mutants.
    const std::string& src = sources[i % std::size(sources)];
    std::string doc = mutate(src, gen);
    std::string error;
    auto v = pe::parsePlist(doc, error);
    if (v) {
      ++accepted;
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_FALSE(error.empty()) << "mutant " << i;
    }
  }
  // Some mutants must get through, or the deeper conversion went untried.
  EXPECT_GT(accepted, 100);
}

TEST(ParserMutations, ParticleDescriptionsNeverCrashAndAreWholeOrRefused) {
  std::mt19937 gen(777);
  const std::string src = testdata::read("particle_sparkle.plist");
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string doc = mutate(src, gen);
    std::string error;
    // This parse only counts acceptances; checkDescription parses the same text again to look at
    // the result.
    if (pe::ParticleDescription::parse(doc, error)) ++accepted;
    checkDescription(doc);
  }
  EXPECT_GT(accepted, 50);
}

}  // namespace

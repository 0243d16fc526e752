// Resource files that back ends open themselves (sounds, fonts), looked at once each by the core:
// every back end, the headless one included, says the same of a bad file (one log line that
// names it) and never hands it on, so no library is given a file that is not what it should be.
#pragma once

#include <string>

namespace pe {

// The path of a sound fit to play: found, within AssetLimits::kSound bytes and, when its name says
// MP3, an MP3 (an ID3 tag or an MPEG layer III frame first). "" for a missing or bad one.
std::string playableSound(const std::string& name);

// The file of a font ("Impact": "fonts/Impact.ttf"; a name may carry its .ttf or .otf): found,
// within AssetLimits::kFont bytes and a TrueType or OpenType font whose tables lie within the
// file. "" for a missing or bad one.
std::string usableFont(const std::string& fontName);

}  // namespace pe

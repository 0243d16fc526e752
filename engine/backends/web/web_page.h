// The game in a web page: a WebGL canvas filling the window, running an application at the
// browser's frame rate (one frame of the game a display frame, its real duration).
#pragma once

#include <functional>
#include <string>

#include "engine/director.h"

namespace pe::web {

struct PageOptions {
  std::string canvas = "#canvas";  // the canvas's selector
  // Called once after the first frame is drawn.
  std::function<void()> afterFirstFrame;
  // What the player should know, once a line (the sound is off, saving is not possible).
  // Default: the browser's console, as a warning.
  std::function<void(const std::string&)> notice;
  // The store's item in the browser's storage.
  std::string storeName = "panda-game.store";
};

// Makes the canvas's WebGL context, installs the drawing, text, audio and store back ends and
// the page's input, loads the fonts, then launches the application and runs its frames from the
// browser's animation frames. Returns at once (the page runs on); false when there is no WebGL.
bool runPage(Application& app, PageOptions options);

// The browser's first language as a two-letter code ("en" when it gives none).
std::string browserLanguage();
// Offers a file of the page's file system to the browser's share sheet, or as a download where
// there is none. `title` names it.
void shareFile(const std::string& path, const std::string& title);
// A debug line to the browser's console (its verbose level, out of the player's way).
void debugLine(const std::string& line);
// Whether the page's address carries a developer's switch ("?log" asks for "log").
bool pageAsks(const std::string& flag);
// Tells the page (its scripts and the test driving it) which scene is on screen.
void announceScene(const std::string& name);

}  // namespace pe::web

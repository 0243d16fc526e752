// The engine layer, one include for the game. Each header is one module:
//   base.h           reference counting, Vec2/Size/Rect/Affine, colours, log, random source, clock
//   node.h           Node, Scene, Layer, LayerColor; timers and actions of a node
//   sprite.h         Texture2D, TextureCache, Sprite
//   label.h          Label (TrueType text)
//   menu.h           MenuItem, MenuItemImage, Menu
//   progress.h       ProgressTimer (bar and radial)
//   particles.h      ParticleSystem and its description files
//   clipping.h       ClippingNode, DrawNode
//   render_texture.h RenderTexture (draw a subtree off screen, save a PNG)
//   actions.h        every action, combination and easing; the action manager
//   scheduler.h      the timer machinery behind Node::schedule
//   touch.h          Touch, TouchSet, TouchDispatcher
//   director.h       Director, transitions, Application
//   store.h          KeyValueStore (SQLite)
//   audio.h          AudioEngine (effects, music, volumes)
//   plist.h          property lists
//   files.h          FileUtils (resources, writable directory)
//   native.h         the bridge to the platform side
//   render.h         draw commands and the drawing and text back-end interfaces
#pragma once

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/base.h"
#include "engine/clipping.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/native.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "engine/progress.h"
#include "engine/render.h"
#include "engine/render_texture.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/touch.h"

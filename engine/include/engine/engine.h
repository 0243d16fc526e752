// The engine as a scene sees it: one include, one module a header.
//
//   base.h           Ref and RefPtr; Vec2, Size, Rect, Affine; colours; log(); random32();
//                    wallNow()
//   node.h           Node (place, look, children, geometry, actions, timers, pause, life),
//                    Scene, Layer (touches, cancelTouches, back key), LayerColor
//   sprite.h         Texture2D, TextureCache, Sprite (picture, flip)
//   label.h          Label: TrueType text
//   menu.h           MenuItem, MenuItemImage, Menu: buttons that fire on release
//   progress.h       ProgressTimer: bars and radial timers
//   particles.h      ParticleSystem from its description file
//   clipping.h       ClippingNode (stencil), DrawNode (dots that stay drawn)
//   render_texture.h RenderTexture: a subtree drawn off screen and saved as PNG
//   actions.h        every action, combination and easing (runAction's argument)
//   touch.h          Touch, TouchSet, TouchPhase
//   director.h       Director (scenes, design space, frame pace, time, main-thread tasks),
//                    transitions, Application
//   store.h          KeyValueStore: typed values by key, flush
//   audio.h          AudioEngine: effects by id, music, volumes
//   plist.h          property lists
//   files.h          FileUtils: resources and the writable directory
//   native.h         the platform side: static method lookup and calls
//
// What only back ends, tools and tests use is engine/backend/, in engine/internal, which a scene
// never sees (it does not compile there): frame driving and queued
// input (director.h), the timer, action and touch machinery (scheduler.h, actions.h, touch.h),
// drawing (render.h), the sound, store, platform and basic back ends (audio.h, store.h,
// native.h, base.h) and PNG files (png.h). The store file is a back end of its own
// (engine/backends/store).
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
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/touch.h"

// A running scene on the headless runtime for the action tests, with a few helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/backend/actions.h"
#include "engine/backend/director.h"
#include "engine/director.h"
#include "headless/headless.h"

namespace pe::test {

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    rt.frames(1);
  }

  // A plain node in the running scene.
  Node* addNode(Vec2 at = Vec2()) {
    Node* n = Node::create();
    n->setPosition(at);
    scene->addChild(n);
    return n;
  }

  // A call-back that writes its name and the frame it ran in into `seen`.
  CallFunc* mark(const std::string& name) {
    return CallFunc::create([this, name] { seen.push_back(name + "@" + std::to_string(frame())); });
  }

  static uint64_t frame() { return pe::backend::frameCount(); }

  headless::Runtime rt;
  Scene* scene = nullptr;
  std::vector<std::string> seen;
};

}  // namespace pe::test

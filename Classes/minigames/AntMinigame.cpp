#include "minigames/AntMinigame.h"

#include <cstdio>
#include <string>

#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kCreatedAt(-1600, 0);
constexpr Vec2 kStart(-160, 0);

MinigameFrame::Style antStyle() {
  MinigameFrame::Style style;
  style.background = "minigame8background.png";
  style.openingSound = "ant_tap.mp3";
  style.pay = MinigameFrame::Pay::OnLeaving;
  return style;
}

// Hops of one duration and height to every waypoint but the last, which every path takes in
// 0.8 s at 250.
std::vector<AntMinigame::Hop> hops(std::initializer_list<Vec2> waypoints, float duration,
                                   float height) {
  std::vector<AntMinigame::Hop> out;
  for (Vec2 at : waypoints) out.push_back({at, duration, height});
  out.back().duration = 0.8f;
  out.back().height = 250;
  return out;
}

}  // namespace

AntMinigame::AntMinigame() : SceneLayer(antStyle()) {}

std::vector<AntMinigame::Hop> AntMinigame::path(int n) {
  if (n % 2 == 0) {
    return hops({{95, 135}, {390, 134}, {692, 133}, {924, 129}, {1050, 129}, {1350, 129}}, 0.8f,
                250);
  }
  if (n % 3 == 0)
    return hops({{265, 166}, {609, 147}, {902, 134}, {1050, 134}, {1350, 129}}, 0.9f, 360);
  if (n % 5 == 0) {
    return hops({{158, 129}, {488, 148}, {775, 164}, {1010, 132}, {1050, 132}, {1350, 129}}, 0.9f,
                300);
  }
  if (n % 7 == 0) {
    return hops({{56, 137}, {453, 141}, {794, 167}, {1030, 128}, {1050, 128}, {1350, 129}}, 0.9f,
                350);
  }
  return hops({{203, 143},
               {388, 134},
               {548, 154},
               {723, 143},
               {905, 131},
               {1018, 123},
               {1050, 123},
               {1350, 129}},
              0.7f, 150);
}

// ---- Building ----

void AntMinigame::buildBackdrop() {
  for (Vec2 at : {Vec2(192, 634), Vec2(591, 631), Vec2(862, 511)}) {
    Picture::place(this, "cloud1.png", at);
  }
}

void AntMinigame::buildPlayField() {
  hitCount_ = beeIndex_ = 0;
  for (Sprite*& bee : bees_) {
    bee = Picture::place(this, "bee.png", kCreatedAt);
    bee->setScale(0);
  }
  blast_ = Picture::place(this, "bee-blast.png", Vec2());
  blast_->setScale(fittedScale());
  blast_->setVisible(false);
  scheduleOnce(&AntMinigame::DisplayAnt, 0.2f);
}

// ---- Bees ----

// A bee runs while it is at the fitted scale exactly; any other scale marks it free.
bool AntMinigame::isRunning(const Sprite* bee) const { return bee->getScale() == fittedScale(); }

void AntMinigame::DisplayAnt() {
  // Bees that have run their path go back to the start first, so that the one drawn now, if it
  // is among them, sets off from there in sight.
  AntBackToStartPos();
  int n = 0;
  do {
    n = static_cast<int>(random32() % kBeeCount);
  } while (isRunning(bees_[n]));
  beeIndex_ = n;

  Sprite* bee = bees_[n];
  // A bee sent again leaves its last run (a hit one's goes on unseen) and is seen again.
  bee->stopAllActions();
  if (bee->getPositionX() > kStart.x) bee->setPosition(Picture::designPoint(kStart));
  bee->setVisible(true);
  bee->setOpacity(255);
  bee->setScale(fittedScale());

  const float sy = Picture::designScale().y;
  std::vector<FiniteTimeAction*> run;
  const std::vector<Hop> hopsOf = path(n);
  for (size_t k = 0; k < hopsOf.size(); ++k) {
    const Hop& hop = hopsOf[k];
    // The fourth hop of the even bees' path is 250 points high on any screen.
    const bool unscaled = n % 2 == 0 && k == 3;
    run.push_back(JumpTo::create(hop.duration, Picture::designPoint(hop.to),
                                 unscaled ? hop.height : hop.height * sy, 1));
  }
  run.push_back(ScaleTo::create(0.2f, 0));
  bee->runAction(Sequence::create(run));
}

void AntMinigame::AntBackToStartPos() {
  const float edge = Picture::designPoint(Vec2(kRightEdge, 0)).x;
  for (Sprite* bee : bees_) {
    if (bee->getPositionX() < edge) continue;
    bee->setVisible(false);
    bee->setPosition(Picture::designPoint(kStart));
  }
}

void AntMinigame::Sound() { ::Sound::play("ant_fast.mp3"); }

void AntMinigame::everySecond(int secondsLeft) {
  std::optional<Rhythm> rhythm = bandFor(secondsLeft, kRhythms);
  if (!rhythm) return;
  schedule(&AntMinigame::DisplayAnt, rhythm->bee);
  schedule(&AntMinigame::Sound, rhythm->buzz);
}

// Every timer of the layer stops: no more bees, no more buzzing.
void AntMinigame::onRoundOver() { unscheduleAllCallbacks(); }

// Everything but the board stands still while it is open: the bees, the blast, the clouds and
// the swinging boards. The board itself pops up and answers.
void AntMinigame::freezeWithBoard(bool frozen) {
  for (Node* child : getChildren()) {
    if (isBoardPart(child)) continue;
    if (frozen) {
      child->pause();
    } else {
      child->resume();
    }
  }
}

// ---- Touches ----

// Every bee under the finger is hit: one tap can take several overlapping bees.
void AntMinigame::touchBegan(Vec2 at) {
  for (Sprite* bee : bees_) {
    if (!bee->getBoundingBox().containsPoint(at)) continue;
    ++hitCount_;
    addPoint();
    ::Sound::stopAll();
    if (hitCount_ % 3 == 0) {
      playCorrectSound();
    }
    ::Sound::play("insect kill tap.mp3");
    // Its path goes on; at scale 0 it is free to be sent again.
    if (bee->getScale() != 0) {
      bee->runAction(Sequence::create({FadeOut::create(0.01f), ScaleTo::create(0, 0)}));
    }
    blast_->setVisible(true);
    blast_->setPosition(bee->getPosition());
    blast_->runAction(FadeOut::create(0.2f));
  }
}

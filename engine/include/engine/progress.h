// Progress bars and radial progress.
#pragma once

#include "engine/sprite.h"

namespace pe {

// Shows a part of a sprite's picture. Bar type reveals the picture from the midpoint along the
// change rate's axes: midpoint (0, 0) with rate (1, 0) fills from the left.
class ProgressTimer : public Node {
 public:
  enum class Type { Radial, Bar };
  static ProgressTimer* create(Sprite* sprite);
  const char* className() const override { return "ProgressBar"; }

  void setType(Type t) { type_ = t; }
  Type getType() const { return type_; }
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 r) { rate_ = r; }
  Vec2 getBarChangeRate() const { return rate_; }
  // Clamped to 0..100 on every set, by actions too.
  void setPercentage(float p);
  float getPercentage() const { return percentage_; }
  Sprite* getSprite() const { return sprite_.get(); }
  void setReverseDirection(bool r) { reverse_ = r; }

 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;

 private:
  RefPtr<Sprite> sprite_;
  Type type_ = Type::Radial;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percentage_ = 0;
  bool reverse_ = false;
};

}  // namespace pe

#pragma once
// Marks a UI object whose graphics and children are drawn as one layer: the canvas records
// them each frame, and a render context that keeps pictures (the SDL one) draws the layer once
// into a picture of its rect and copies that until something in it changes: a text, a colour,
// a sprite, an object shown or hidden, anything moved. For chrome that stays put (a screen's bars),
// which then costs one copy a frame instead of every panel, icon and label. A layer with
// anything translucent left in its rect is drawn as usual (its picture could not stand alone).

#include "engine/core/Component.h"
#include "engine/render/FrameRecorder.h"

namespace engine {

class CachedLayer : public Behaviour {
  public:
    /// This frame's calls (the canvas fills it while drawing).
    FrameRecorder& recorder() { return recorder_; }

  private:
    FrameRecorder recorder_;
};

}  // namespace engine

#pragma once
// Small builders for UI made in code: rects placed on their parent as a layout sheet reads them,
// an image and a label with the settings most screens want. The game's skin, the platform's
// stand-in screens and the engine's gallery are built from these.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Image;
class RectTransform;
class Text;
class Transform;
struct Sprite;
enum class TextAnchor;

namespace UIKit {

/// A rect `w` x `h` whose top-left sits `x`, `y` from the parent's top-left (y downwards).
RectTransform* Box(const std::string& name, Transform* parent, float x, float y, float w, float h,
                   bool active = true);
/// A rect `w` x `h` whose centre sits `x`, `y` from the parent's centre (y upwards).
RectTransform* Centred(const std::string& name, Transform* parent, float x, float y, float w, float h);
/// An image of `sprite` (a plain fill when null) tinted `color`, nine-sliced by the sprite's border
/// when `sliced`; `catches` makes it take touches.
Image* AddImage(RectTransform* rt, std::shared_ptr<Sprite> sprite, Color color, bool sliced, bool catches);
/// A label that takes no touches, wraps, and shrinks to its box for long words: from `size` down
/// to half of it (12 pixels at least).
Text* AddLabel(RectTransform* rt, const std::string& text, int size, Color color, TextAnchor align,
               bool bold);

}  // namespace UIKit
}  // namespace engine

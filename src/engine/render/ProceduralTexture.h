#pragma once
// Small textures drawn by code, with anti-aliased edges: placeholders for tests, the demo
// scene and the default particle. Colours are straight alpha; the transparent pixels around a
// shape keep the shape's colour so filtering leaves no dark fringe.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class ProceduralTexture {
  public:
    static std::shared_ptr<Texture> Solid(int width, int height, Color color);
    /// A filled rectangle with corners of `radius` pixels; with `outline` > 0 a band of that
    /// many pixels inside the edge takes `outlineColor`.
    static std::shared_ptr<Texture> RoundedRect(int width, int height, float radius, Color fill,
                                                float outline = 0.f, Color outlineColor = Color::white());
    static std::shared_ptr<Texture> Circle(int diameter, Color color);
    /// A circle outline `thickness` pixels wide.
    static std::shared_ptr<Texture> Ring(int diameter, float thickness, Color color);
    /// A white disc whose alpha falls off from the centre: the default particle.
    static std::shared_ptr<Texture> SoftDot(int diameter);
    /// The shared 64-pixel SoftDot, made on first use.
    static const std::shared_ptr<Texture>& DefaultParticle();
};

}  // namespace engine

#pragma once
// PNG (and the other formats SDL_image reads) to and from Texture.

#include <memory>
#include <string>

#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine {

class ImageFile {
  public:
    /// Reads an image file as RGBA; null and one log line when it is missing or unreadable.
    static std::shared_ptr<Texture> Load(const std::string& path);
    /// A PNG's size from its header now, its pixels when they are first asked for (a deferred
    /// texture; a file that fails then is drawn blank, with one log line). Other files, and a
    /// PNG whose header cannot be read, load at once as Load does.
    static std::shared_ptr<Texture> Open(const std::string& path);
    /// Readies the decoders once, on the main thread, so later loads may run on any thread.
    static void Prepare();
    /// Writes a texture as PNG (through a temporary file renamed into place); false and one
    /// log line on failure.
    static bool SavePng(const Texture& texture, const std::string& path);
    /// Same for an SDL surface (creates missing parent folders).
    static bool SaveSurfacePng(SDL_Surface* surface, const std::string& path);
};

}  // namespace engine

/*
 * Loads image files into RGBA textures and writes textures or SDL surfaces as PNG. Open reads just
 * the header of a PNG and hands Texture a loader that calls Load later; what pngSize turns down
 * goes through Load at once. Both save methods end in SaveSurfacePng, which writes a temporary
 * file and renames it.
 */
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

void ImageFile::Prepare() {
    // A static local's initialiser runs once, even if several threads arrive together. A failure
    // is logged and not retried.
    [[maybe_unused]] static const bool ready = [] {
        bool ok = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
        if (!ok) Log::Warning("ImageFile - the PNG decoder could not be readied: {0}", IMG_GetError());
        return ok;
    }();
}

namespace {
/// Larger pictures are not the game's; they are read at once, like any file not sized here.
constexpr uint32_t kMaxDeferredSide = 16384;

/// Width and height from a PNG's header; nothing when the file does not start as a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char head[24];
    // The 24 bytes reach just past the height: signature at 0, chunk name at 12, width at 16,
    // height at 20. A shorter file fails the read.
    if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, sizeof kSignature) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // Widening before the shift keeps a high first byte out of the sign bit of int. Bytes 0, 0, 2,
    // 128 give 640.
    auto bigEndian = [&head](int at) {
        return static_cast<uint32_t>(head[at]) << 24 | static_cast<uint32_t>(head[at + 1]) << 16 |
               static_cast<uint32_t>(head[at + 2]) << 8 | static_cast<uint32_t>(head[at + 3]);
    };
    const uint32_t width = bigEndian(16), height = bigEndian(20);
    // The upper limit also guarantees that both values fit the int casts below.
    if (width == 0 || height == 0 || width > kMaxDeferredSide || height > kMaxDeferredSide)
        return std::nullopt;
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}
}  // namespace

std::shared_ptr<Texture> ImageFile::Open(const std::string& path) {
    auto size = pngSize(path);
    if (!size) return Load(path);
    // Named, not bound: clang 14 cannot capture a structured binding.
    const int width = size->first, height = size->second;
    // The loader runs after Open has returned, so it captures its own copies of the path and size.
    return Texture::Deferred(
        width, height,
        [path, width, height](std::vector<uint8_t>& rgba) {
            std::shared_ptr<Texture> image = Load(path);
            if (!image) return false;
            // The texture has already been created with the header's size, so pixels of another
            // size cannot fill it.
            if (image->width() != width || image->height() != height) {
                Log::Error("ImageFile - {0} is {1}x{2} but its header says {3}x{4}; drawn blank", path,
                           image->width(), image->height(), width, height);
                return false;
            }
            rgba = std::move(image->pixels());
            return true;
        },
        std::filesystem::path(path).stem().string());
}

std::shared_ptr<Texture> ImageFile::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Error("ImageFile - {0} could not be read: {1}", path, IMG_GetError());
        return nullptr;
    }
    // The conversion makes a new surface, so the loaded one is freed straight away, before the
    // result is checked, and neither path leaks it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("ImageFile - {0} could not be converted: {1}", path, SDL_GetError());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(rgba->w, rgba->h, std::filesystem::path(path).stem().string());
    auto& px = tex->pixels();
    size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while the
    // texture's rows lie end to end.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * rowBytes,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return tex;
}

bool ImageFile::SavePng(const Texture& texture, const std::string& path) {
    // The surface only borrows the pixels; IMG_SavePNG does not write to them.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.pixels().data()), texture.width(),
                                           texture.height(), 32, texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("ImageFile - {0} could not be written: {1}", path, SDL_GetError());
        return false;
    }
    bool ok = SaveSurfacePng(s, path);
    // Frees just the surface; the borrowed pixels stay with the texture.
    SDL_FreeSurface(s);
    return ok;
}

bool ImageFile::SaveSurfacePng(SDL_Surface* surface, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!surface) return false;
    fs::path target(path);
    // The error code is not tested here: if the folder is still missing, the write below fails,
    // and otherwise the rename sets the code anew.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Written beside the target, so a failed write leaves an existing picture as it was.
    std::string temp = path + ".tmp";
    bool ok = IMG_SavePNG(surface, temp.c_str()) == 0;
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        Log::Error("ImageFile - {0} could not be written: {1}", path,
                   ok ? ec.message() : std::string(IMG_GetError()));
        // Clears away a partial or unrenamed file. This comes after the log line because it
        // overwrites ec.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine

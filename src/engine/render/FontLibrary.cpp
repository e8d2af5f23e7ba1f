/*
 * Provides the one shared SdlFontLibrary, built on the first call.
 */
#include "engine/render/FontLibrary.h"

#include "engine/render/SdlFontLibrary.h"

namespace engine {

FontLibrary& FontLibrary::Get() {
    static SdlFontLibrary library;
    return library;
}

}  // namespace engine

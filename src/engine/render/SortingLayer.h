#pragma once
// Named sorting layers, drawn from the first to the last of a list. A renderer keeps the
// layer's ID (stable, Default = 0); sorting uses the layer's value (its position in the list).
// The engine knows only Default; a project registers its list once at start-up.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
  public:
    struct Info {
        std::string name;
        int id;
    };

    /// Replaces the layers, in drawing order. Default (ID 0) is added first when the list lacks
    /// it; a repeated name or ID is refused with a log line.
    static void Register(std::vector<Info> ordered);
    /// The layers in drawing order.
    static const std::vector<Info>& layers();
    /// ID of a layer by name; unknown names give Default's ID (0) and one log line per name.
    static int NameToID(std::string_view name);
    /// Name of a layer by ID; unknown IDs give "Default".
    static const std::string& IDToName(int id);
    /// Position of a layer in the drawing order; unknown names give Default's value.
    static int GetLayerValueFromName(std::string_view name);
    /// Position of a layer in the drawing order; unknown IDs give Default's value.
    static int GetLayerValueFromID(int id);
    static bool IsValid(int id);
};

}  // namespace engine

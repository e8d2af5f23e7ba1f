#pragma once
// Named sorting layers, drawn from the first to the last of a fixed list. A renderer keeps the
// layer's ID (stable, Default = 0); sorting uses the layer's value (its position in the list).
//
//   Background < Default < Block < Object < Ball < Effect < UI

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

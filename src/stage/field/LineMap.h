#pragma once
// Line stages are laid out as pictures, not cells: the map text "MapToolSave/{n}_A" lists one
// picture per line,
//     picture,column,row,hp
// with the picture's name (the outlines of ArtShapes.h), the fine-grid cell of its anchor and
// its hit points (0: the stage gives 100). Lines starting with '#' and empty lines are skipped;
// a line that does not parse is logged and skipped. The map key is also the object template the
// stage instantiates: it builds every picture block in place.

#include <string>
#include <vector>

#include "stage/field/BlockTypes.h"

namespace engine {
class AssetStore;
class GameObject;
class Transform;
}  // namespace engine

class LineMap {
  public:
    struct Placement {
        std::string picture;
        Point cell;
        int hp = 0;
    };

    /// The placements of a Line map text; `key` names the map in log lines.
    static std::vector<Placement> Parse(const std::string& text, const std::string& key);
    /// Registers the template of every Line map in the store's "Map" label.
    static void RegisterTemplates(engine::AssetStore& store);
    /// One picture block at `p` (null and a log line for an unknown picture).
    static engine::GameObject* Build(const Placement& p, engine::Transform* parent);
};

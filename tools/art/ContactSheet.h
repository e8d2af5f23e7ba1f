#pragma once
// A review picture: every generated picture laid out in rows on the playfield's navy, so the
// art can be judged together the way the game shows it.

#include <string>
#include <vector>

#include "Canvas.h"

namespace content {

class ContactSheet {
  public:
    /// Starts a new row group (a thin divider line above it).
    void Section();
    /// Adds a picture to the current row (wrapping when it is full), drawn at `scale`.
    void Add(const Canvas& picture, float scale = 1.f);
    void NewRow();
    /// Lays everything out and writes the PNG.
    bool Save(const std::string& path);

  private:
    struct Item {
        Canvas picture;
        float scale;
    };
    struct Row {
        std::vector<Item> items;
        bool divider = false;
    };
    std::vector<Row> rows_{Row{}};
};

}  // namespace content

#pragma once
// The catalogue entries one generator produced, written as a JSON fragment in the engine's
// catalogue format ({"assets": [...]}); the content build merges the fragments into catalog.json.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

class Catalog {
  public:
    /// One asset; `extra` holds the optional loader fields ("ppu", "pivot", "border", ...).
    void Add(const std::string& address, const std::string& file, const std::string& type,
             const std::vector<std::string>& labels, const nlohmann::json& extra = nlohmann::json::object());
    const nlohmann::json& assets() const { return assets_; }
    /// Writes the fragment through a temporary file; false with a message on stderr.
    bool Write(const std::string& path) const;

    /// Writes `doc` as indented JSON through a temporary file renamed into place.
    static bool WriteJson(const nlohmann::json& doc, const std::string& path);

  private:
    nlohmann::json assets_ = nlohmann::json::array();
};

}  // namespace content

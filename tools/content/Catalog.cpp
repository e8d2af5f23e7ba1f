/*
 * Collects asset entries in the order they are added and writes them as one JSON document by way
 * of OutputFile.
 */
#include "Catalog.h"

#include "OutputFile.h"

namespace content {

void Catalog::Add(const std::string& address, const std::string& file, const std::string& type,
                  const std::vector<std::string>& labels, const nlohmann::json& extra) {
    nlohmann::json item = {{"address", address}, {"file", file}, {"type", type}, {"labels", labels}};
    // Copied last, so a key in extra that matches one of the four above replaces it.
    for (auto it = extra.begin(); it != extra.end(); ++it) item[it.key()] = it.value();
    assets_.push_back(std::move(item));
}

bool Catalog::Write(const std::string& path) const {
    return WriteJson({{"assets", assets_}}, path);
}

bool Catalog::WriteJson(const nlohmann::json& doc, const std::string& path) {
    return OutputFile::Write(path, doc.dump(1) + "\n");
}

}  // namespace content

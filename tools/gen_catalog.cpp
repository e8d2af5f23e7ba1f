// Merges the catalogue fragments of the generators into one catalog.json.
//   gen_catalog <catalog.json> <fragment.json>...

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "Catalog.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_catalog <catalog.json> <fragment.json>...\n");
        return 2;
    }
    nlohmann::json assets = nlohmann::json::array();
    std::set<std::string> seen;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, bad JSON gives a discarded value, which is not an object and so
        // fails the test below, as the empty text of an unreadable file does.
        auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (!in || !doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array()) {
            std::fprintf(stderr, "gen_catalog: %s is not a catalogue fragment\n", argv[i]);
            return 1;
        }
        for (auto& item : doc["assets"]) {
            std::string address = item.value("address", "");
            // Addresses must be unique across all fragments together, not just within one; insert
            // reports false for one already seen.
            if (!seen.insert(address).second) {
                std::fprintf(stderr, "gen_catalog: address %s is listed twice\n", address.c_str());
                return 1;
            }
            assets.push_back(item);
        }
    }
    // Reached only when all fragments passed, so an error above leaves an existing catalogue
    // untouched.
    return content::Catalog::WriteJson({{"assets", assets}}, argv[1]) ? 0 : 1;
}

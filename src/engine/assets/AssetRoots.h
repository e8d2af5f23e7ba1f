#pragma once
// Where the game's content is found. In order, the first root that holds an address wins:
//   1. $BRICKVOLLEY_ASSETS, when set;
//   2. an installed game: <prefix>/share/brickvolley/assets and <prefix>/share/brickvolley/generated,
//      for the executable in <prefix>/bin (found through /proc/self/exe);
//   3. otherwise the source assets folder and the build's generated folder that the build
//      compiled in (running from the build tree).
// So an installed game never reads the source folder it was built from.

#include <string>
#include <vector>

namespace engine {

class AssetRoots {
  public:
    /// The roots, in order.
    static std::vector<std::string> Default();
    /// "<prefix>/share/brickvolley" for an executable at "<prefix>/bin/<name>" when that folder
    /// holds the installed content ("assets/catalog.json"); empty otherwise.
    static std::string InstalledShare(const std::string& executable);
    /// The running executable's path; empty when it cannot be read.
    static std::string Executable();
};

}  // namespace engine

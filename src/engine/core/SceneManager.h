#pragma once
// Scenes are built by code: a name maps to a builder that creates the scene's objects.
// LoadScene takes effect at the end of the frame: every object not kept by DontDestroyOnLoad is
// destroyed, the builder runs, and sceneLoaded is raised with the scene's name.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"

namespace engine {

class SceneManager {
  public:
    using Builder = std::function<void()>;

    /// Registers (or replaces) a scene builder.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    /// Asks for a load at the end of this frame; the last request of a frame wins. Unknown
    /// names are refused with a log line.
    static bool LoadScene(const std::string& name);
    /// Loads at once. Only outside the frame loop (start-up, tests).
    static bool LoadSceneNow(const std::string& name);
    static const std::string& GetActiveSceneName();
    /// True between a LoadScene call and the load.
    static bool IsLoadPending();
    static Event<const std::string&>& sceneLoaded();
};

}  // namespace engine

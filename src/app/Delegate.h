#pragma once
// The game's named callback types. Each is a list of callbacks run in the order of
// subscription; subscribing and unsubscribing replace the list as a whole, so a list being
// invoked is never changed underneath (see engine::Event).

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

struct Delegate {
    using Void = engine::Event<>;

    struct SingleParam {
        using Boolen = engine::Event<bool>;
        using Int = engine::Event<int>;
        using Float = engine::Event<float>;
        using String = engine::Event<const std::string&>;
        using Json = engine::Event<const nlohmann::json&>;
        using Vector2 = engine::Event<engine::Vector2>;
        using Vector3 = engine::Event<engine::Vector3>;
    };

    struct DoubleParam {
        using IntWithBoolen = engine::Event<int, bool>;
        using IntWithInt = engine::Event<int, int>;
        using IntWithFloat = engine::Event<int, float>;
        using IntWithString = engine::Event<int, const std::string&>;
        using IntWithJson = engine::Event<int, const nlohmann::json&>;
        using StringWithBoolen = engine::Event<const std::string&, bool>;
        using StringWithInt = engine::Event<const std::string&, int>;
        using StringWithFloat = engine::Event<const std::string&, float>;
        using StringWithString = engine::Event<const std::string&, const std::string&>;
        using StringWithJson = engine::Event<const std::string&, const nlohmann::json&>;
    };

    /// Delegate::Custom<T>::SingleParam, Delegate::Custom<T, U>::DoubleParam,
    /// Delegate::Custom<T, U, V>::TripleParam.
    template <class... T>
    struct Custom {
        static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 3, "Custom takes one to three types");
        using SingleParam = engine::Event<T...>;
        using DoubleParam = engine::Event<T...>;
        using TripleParam = engine::Event<T...>;
    };
};

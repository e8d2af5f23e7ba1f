#pragma once
// Keeps deactivated instances of list entries (store slots, ranking rows, stage rows, reward
// slots, ...) per pooling type, so a scrolling list takes entries from here instead of building
// new ones. Each type has one object template (`m_references`, addresses in the asset store);
// its inactive instances wait under the pooler in first-in-first-out order.
//
// The pooler is one long-lived service: it survives scene loads, and so do the instances waiting
// under it. An instance handed out belongs to its new parent; one destroyed with its scene simply
// never comes back (the queue skips it).

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "app/AddressableManager.h"
#include "app/ClassInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Weak.h"
#include "engine/ui/RectTransform.h"

enum class PoolingType : int {
    E_Fund = 0,
    E_Rank = 1,
    E_Stage = 2,
    E_Chapter = 3,
    E_Reward = 4,
    E_Ball = 5,
    E_Prob = 6
};

class ObjectPooler : public ClassInstance<ObjectPooler> {
  public:
    static constexpr int kTypeCount = 7;
    /// Instances made at once the first time a type is asked for.
    static constexpr int kInitialFill = 10;

    /// The template address of each pooling type (set by the scene that owns the lists; empty
    /// for a type nobody pools).
    std::array<std::string, kTypeCount> m_references;

    void Initialize() override;

    /// An instance of `type` under `tr` (null: no parent), placed at the origin of its parent
    /// (anchored position for UI entries), unit scale, active. The first request of a type fills
    /// its queue with kInitialFill instances; an empty queue makes one more. Null (logged) when
    /// the type has no template or the template has no T.
    template <class T>
    T* GetObject(PoolingType type, engine::Transform* tr);

    /// Deactivates `obj`, moves it under the pooler and queues it for reuse. Null is ignored.
    template <class T>
    void ReturnObject(PoolingType type, T* obj);

    /// Makes `objectList` hold exactly `size` entries: surplus entries from the front of the list
    /// go back to the pool first, missing ones are taken from the pool under `poolRoot` and
    /// appended.
    template <class T>
    void ResizePool(int size, PoolingType poolType, engine::Transform* poolRoot, std::vector<T*>& objectList);

    /// A new inactive instance of `type`'s template under the pooler; null (logged) when the
    /// template is missing or has no T.
    template <class T>
    T* CreateObject(PoolingType type);

    /// Inactive instances waiting for `type` (dead ones are not counted).
    int queuedCount(PoolingType type) const;

  private:
    /// The type's queue; false when the type is out of range.
    std::deque<engine::Weak<engine::GameObject>>* queue(PoolingType type);
    engine::GameObject* createInstance(PoolingType type);
    engine::GameObject* takeInstance(PoolingType type);
    void returnInstance(PoolingType type, engine::GameObject* go);

    std::array<std::deque<engine::Weak<engine::GameObject>>, kTypeCount> m_objectQueue;
    std::array<bool, kTypeCount> m_created{};
};

template <class T>
T* ObjectPooler::GetObject(PoolingType type, engine::Transform* tr) {
    engine::GameObject* go = takeInstance(type);
    if (!go) return nullptr;
    go->transform()->SetParent(tr, false);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
        rect->SetAnchoredPosition({0.f, 0.f});
    else
        go->transform()->SetPosition({0.f, 0.f, 0.f});
    go->transform()->SetLocalScale({1.f, 1.f, 1.f});
    go->SetActive(true);
    T* component = go->GetComponent<T>();
    if (!component)
        engine::Log::Error("ObjectPooler - the template of type {0} has no such part",
                           static_cast<int>(type));
    return component;
}

template <class T>
void ObjectPooler::ReturnObject(PoolingType type, T* obj) {
    if (obj) returnInstance(type, obj->gameObject());
}

template <class T>
void ObjectPooler::ResizePool(int size, PoolingType poolType, engine::Transform* poolRoot,
                              std::vector<T*>& objectList) {
    if (size < 0) size = 0;
    const auto want = static_cast<size_t>(size);
    if (objectList.size() > want) {
        const size_t surplus = objectList.size() - want;
        for (size_t i = 0; i < surplus; ++i) ReturnObject(poolType, objectList[i]);
        objectList.erase(objectList.begin(), objectList.begin() + static_cast<std::ptrdiff_t>(surplus));
        return;
    }
    while (objectList.size() < want) {
        T* t = GetObject<T>(poolType, poolRoot);
        if (!t) return;  // no template: the list stays short rather than holding nulls
        objectList.push_back(t);
    }
}

template <class T>
T* ObjectPooler::CreateObject(PoolingType type) {
    engine::GameObject* go = createInstance(type);
    return go ? go->GetComponent<T>() : nullptr;
}

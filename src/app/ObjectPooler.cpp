/*
 * Backs the typed templates in the header with untyped work on game objects: takeInstance pops or
 * creates, returnInstance parks and queues. The queues hold weak references, so an instance
 * destroyed elsewhere leaves an empty entry, not a dangling pointer.
 */
#include "app/ObjectPooler.h"

void ObjectPooler::Initialize() {
    ClassInstance::Initialize();
    engine::Object::DontDestroyOnLoad(gameObject());
}

std::deque<engine::Weak<engine::GameObject>>* ObjectPooler::queue(PoolingType type) {
    // A negative value turns into a huge size_t, so the single comparison below rejects both ends
    // of the range.
    auto index = static_cast<size_t>(type);
    if (index >= m_objectQueue.size()) {
        engine::Log::Error("ObjectPooler - pooling type {0} does not exist", static_cast<int>(type));
        return nullptr;
    }
    return &m_objectQueue[index];
}

int ObjectPooler::queuedCount(PoolingType type) const {
    auto index = static_cast<size_t>(type);
    if (index >= m_objectQueue.size()) return 0;
    int n = 0;
    for (const auto& w : m_objectQueue[index])
        if (w) ++n;
    return n;
}

engine::GameObject* ObjectPooler::createInstance(PoolingType type) {
    auto index = static_cast<size_t>(type);
    if (index >= m_references.size()) {
        engine::Log::Error("ObjectPooler - pooling type {0} does not exist", static_cast<int>(type));
        return nullptr;
    }
    const std::string& address = m_references[index];
    AddressableManager* am = AddressableManager::Instance();
    if (address.empty() || !am) {
        engine::Log::Error("ObjectPooler - pooling type {0} has no template", static_cast<int>(type));
        return nullptr;
    }
    engine::GameObject* go = am->Instantiate(address, transform());
    // Kept inactive until GetObject has set its parent, position and scale. Queuing is left to the
    // caller.
    if (go) go->SetActive(false);
    return go;
}

engine::GameObject* ObjectPooler::takeInstance(PoolingType type) {
    auto* q = queue(type);
    if (!q) return nullptr;
    auto index = static_cast<size_t>(type);
    if (!m_created[index]) {
        // Set before filling, so the fill is tried once per type even if it fails: a missing
        // template logs ten errors here and one more from the last line, later requests one each.
        m_created[index] = true;
        for (int i = 0; i < kInitialFill; ++i)
            if (engine::GameObject* go = createInstance(type)) q->emplace_back(go);
    }
    while (!q->empty()) {
        engine::Weak<engine::GameObject> w = q->front();
        q->pop_front();
        if (w) return w.get();  // an entry destroyed with its scene is skipped
    }
    return createInstance(type);
}

void ObjectPooler::returnInstance(PoolingType type, engine::GameObject* go) {
    auto* q = queue(type);
    if (!q || !go) return;
    go->SetActive(false);
    // Moving it under the pooler, which survives scene loads, keeps it from being destroyed along
    // with the list it came from.
    go->transform()->SetParent(transform(), false);
    for (const auto& w : *q)
        if (w.get() == go) return;  // returned twice: queued once
    q->emplace_back(go);
}

#pragma once
// A stack of unique elements on a list whose last element is the top. Misuse never throws:
// empty pops and peeks yield the default value, bad indexes log a line and yield the default.

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

template <class T>
class StackList {
  public:
    StackList() = default;
    explicit StackList(size_t capacity) { m_list.reserve(capacity); }

    int Count() const { return static_cast<int>(m_list.size()); }

    /// The element at `index` from the bottom; the default value (and a log line) when the
    /// stack is empty or the index is outside it.
    T operator[](int index) const {
        if (!checkIndex(index)) return T{};
        return m_list[static_cast<size_t>(index)];
    }
    /// Replaces the element at `index`; nothing is written when the index is bad.
    void Set(int index, T value) {
        if (!checkIndex(index)) return;
        m_list[static_cast<size_t>(index)] = std::move(value);
    }

    /// Makes `element` the top unless it is already in the stack (then nothing happens).
    void Push(const T& element) {
        if (Contains(element)) return;
        m_list.push_back(element);
    }
    T Pop() {
        if (m_list.empty()) return T{};
        T top = std::move(m_list.back());
        m_list.pop_back();
        return top;
    }
    T Peek() const { return m_list.empty() ? T{} : m_list.back(); }
    bool Contains(const T& element) const {
        return std::find(m_list.begin(), m_list.end(), element) != m_list.end();
    }
    /// The underlying list while it holds elements; null when empty.
    const std::vector<T>* Values() const { return m_list.empty() ? nullptr : &m_list; }
    /// Removes `element` wherever it stands and returns it; the default value when absent.
    T Remove(const T& element) {
        auto it = std::find(m_list.begin(), m_list.end(), element);
        if (it == m_list.end()) return T{};
        T found = std::move(*it);
        m_list.erase(it);
        return found;
    }
    void Clear() { m_list = std::vector<T>(); }

  private:
    bool checkIndex(int index) const {
        if (m_list.empty()) {
            engine::Log::Error("{0} Collection - List is empty", "StackList");
            return false;
        }
        if (index < 0 || index >= Count()) {
            engine::Log::Error("{0} Collection - Index {1} not exists in List", "StackList", index);
            return false;
        }
        return true;
    }

    std::vector<T> m_list;
};

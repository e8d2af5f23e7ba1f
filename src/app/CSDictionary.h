#pragma once
// An insertion-ordered map on two parallel lists: entry i is (key i, value i). Meant for a few
// dozen entries; every operation is a linear scan. Absent keys read as the default value and
// are never added by assignment; duplicate additions are ignored.
//
// Keys() and Values() hand out the lists themselves, so they show later additions; Clear()
// starts new lists, and lists taken before it keep their old contents.

#include <algorithm>
#include <memory>
#include <vector>

template <class TKey, class TValue>
class CSDictionary {
  public:
    using KeyList = std::vector<TKey>;
    using ValueList = std::vector<TValue>;

    CSDictionary() : m_keyList(std::make_shared<KeyList>()), m_valueList(std::make_shared<ValueList>()) {}
    explicit CSDictionary(size_t capacity) : CSDictionary() {
        m_keyList->reserve(capacity);
        m_valueList->reserve(capacity);
    }

    int Count() const { return static_cast<int>(m_keyList->size()); }
    std::shared_ptr<const KeyList> Keys() const { return m_keyList; }
    std::shared_ptr<const ValueList> Values() const { return m_valueList; }

    /// The value of `key`, or the default value when absent.
    TValue operator[](const TKey& key) const {
        int i = indexOfKey(key);
        return i < 0 ? TValue{} : (*m_valueList)[static_cast<size_t>(i)];
    }
    /// Replaces the value of an existing key; an absent key is left absent.
    void Set(const TKey& key, TValue value) {
        int i = indexOfKey(key);
        if (i >= 0) (*m_valueList)[static_cast<size_t>(i)] = std::move(value);
    }
    /// Appends unless the key exists (the existing value stays).
    void Add(const TKey& key, TValue value) {
        if (indexOfKey(key) >= 0) return;
        m_keyList->push_back(key);
        m_valueList->push_back(std::move(value));
    }

    /// Removes the entry of `key`; `outValue` gets the removed value or the default.
    bool Remove(const TKey& key, TValue* outValue = nullptr) {
        return removeAt(indexOfKey(key), nullptr, outValue);
    }
    /// Removes the first entry holding `value`; `outKey` gets its key or the default.
    bool RemoveValue(const TValue& value, TKey* outKey = nullptr) {
        return removeAt(indexOfValue(value), outKey, nullptr);
    }

    void Clear() {
        m_keyList = std::make_shared<KeyList>();
        m_valueList = std::make_shared<ValueList>();
    }

    /// The key of the first entry equal to `value`; the default when absent.
    TKey GetKey(const TValue& value) const {
        int i = indexOfValue(value);
        return i < 0 ? TKey{} : (*m_keyList)[static_cast<size_t>(i)];
    }
    bool ContainsKey(const TKey& key) const { return indexOfKey(key) >= 0; }
    bool ContainsValue(const TValue& value) const { return indexOfValue(value) >= 0; }

  private:
    int indexOfKey(const TKey& key) const {
        auto it = std::find(m_keyList->begin(), m_keyList->end(), key);
        return it == m_keyList->end() ? -1 : static_cast<int>(it - m_keyList->begin());
    }
    int indexOfValue(const TValue& value) const {
        auto it = std::find(m_valueList->begin(), m_valueList->end(), value);
        return it == m_valueList->end() ? -1 : static_cast<int>(it - m_valueList->begin());
    }
    // Key and value leave together so the lists stay aligned.
    bool removeAt(int i, TKey* outKey, TValue* outValue) {
        if (i < 0) {
            if (outKey) *outKey = TKey{};
            if (outValue) *outValue = TValue{};
            return false;
        }
        auto at = static_cast<size_t>(i);
        if (outKey) *outKey = (*m_keyList)[at];
        if (outValue) *outValue = (*m_valueList)[at];
        m_keyList->erase(m_keyList->begin() + i);
        m_valueList->erase(m_valueList->begin() + i);
        return true;
    }

    std::shared_ptr<KeyList> m_keyList;
    std::shared_ptr<ValueList> m_valueList;
};

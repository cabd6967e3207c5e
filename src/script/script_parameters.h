// CScriptParameters: a tag's parameters, unique keys kept in ascending byte order. A script holds
// hundreds of thousands of blocks with one to a handful of parameters each, so the pairs live in
// one sorted vector instead of one tree node apiece: a block then costs one allocation for its
// parameters rather than one per parameter, which is what makes loading a large script fast.
// The interface is the part of std::map the engine uses, with the same meaning, so iteration
// order and the encoding in compiled scripts and save files stay as they were. Unlike a map,
// adding a key invalidates iterators and references into the container.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

class CScriptParameters {
 public:
  using key_type = std::string;
  using mapped_type = std::string;
  using value_type = std::pair<std::string, std::string>;
  using size_type = std::size_t;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  CScriptParameters() = default;
  // Later pairs with a key seen before are ignored, as std::map's constructor does.
  CScriptParameters(std::initializer_list<value_type> pairs) {
    m_items.reserve(pairs.size());
    for (const auto& pair : pairs) emplace(pair.first, pair.second);
  }

  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  size_type size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  void clear() { m_items.clear(); }
  void reserve(size_type count) { m_items.reserve(count); }
  // Gives back the room the vector grew into while a tag was being read, so a block kept for the
  // script's life holds only its own pairs.
  void shrink_to_fit() { m_items.shrink_to_fit(); }

  iterator find(std::string_view key) {
    auto at = lowerBound(key);
    return at != m_items.end() && at->first == key ? at : m_items.end();
  }
  const_iterator find(std::string_view key) const {
    auto at = lowerBound(key);
    return at != m_items.end() && at->first == key ? at : m_items.end();
  }
  size_type count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
  bool contains(std::string_view key) const { return find(key) != end(); }

  const std::string& at(std::string_view key) const {
    auto found = find(key);
    if (found == end()) throw std::out_of_range("CScriptParameters::at");
    return found->second;
  }
  std::string& at(std::string_view key) {
    auto found = find(key);
    if (found == end()) throw std::out_of_range("CScriptParameters::at");
    return found->second;
  }

  // The value under `key`, added empty when absent.
  std::string& operator[](std::string key) {
    auto at = lowerBound(key);
    if (at == m_items.end() || at->first != key) {
      at = m_items.emplace(at, std::move(key), std::string());
    }
    return at->second;
  }

  // Adds the pair unless the key is present; returns the pair's position and whether it was
  // added.
  template <class K, class V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    std::string owned(std::forward<K>(key));
    auto at = lowerBound(owned);
    if (at != m_items.end() && at->first == owned) return {at, false};
    return {m_items.emplace(at, std::move(owned), std::string(std::forward<V>(value))), true};
  }

  // Sets the value under `key`, replacing one present.
  template <class V>
  std::pair<iterator, bool> insert_or_assign(std::string key, V&& value) {
    auto at = lowerBound(key);
    if (at != m_items.end() && at->first == key) {
      at->second = std::forward<V>(value);
      return {at, false};
    }
    return {m_items.emplace(at, std::move(key), std::string(std::forward<V>(value))), true};
  }

  size_type erase(std::string_view key) {
    auto found = find(key);
    if (found == end()) return 0;
    m_items.erase(found);
    return 1;
  }
  iterator erase(const_iterator position) { return m_items.erase(position); }

  bool operator==(const CScriptParameters& other) const { return m_items == other.m_items; }

 private:
  // std::string compares bytes as unsigned char, the order std::map<std::string, ...> keeps.
  iterator lowerBound(std::string_view key) {
    return std::lower_bound(
        m_items.begin(), m_items.end(), key,
        [](const value_type& item, std::string_view k) { return item.first < k; });
  }
  const_iterator lowerBound(std::string_view key) const {
    return std::lower_bound(
        m_items.begin(), m_items.end(), key,
        [](const value_type& item, std::string_view k) { return item.first < k; });
  }

  std::vector<value_type> m_items;
};

}  // namespace velmora

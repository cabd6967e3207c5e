// The indexed block: the byte encoding of every structured record the engine stores (archive
// indexes, save files and every object that saves itself into them).
//
//   u32 N | N x (u32 field id, u32 offset from the block start) | field data in written order
//
// Fields are found by id when reading, so a block written by an older or newer engine loads as
// long as the ids both know keep their meaning. Fields inside containers are written with id 0
// and read sequentially. Decoding never reads outside the block: a count or length larger than
// the bytes left ends the decoding of that value, and the serializer remembers the damage.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "files/binary_stream.h"

namespace velmora {

class CSerializer;

// An object that writes its members as fields with fixed ids and reads them back by those ids.
class ISerializable {
 public:
  virtual ~ISerializable() = default;
  virtual void save(CSerializer& serializer) const = 0;
  virtual void load(CSerializer& serializer) = 0;
};

// Encodes values carried as untyped attachments. Each operation returns true when the value is
// of the type the extension handles (and was written or read).
class ISerializerExtension {
 public:
  virtual ~ISerializerExtension() = default;
  virtual bool save(CSerializer& serializer, const std::any& value) = 0;
  virtual bool load(CSerializer& serializer, std::any& value) = 0;
};

class CSerializer {
 public:
  CSerializer();
  ~CSerializer();
  CSerializer(const CSerializer&) = delete;
  CSerializer& operator=(const CSerializer&) = delete;

  // --- Writing -------------------------------------------------------------------------------

  // Starts a new, empty block.
  void beginWrite();

  // Records the field under `id` (unless it is 0) and encodes the value.
  template <class T>
  void write(std::uint32_t id, const T& value) {
    mark(id);
    put(value);
  }

  // An untyped value, encoded by the extension; false when no extension handles it.
  bool writeAny(std::uint32_t id, const std::any& value);

  // Prefixes the index to the data and returns the finished block.
  CMemory finish();

  // --- Reading -------------------------------------------------------------------------------

  // Starts reading `block`: reads its index and leaves the position at the first data byte.
  // Returns false when the index itself runs past the end (nothing can be found then).
  bool begin(const CMemory& block);

  // Finds the field (id 0: at the current position) and decodes it into `target`. Returns false
  // when the field is absent (target unchanged) or its data runs past the end of the block.
  template <class T>
  bool read(std::uint32_t id, T& target) {
    if (!seekField(id)) return false;
    return get(target);
  }

  bool readAny(std::uint32_t id, std::any& target);

  bool hasField(std::uint32_t id) const { return m_index.count(id) != 0; }

  // True once any value ran past the end of its block.
  bool damaged() const { return m_damaged; }

  // --- Shared --------------------------------------------------------------------------------

  void setExtension(std::shared_ptr<ISerializerExtension> extension);
  const std::shared_ptr<ISerializerExtension>& extension() const { return m_extension; }

  CBinaryStream& stream() { return m_stream; }

  // Raw encoders for the value types of the block, usable by extensions and records that
  // write sequentially.
  void put(std::int32_t value);
  void put(std::uint32_t value);
  void put(bool value);
  void put(std::uint8_t value);
  void put(const std::string& value);
  // A literal would otherwise convert to bool.
  void put(const char* value) { put(std::string(value)); }
  void put(const ISerializable& object);
  template <class A, class B>
  void put(const std::pair<A, B>& pair) {
    put(pair.first);
    put(pair.second);
  }
  template <class T>
  void put(const std::vector<T>& items) {
    putSequence(items);
  }
  template <class T>
  void put(const std::list<T>& items) {
    putSequence(items);
  }
  template <class T>
  void put(const std::deque<T>& items) {
    putSequence(items);
  }
  template <class T>
  void put(const std::set<T>& items) {
    putSequence(items);
  }
  // std::map and the containers that keep its interface and order (CScriptParameters).
  template <class M>
  requires requires {
    typename M::key_type;
    typename M::mapped_type;
  }
  void put(const M& items) {
    put(static_cast<std::uint32_t>(items.size()));
    for (const auto& [key, value] : items) {
      put(key);
      put(value);
    }
  }

  bool get(std::int32_t& value);
  bool get(std::uint32_t& value);
  bool get(bool& value);
  bool get(std::uint8_t& value);
  bool get(std::string& value);
  bool get(ISerializable& object);
  template <class A, class B>
  bool get(std::pair<A, B>& pair) {
    return get(pair.first) && get(pair.second);
  }
  template <class T>
  bool get(std::vector<T>& items) {
    return getSequence(items);
  }
  template <class T>
  bool get(std::list<T>& items) {
    return getSequence(items);
  }
  template <class T>
  bool get(std::deque<T>& items) {
    return getSequence(items);
  }
  template <class T>
  bool get(std::set<T>& items) {
    items.clear();
    std::uint32_t count = 0;
    if (!getCount(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      T item{};
      if (!get(item)) return false;
      items.insert(std::move(item));
    }
    return true;
  }
  template <class M>
  requires requires {
    typename M::key_type;
    typename M::mapped_type;
  }
  bool get(M& items) {
    items.clear();
    std::uint32_t count = 0;
    if (!getCount(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      typename M::key_type key{};
      typename M::mapped_type value{};
      if (!get(key) || !get(value)) return false;
      items.insert_or_assign(std::move(key), std::move(value));
    }
    return true;
  }

  // Reads an element count, refusing one larger than the bytes left (every element takes at
  // least one byte), so a corrupt count cannot make a reader loop or allocate without bound.
  bool getCount(std::uint32_t& count);

  // Reads `count` raw bytes; false (nothing read) when fewer remain.
  bool getBytes(void* destination, std::size_t count);

 private:
  void mark(std::uint32_t id);
  bool seekField(std::uint32_t id);
  bool fail();
  CSerializer& child();

  template <class C>
  void putSequence(const C& items) {
    put(static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) put(item);
  }
  template <class C>
  bool getSequence(C& items) {
    items.clear();
    std::uint32_t count = 0;
    if (!getCount(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      typename C::value_type item{};
      if (!get(item)) return false;
      items.push_back(std::move(item));
    }
    return true;
  }

  CBinaryStream m_stream;
  bool m_indexed = true;
  std::map<std::uint32_t, std::uint32_t> m_index;
  std::unique_ptr<CSerializer> m_child;
  std::shared_ptr<ISerializerExtension> m_extension;
  bool m_damaged = false;
};

}  // namespace velmora

/*
 * Decodes and encodes the compiled script layout described in the header. CReader walks the bytes
 * after the five-byte header and refuses any read that would pass the end, while putU32 and
 * putString append the same little-endian integers and zero-terminated strings on the writing
 * side. Reading appends to an existing CParsedScript, so label indices count only the blocks added
 * by that call.
 */
#include "script/compiled_script.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace velmora {

namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr std::uint32_t kKindBlock = 0;
constexpr std::uint32_t kKindLabel = 1;

// A bounded reader: every read checks the bytes left first and fails without moving.
class CReader {
 public:
  CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}

  // Little-endian: the bytes 01 00 00 00 give 1.
  bool readU32(std::uint32_t& value) {
    if (m_left < 4) return false;
    value = std::uint32_t(m_data[0]) | std::uint32_t(m_data[1]) << 8 |
            std::uint32_t(m_data[2]) << 16 | std::uint32_t(m_data[3]) << 24;
    advance(4);
    return true;
  }

  // A string and its terminating zero byte; the terminator must lie inside the data.
  bool readString(std::string& value) {
    std::uint32_t length = 0;
    if (!readU32(length)) return false;
    // Needs room for the length bytes plus the terminator: with 5 bytes left, length 4 fits and
    // length 5 fails.
    if (length >= m_left) return false;
    value.assign(reinterpret_cast<const char*>(m_data), length);
    advance(std::size_t(length) + 1);
    return true;
  }

 private:
  void advance(std::size_t count) {
    m_data += count;
    m_left -= count;
  }

  const std::uint8_t* m_data;
  std::size_t m_left;
};

void putU32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                         static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  out.append(bytes, 4);
}

void putString(std::string& out, const std::string& value) {
  putU32(out, static_cast<std::uint32_t>(value.size()));
  out += value;
  out += '\0';
}

}  // namespace

bool isCompiledScript(const std::uint8_t* data, std::size_t size) {
  // The fourth byte, the version, is not examined.
  return data && size >= kHeaderSize && std::memcmp(data, "VSB", 3) == 0 && data[4] == 0;
}

bool readCompiledScript(const std::uint8_t* data, std::size_t size, CParsedScript& script) {
  if (!isCompiledScript(data, size)) return true;
  CReader reader(data + kHeaderSize, size - kHeaderSize);
  std::uint32_t count = 0;
  if (!reader.readU32(count)) return true;
  const std::size_t firstBlock = script.blocks.size();
  for (std::uint32_t item = 0; item < count; ++item) {
    std::uint32_t kind = 0;
    std::string name;
    if (!reader.readU32(kind) || !reader.readString(name)) return true;
    if (kind == kKindLabel) {
      // Counted from firstBlock: when the script already held 3 blocks and 2 have been decoded
      // here, the label maps to 2. A repeated label name keeps its last position.
      script.labels[name] = static_cast<std::int32_t>(script.blocks.size() - firstBlock);
    } else if (kind == kKindBlock) {
      CScriptBlock block;
      block.name = std::move(name);
      std::uint32_t line = 0;
      std::uint32_t parameterCount = 0;
      if (!reader.readU32(line) || !reader.readU32(parameterCount)) return true;
      block.line = static_cast<std::int32_t>(line);
      for (std::uint32_t i = 0; i < parameterCount; ++i) {
        std::string key;
        std::string value;
        if (!reader.readString(key) || !reader.readString(value)) return true;
        // A repeated key keeps its last value.
        block.parameters[std::move(key)] = std::move(value);
      }
      script.blocks.push_back(std::move(block));
    }
  }
  return false;
}

std::string writeCompiledScript(const CParsedScript& script) {
  // Labels grouped by the block they point at; labels outside the block list go last.
  std::multimap<std::int32_t, const std::string*> labelsAt;
  // Labels that share an index stay in name order, the order std::map hands them over.
  for (const auto& [name, index] : script.labels) labelsAt.emplace(index, &name);

  std::string out("VSB");
  out += static_cast<char>(kCompiledScriptVersion);
  out += '\0';
  // Every block and every label is one item.
  putU32(out, static_cast<std::uint32_t>(script.blocks.size() + script.labels.size()));
  auto nextLabel = labelsAt.begin();
  const auto writeLabelsBefore = [&](std::int64_t index) {
    for (; nextLabel != labelsAt.end() && nextLabel->first < index; ++nextLabel) {
      putU32(out, kKindLabel);
      putString(out, *nextLabel->second);
    }
  };
  const std::int64_t blockCount = static_cast<std::int64_t>(script.blocks.size());
  for (std::int64_t index = 0; index < blockCount; ++index) {
    // Passing index + 1 writes the labels whose index is not above this block's, so a label
    // pointing at block 2 comes just before it and reads back as 2; negative indices come out
    // before block 0.
    writeLabelsBefore(index + 1);
    const CScriptBlock& block = script.blocks[static_cast<std::size_t>(index)];
    putU32(out, kKindBlock);
    putString(out, block.name);
    putU32(out, static_cast<std::uint32_t>(block.line));
    putU32(out, static_cast<std::uint32_t>(block.parameters.size()));
    for (const auto& [key, value] : block.parameters) {
      putString(out, key);
      putString(out, value);
    }
  }
  // Labels at or past the block count follow the last block and read back as the block count.
  writeLabelsBefore(INT64_MAX);
  return out;
}

}  // namespace velmora

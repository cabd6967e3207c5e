/*
 * Encodes and decodes the indexed block. When writing, values are appended little-endian to the
 * stream, mark records each nonzero id's data offset, and finish prepends the count and the
 * id/offset pairs. When reading, begin loads that table, seekField jumps to a field by id, and get
 * decodes it, with any overrun flagged through fail. Nested objects go through one lazily created
 * child serializer that shares the extension.
 */
#include "files/serializer.h"

#include <cstring>

namespace velmora {

namespace {

// Byte order is fixed regardless of the host: 0x01020304 is stored as 04 03 02 01.
void storeU32(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
  out[2] = static_cast<std::uint8_t>(value >> 16);
  out[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t loadU32(const std::uint8_t* in) {
  return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
         std::uint32_t(in[3]) << 24;
}

}  // namespace

CSerializer::CSerializer() = default;
CSerializer::~CSerializer() = default;

void CSerializer::beginWrite() {
  m_stream.clear();
  m_index.clear();
  m_damaged = false;
}

void CSerializer::mark(std::uint32_t id) {
  // Offsets are taken within the data, before the header exists. If an id is written twice, the
  // later offset replaces the earlier one.
  if (id != 0 && m_indexed) m_index[id] = static_cast<std::uint32_t>(m_stream.written());
}

bool CSerializer::writeAny(std::uint32_t id, const std::any& value) {
  // Without an extension, neither the value nor its index entry is written.
  if (!m_extension) return false;
  mark(id);
  return m_extension->save(*this, value);
}

CMemory CSerializer::finish() {
  // With two fields the header is 4 + 16 = 20 bytes, so a field written at data offset 5 is
  // indexed at 25. Pairs come out in ascending id order because m_index is a std::map.
  const std::size_t header = 4 + 8 * m_index.size();
  CMemory data = m_stream.flatten();
  CMemory block(header + data.size());
  std::uint8_t* out = block.data();
  storeU32(out, static_cast<std::uint32_t>(m_index.size()));
  out += 4;
  for (const auto& [id, offset] : m_index) {
    storeU32(out, id);
    storeU32(out + 4, static_cast<std::uint32_t>(offset + header));
    out += 8;
  }
  if (data.size()) std::memcpy(out, data.data(), data.size());
  return block;
}

bool CSerializer::begin(const CMemory& block) {
  m_index.clear();
  m_damaged = false;
  m_stream.setReadBuffer(block);
  std::uint32_t count = 0;
  if (!get(count)) return false;
  // The whole table is checked before the loop, 8 bytes per pair, so a corrupt count stops
  // decoding before any pair is read.
  if (std::uint64_t(count) * 8 > m_stream.readRemaining()) return fail();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t pair[8];
    getBytes(pair, sizeof pair);
    m_index[loadU32(pair)] = loadU32(pair + 4);
  }
  return true;
}

bool CSerializer::seekField(std::uint32_t id) {
  // An absent id returns false without marking damage. An offset that seekRead refuses does mark
  // damage.
  if (id == 0 || !m_indexed) return true;
  auto found = m_index.find(id);
  if (found == m_index.end()) return false;
  if (!m_stream.seekRead(found->second)) return fail();
  return true;
}

bool CSerializer::readAny(std::uint32_t id, std::any& target) {
  if (!m_extension || !seekField(id)) return false;
  return m_extension->load(*this, target);
}

void CSerializer::setExtension(std::shared_ptr<ISerializerExtension> extension) {
  m_extension = std::move(extension);
  if (m_child) m_child->setExtension(m_extension);
}

CSerializer& CSerializer::child() {
  if (!m_child) {
    m_child = std::make_unique<CSerializer>();
    m_child->setExtension(m_extension);
  }
  return *m_child;
}

// Returns false so callers can write return fail().
bool CSerializer::fail() {
  m_damaged = true;
  return false;
}

// --- Encoders ----------------------------------------------------------------------------------

void CSerializer::put(std::int32_t value) {
  // The value is stored as its two's-complement bits, so -1 becomes FF FF FF FF.
  put(static_cast<std::uint32_t>(value));
}

void CSerializer::put(std::uint32_t value) {
  std::uint8_t bytes[4];
  storeU32(bytes, value);
  m_stream.write(bytes, 4);
}

void CSerializer::put(bool value) {
  put(static_cast<std::uint8_t>(value ? 1 : 0));
}

void CSerializer::put(std::uint8_t value) {
  m_stream.write(&value, 1);
}

// The string carries a length prefix and no terminator: "abc" is stored as 03 00 00 00 61 62 63.
void CSerializer::put(const std::string& value) {
  put(static_cast<std::uint32_t>(value.size()));
  m_stream.write(value.data(), value.size());
}

void CSerializer::put(const ISerializable& object) {
  // The child is reused for every nested object; nested objects inside it use its own child.
  CSerializer& nested = child();
  // Resetting the child makes the nested block self-contained, with its own index, before its
  // length is written.
  nested.beginWrite();
  object.save(nested);
  CMemory block = nested.finish();
  put(static_cast<std::uint32_t>(block.size()));
  m_stream.write(block.data(), block.size(), block.size() >= 4096);
}

// --- Decoders ----------------------------------------------------------------------------------

bool CSerializer::getBytes(void* destination, std::size_t count) {
  if (!m_stream.read(destination, count)) return fail();
  return true;
}

bool CSerializer::get(std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (!getBytes(bytes, 4)) return false;
  value = loadU32(bytes);
  return true;
}

bool CSerializer::get(std::int32_t& value) {
  std::uint32_t raw = 0;
  if (!get(raw)) return false;
  value = static_cast<std::int32_t>(raw);
  return true;
}

bool CSerializer::get(std::uint8_t& value) {
  return getBytes(&value, 1);
}

// Any nonzero byte decodes as true.
bool CSerializer::get(bool& value) {
  std::uint8_t raw = 0;
  if (!get(raw)) return false;
  value = raw != 0;
  return true;
}

bool CSerializer::getCount(std::uint32_t& count) {
  std::uint32_t raw = 0;
  if (!get(raw)) return false;
  if (raw > m_stream.readRemaining()) return fail();
  count = raw;
  return true;
}

bool CSerializer::get(std::string& value) {
  std::uint32_t length = 0;
  if (!get(length)) return false;
  // The length is checked before the buffer is addressed. The bytes are copied straight out of the
  // read buffer.
  if (length > m_stream.readRemaining()) return fail();
  const std::uint8_t* at = m_stream.readBuffer().data() + m_stream.readPosition();
  value.assign(reinterpret_cast<const char*>(at), length);
  m_stream.seekRead(m_stream.readPosition() + length);
  return true;
}

bool CSerializer::get(ISerializable& object) {
  std::uint32_t length = 0;
  if (!get(length)) return false;
  if (length > m_stream.readRemaining()) return fail();
  // The nested block shares the parent's bytes. The parent skips the whole block however much load
  // consumes, so its next sequential value starts right after.
  CMemory block = m_stream.readBuffer().slice(m_stream.readPosition(), length);
  m_stream.seekRead(m_stream.readPosition() + length);
  CSerializer& nested = child();
  // A nested index overrun or nested damage marks the parent as damaged. After a successful begin,
  // the method still returns true.
  if (!nested.begin(block)) {
    m_damaged = true;
    return false;
  }
  object.load(nested);
  if (nested.damaged()) m_damaged = true;
  return true;
}

}  // namespace velmora

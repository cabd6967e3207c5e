// The byte layout of persisted data, shared by the writer and the reader.
//
//   data      = "VLP" 0x01 value
//   value     = nil | false | true | number | string | table | reference | permanent | function
//   number    = 0x03 then 8 bytes, the IEEE double little-endian
//   string    = 0x04 then u32 length, the bytes
//   table     = 0x05 then (key value)* 0x00 then the metatable (nil or a table value); the table
//               takes the next object number (from 1) before its contents are read
//   reference = 0x06 then u32 object number of a table or function written before
//   permanent = 0x07 then the key (a boolean, number or string value) of the permanents table
//   function  = 0x08 then u32 length, the bytecode, u8 upvalue count, each upvalue value; the
//               function takes the next object number before its upvalues are read
// Integers are little-endian.
#pragma once

#include <cstdint>

namespace velmora::persist_format {

constexpr char kMagic[4] = {'V', 'L', 'P', 0x01};

enum : std::uint8_t {
  kNil = 0x00,
  kFalse = 0x01,
  kTrue = 0x02,
  kNumber = 0x03,
  kString = 0x04,
  kTable = 0x05,
  kReference = 0x06,
  kPermanent = 0x07,
  kFunction = 0x08,
};

// Tables and functions nested deeper than this are refused both ways, so neither side can run
// out of C stack.
constexpr int kMaxDepth = 200;

// The registry key of the set of bytecode strings this state wrote.
constexpr const char* kWrittenFunctions = "velmora.persist.written";

}  // namespace velmora::persist_format

/*
 * Merges a newly run tag into the record list kept for its id. recordTag scans the list in order,
 * and the first record with the same name that keysMatch accepts absorbs the tag's parameters.
 */
#include "tags/tag_records.h"

namespace velmora {

namespace {

bool keysMatch(const CScriptBlock& record, const CScriptBlock& tag,
               const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const bool inRecord = record.has(key);
    // A key matches when both blocks lack it, or when both have it with equal values. Present in
    // one block and absent in the other is a mismatch.
    if (inRecord != tag.has(key)) return false;
    if (inRecord && record.get(key) != tag.get(key)) return false;
  }
  return true;
}

}  // namespace

void recordTag(TagRecordMap& records, const std::string& id, const CScriptBlock& tag,
               const std::vector<std::string>& keys, bool append) {
  // operator[] creates an empty list for a new id even when nothing ends up appended.
  TagRecordList& list = records[id];
  for (CScriptBlock& record : list) {
    if (record.name != tag.name || !keysMatch(record, tag, keys)) continue;
    // Parameters found only in the record are kept, so merging never removes one.
    for (const auto& [key, value] : tag.parameters) record.parameters.insert_or_assign(key, value);
    return;
  }
  if (append) list.push_back(tag);
}

}  // namespace velmora

// The text side of save files: the chgmsg stack, the default font, the transition lists, the
// glyph settings, the font stacks and the prohibit and indent tags of each page, and the message
// layers in the layer tree; and the rebuilding of the message layers after a load.
#include <utility>

#include "engine/save_data.h"
#include "engine/velmora.h"
#include "text/linkable_text_layer.h"
#include "text/text_host.h"

namespace velmora {

namespace {

// The save stream tags each value with one of these field numbers, and writeSaveFields and
// readSaveFields must use the same one. Inside CTextHost members, the class's own kListIn to
// kListHide (0 to 3) hide these names, so there they are array positions. Only kListFields turns a
// list index into its field number.
enum EField : std::uint32_t {
  kChgmsgStack = 12,
  kDefaultFont = 63,
  kListIn = 13,
  kListOut = 14,
  kListShow = 59,
  kListHide = 60,
  kGlyphs = 18,
  kPageFonts = 25,
  kPageProhibit = 66,
  kProhibit = 67,
  kPageIndent = 75,
  kIndent = 76,
  kLayered = 64,
};

// The list fields by CTextHost::ETransitionList.
constexpr std::uint32_t kListFields[CTextHost::kListCount] = {kListIn, kListOut, kListShow,
                                                              kListHide};

// One transition item as a nested block, its fields in the item's member order.
class CTweenItemBlock final : public ISerializable {
 public:
  CTweenItemBlock() = default;
  explicit CTweenItemBlock(const CTextTweenInfo& item) : item(item) {}

  // Each member goes under its own small field number inside the nested block, and the three bools
  // go as one byte each.
  void save(CSerializer& serializer) const override {
    serializer.write(5, item.target);
    serializer.write(8, static_cast<std::uint8_t>(item.entire));
    serializer.write(4, item.ease);
    serializer.write(3, item.diff);
    serializer.write(7, item.time);
    serializer.write(6, item.delay);
    serializer.write(9, static_cast<std::uint8_t>(item.randomdelay));
    serializer.write(2, item.loop);
    serializer.write(1, static_cast<std::uint8_t>(item.out));
  }
  // One flag serves all three bools. Each assignment is guarded by the result of its own read, so
  // a byte left from an earlier read is never applied, and any nonzero byte means true.
  void load(CSerializer& serializer) override {
    std::uint8_t flag = 0;
    serializer.read(5, item.target);
    if (serializer.read(8, flag)) item.entire = flag != 0;
    serializer.read(4, item.ease);
    serializer.read(3, item.diff);
    serializer.read(7, item.time);
    serializer.read(6, item.delay);
    if (serializer.read(9, flag)) item.randomdelay = flag != 0;
    serializer.read(2, item.loop);
    if (serializer.read(1, flag)) item.out = flag != 0;
  }

  CTextTweenInfo item;
};

using ItemLists = std::map<std::string, std::vector<CTweenItemBlock>>;

// The tags a loaded prohibit or indent record may be.
bool isNamed(const CScriptBlock& block, const char* name) {
  // The comparison is exact: a record whose tag name differs in any way is dropped by
  // readSaveFields.
  return block.name == name;
}

}  // namespace

// Each call writes only the fields of one group. The transition items are wrapped in
// CTweenItemBlock so that each item is written as a nested block.
void CTextHost::writeSaveFields(CSerializer& serializer, ESaveGroup group) const {
  switch (group) {
    case ESaveGroup::kLayers:
      serializer.write(kChgmsgStack, m_chgmsgStack);
      serializer.write(kDefaultFont, static_cast<const ISerializable&>(m_defaultFont));
      for (int list = 0; list < kListCount; ++list) {
        ItemLists lists;
        for (const auto& [name, items] : m_transitions[list])
          for (const CTextTweenInfo& item : items) lists[name].emplace_back(item);
        serializer.write(kListFields[list], lists);
      }
      return;
    case ESaveGroup::kGlyphs:
      serializer.write(kGlyphs, m_glyphInfo);
      return;
    // Only entries that hold something are written: an empty pageFonts stack or a record with an
    // empty name means none. Index 0 is pageProhibit, 1 prohibit, 2 pageIndent and 3 indent, the
    // same order as recordFields in readSaveFields.
    case ESaveGroup::kPages: {
      std::map<std::string, std::vector<CFontProperty>> fonts;
      std::map<std::string, CScriptBlock> records[4];
      for (const auto& [name, history] : m_history) {
        if (!history.pageFonts.empty()) fonts[name] = history.pageFonts;
        if (!history.pageProhibit.name.empty()) records[0][name] = history.pageProhibit;
        if (!history.prohibit.name.empty()) records[1][name] = history.prohibit;
        if (!history.pageIndent.name.empty()) records[2][name] = history.pageIndent;
        if (!history.indent.name.empty()) records[3][name] = history.indent;
      }
      serializer.write(kPageFonts, fonts);
      serializer.write(kPageProhibit, records[0]);
      serializer.write(kProhibit, records[1]);
      serializer.write(kPageIndent, records[2]);
      serializer.write(kIndent, records[3]);
      return;
    }
    // The names come out in map order; readSaveFields keeps them in m_loadedLayered for
    // restoreAfterLoad.
    case ESaveGroup::kLayered: {
      std::vector<std::string> layered;
      for (const auto& [name, entry] : m_layers)
        if (entry.layered) layered.push_back(name);
      serializer.write(kLayered, layered);
      return;
    }
  }
}

// Every field is read into locals whatever the group. Host state is touched only after the damaged
// check, so a damaged save changes nothing, and with apply false the call only validates.
bool CTextHost::readSaveFields(CSerializer& serializer, bool apply) {
  std::vector<std::string> chgmsg;
  CFontProperty defaultFont;
  ItemLists lists[kListCount];
  std::map<std::string, CGlyphInfo> glyphs;
  std::map<std::string, std::vector<CFontProperty>> fonts;
  std::map<std::string, CScriptBlock> records[4];
  std::vector<std::string> layered;
  const bool hasChgmsg = serializer.read(kChgmsgStack, chgmsg);
  const bool hasDefaultFont =
      serializer.read(kDefaultFont, static_cast<ISerializable&>(defaultFont));
  bool hasList[kListCount];
  for (int list = 0; list < kListCount; ++list)
    hasList[list] = serializer.read(kListFields[list], lists[list]);
  const bool hasGlyphs = serializer.read(kGlyphs, glyphs);
  const bool hasFonts = serializer.read(kPageFonts, fonts);
  const std::uint32_t recordFields[4] = {kPageProhibit, kProhibit, kPageIndent, kIndent};
  for (int i = 0; i < 4; ++i) serializer.read(recordFields[i], records[i]);
  serializer.read(kLayered, layered);
  if (serializer.damaged()) return false;
  if (!apply) return true;

  if (hasChgmsg) m_chgmsgStack = std::move(chgmsg);
  if (hasDefaultFont) m_defaultFont = defaultFont;
  for (int list = 0; list < kListCount; ++list) {
    if (!hasList[list]) continue;
    // A list present in the save replaces that list for every layer, while the page fonts and
    // records below are merged by layer name.
    m_transitions[list].clear();
    for (const auto& [name, items] : lists[list])
      for (const CTweenItemBlock& item : items) m_transitions[list][name].push_back(item.item);
  }
  if (hasGlyphs) m_glyphInfo = std::move(glyphs);
  if (hasFonts) {
    // Layers that the save does not name keep their pageFonts.
    for (auto& [name, stack] : fonts) m_history[name].pageFonts = stack;
  }
  // Only the tags each place can hold: a prohibit record is a `prohibit`, an indent an `indent`.
  for (auto& [name, record] : records[0])
    if (isNamed(record, "prohibit")) m_history[name].pageProhibit = record;
  for (auto& [name, record] : records[1])
    if (isNamed(record, "prohibit")) m_history[name].prohibit = record;
  for (auto& [name, record] : records[2])
    if (isNamed(record, "indent")) m_history[name].pageIndent = record;
  for (auto& [name, record] : records[3])
    if (isNamed(record, "indent")) m_history[name].indent = record;
  // This is replaced whatever the read left in layered, with no check of whether the field was
  // present.
  m_loadedLayered = std::move(layered);
  return true;
}

// Steps run in a set order because each replayed tag acts on the current layer. Saved layers go
// into the tree first, then each page's fonts are restored, then its prohibit and indent tags are
// replayed, then its text records are replayed and its transitions started. Last, the given layer
// is made current.
void CTextHost::restoreAfterLoad(const std::string& currentName) {
  // The record runs with replay true, so record() does not append it to the page record a second
  // time.
  auto replay = [this](const CScriptBlock& record) {
    const CScriptBlock copy = record;
    m_engine.executeBlock(copy, true);
  };
  // Layered 1 creates the layer if needed and puts it into the layer tree. The list is cleared
  // afterwards so a later restore does not repeat it.
  for (const std::string& name : m_loadedLayered) setCurrentMessageLayer(name, 1);
  m_loadedLayered.clear();

  // Each layer starts its page with the font stack the page began with.
  for (auto& [name, history] : m_history) {
    if (history.pageFonts.empty()) continue;
    setCurrentMessageLayer(name, 0);
    m_fontStacks[name] = history.pageFonts;
    // The top of the stack is the font in force when the page began.
    setLayerProperty(history.pageFonts.back().get());
  }
  // The loops walk a copy, so whatever the replayed tags do to m_history cannot change the
  // iteration.
  const std::map<std::string, SMessageHistory> histories = m_history;
  for (const auto& [name, history] : histories) {
    if (history.pageProhibit.name.empty()) continue;
    setCurrentMessageLayer(name, 0);
    replay(history.pageProhibit);
  }
  for (const auto& [name, history] : histories) {
    if (history.pageIndent.name.empty()) continue;
    setCurrentMessageLayer(name, 0);
    replay(history.pageIndent);
  }

  const TagRecordMap pages = m_engine.saveData().textRecords();
  for (const auto& [name, records] : pages) {
    setCurrentMessageLayer(name, 0);
    std::string shown;
    for (const CScriptBlock& record : records) {
      // `scein` and `sceout` are not replayed; only the last one in the records counts. Example:
      // scein, print, sceout leaves "sceout", so the hide list is started and finished at once.
      // With neither tag, the show list is started.
      if (record.name == "scein" || record.name == "sceout") {
        shown = record.name;
        continue;
      }
      replay(record);
    }
    if (shown == "sceout") {
      m_current->startTransitions(m_transitions[kListHide][name], false);
      m_current->finishInTransitions();
    } else {
      m_current->startTransitions(m_transitions[kListShow][name], false);
    }
  }
  // setCurrentMessageLayer creates the layer when the save names one that has no entry.
  setCurrentMessageLayer(currentName, 0);
  // The variable is set after every switch so it names the final current layer.
  m_engine.variables().setString("s.current_message_layer", m_currentName);
}

}  // namespace velmora

#include "engine/velmora.h"

#include <algorithm>
#include <cassert>
#include <cctype>

#include "base/dynamic_variables.h"
#include "engine/save_data.h"
#include "engine/tag_families.h"
#include "engine/velmora_key_config.h"
#include "input/input.h"

namespace velmora {

namespace {

// The engine's version numbers as scripts read them.
constexpr std::int32_t kEngineVersion = 1912;
constexpr std::int32_t kMinimumSupportVersion = 1103;
constexpr std::int32_t kSaveDataVersion = 1000;
constexpr const char* kEngineBanner = "Velmora engine revision 1912 (C) The Velmora developers";

// The build time in the form "Sat Mar  7 13:48:02 2015". The compiler gives the date as
// "Mar  7 2015" without a weekday, so the weekday is computed from the date.
std::string buildDate() {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const std::string date = __DATE__;  // "Mmm dd yyyy"
  const std::string time = __TIME__;  // "hh:mm:ss"
  int month = 1;
  for (int i = 0; i < 12; ++i)
    if (date.compare(0, 3, kMonths[i]) == 0) month = i + 1;
  const int day = std::atoi(date.substr(4, 2).c_str());
  const int year = std::atoi(date.substr(7).c_str());
  // Sakamoto's method: the day of the week of a Gregorian date, 0 = Sunday.
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = month < 3 ? year - 1 : year;
  const int weekday = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
  return std::string(kWeekdays[weekday]) + " " + date.substr(0, 6) + " " + time + " " +
         date.substr(7);
}

}  // namespace

CVelmora::CVelmora(CInput& input, IEngineHost* host)
    : m_input(input),
      m_keyConfig(std::make_unique<CVelmoraKeyConfig>(input)),
      m_saveData(
          std::make_unique<CSaveData>([this]() -> CVelmoraVariables& { return m_variables; })) {
  if (host == nullptr) {
    m_ownedHost = std::make_unique<IEngineHost>();
    host = m_ownedHost.get();
  }
  m_host = host;
  m_saveData->setFailureReport(
      [this](const std::string& line) { m_host->services().writeError(line); });
  m_random.seed(m_host->randomSeed());
  m_variables.addQuoteCharacter('\'');

  // Every family adds its declared entries here; a name declared twice is a defect of the
  // families, never of a game.
  for (bool (*addFamily)(CTagTable&) : {addEngineTags, addFlowTags, addRunModeTags, addWindowTags,
                                        addHandlerTags, addVarTags, addFileTags, addSaveTags}) {
    [[maybe_unused]] const bool duplicate = addFamily(m_tags);
    assert(!duplicate);
  }
}

CVelmora::~CVelmora() {
  m_scripts.clear();
  m_labels.clear();
}

bool CVelmora::boot() {
  std::string bootScript = settings().getString("ini.Boot");
  if (bootScript.empty()) bootScript = "main.iet";

  std::string charsetName = settings().getString("ini.Charset");
  std::transform(charsetName.begin(), charsetName.end(), charsetName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  m_charset = charsetName == "utf-8" ? CCompute::kUtf8 : CCompute::kShiftJis;
  m_variables.setCharacterEncoding(m_charset);

  // Every run mode returns to its start value without firing the handlers of the game that is
  // being left behind.
  hideGlyph();
  m_runModes = SRunModes{};
  m_runModes.autoModeAllowed = false;
  m_autoMode = false;
  m_commandSkip = false;
  m_controlSkip = false;
  m_alreadyReadStatus = false;
  while (m_variables.localFrameCount() > 0) m_variables.popLocalFrame();
  m_variables.erase("");

  m_macroFiles.assign({"macro.iet"});
  m_macroFileSet = {"macro.iet"};

  m_caret = CCaret();
  m_callStack.clear();
  m_inRclick = false;
  m_rclickDepth = 0;
  m_autosave = 0;
  m_runToLine = 0;

  m_debugMode = settings().getInt("ini.DebugMode");
  m_debugLevel = settings().getInt("ini.DebugLevel");

  // A reset or a load starts from an empty layer tree.
  if (m_rendererHost != nullptr) m_rendererHost->removeAllLayers();
  m_textHost->reset();
  m_soundHost->reset();
  for (auto& record : m_handlers) record = CScriptBlock();
  m_keyHandlers.clear();
  m_repeatKeyHandlers.clear();
  m_soundFinishHandlers.clear();
  m_deferredHandlers.clear();
  for (auto& hook : m_luaHooks) hook.clear();

  m_variables.setInt("s.bgmvol", 1000);
  m_variables.setInt("s.sevol", 1000);
  m_variables.setInt("s.automodewait", 1000);

  m_saveData->loadSystemData();
  setBootVariables();
  m_soundHost->syncVolumes();
  m_saveData->clearRecords();

  const std::int32_t debugPort = settings().getInt("ini.DebugServer");
  if (debugPort > 1023 && debugPort < 0xC000) m_debugLinkHost->startServer(debugPort);

  if (loadScript(bootScript)) return true;
  m_caret = CCaret(bootScript, 0);
  return false;
}

void CVelmora::setBootVariables() {
  m_variables.setInt("s.engineversion", kEngineVersion);
  m_variables.setInt("s.minimumsupportversion", kMinimumSupportVersion);
  m_variables.setInt("s.savedataversion", kSaveDataVersion);
  m_variables.setString("s.datapath", settings().getString("GameDataPath"));
  m_variables.setString("s.savepath", settings().getString("SaveDataPath"));
  m_variables.setString("s.copyright", kEngineBanner);
  m_variables.setInt("s.status.automode", 0);
  m_variables.setInt("s.status.commandskip", 0);
  m_variables.setInt("s.status.controlskip", 0);
  m_variables.setInt("s.status.alreadyread", 0);
  m_variables.setString("s.builddate", buildDate());
}

std::uint32_t CVelmora::drawRandom() {
  return static_cast<std::uint32_t>(m_random() % 65536u);
}

}  // namespace velmora

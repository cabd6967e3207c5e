// Conversion of script text for the engine's output, which is always UTF-8.
#pragma once

#include <cstdarg>
#include <string>

namespace velmora {

// Script text in UTF-8: kept as it is for UTF-8 scripts and for text that already is valid
// UTF-8 (the engine's own texts); otherwise read as Shift_JIS (code page 932) and converted.
std::string toOutputText(const std::string& text, int charset);

// printf-style formatting in which every %s argument is converted with toOutputText.
std::string formatMessage(int charset, const char* format, va_list arguments);

}  // namespace velmora

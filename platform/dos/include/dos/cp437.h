// Code page 437 as the DOS layer and the programs spell it: the pure unit's tables and
// conversions (doscore/cp437.h), which the library links without the DOS layer.
#pragma once

#include "doscore/cp437.h"

namespace dos {

using doscore::AppendUtf8;
using doscore::Cp437ToUtf8;
using doscore::Cp437Upper;
using doscore::Cp437UpperCase;
using doscore::DecodeUtf8;
using doscore::kCp437ToUnicode;
using doscore::LiteralString;
using doscore::SameIgnoringCase;
using doscore::UnicodeToCp437;
using doscore::Utf8ToCp437;

namespace literals {
using doscore::literals::operator""_cp437;
}  // namespace literals

}  // namespace dos

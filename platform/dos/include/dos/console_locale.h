// Whether the console speaks UTF-8: the first of LC_ALL, LC_CTYPE and LANG that is set and
// not empty decides, as the C library's own locale lookup does.
#pragma once

namespace dos {

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace dos

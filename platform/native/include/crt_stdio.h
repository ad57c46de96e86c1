// The native build's text streams are the platform C runtime's own: its text mode already
// reads CR LF as LF and ends at a byte 0x1A.
#pragma once

#include <cstdio>

namespace crt {

using ::FILE;
using ::fopen;
using ::fgets;
using ::fread;
using ::feof;
using ::ferror;
using ::fclose;

}  // namespace crt

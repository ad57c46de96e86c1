// The platform C runtime's text streams: a CR LF pair reads as LF, and a byte 0x1A
// ends the stream. The host's own stdio does neither, so the program reads text here.
#pragma once

#include <cstddef>

namespace crt {

struct FILE;

// Mode "r" opens a text stream, "rb" a binary one; no other modes.
FILE* fopen(const char* name, const char* mode);
char* fgets(char* buffer, int limit, FILE* stream);
size_t fread(void* buffer, size_t size, size_t count, FILE* stream);
int feof(FILE* stream);
int ferror(FILE* stream);
int fclose(FILE* stream);

}  // namespace crt

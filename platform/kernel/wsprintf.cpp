/*
 * Formats text into the caller's buffer in the manner of the platform's wsprintf, within a fixed
 * limit of 1024 bytes. wsprintf walks the format once: plain characters go straight to Output,
 * while a conversion is parsed into a Conversion, its argument fetched and the result laid out by
 * PutField, numbers passing through PutNumber and Digits first. Output counts what it stored, and
 * Finish must come last, since it writes the terminating zero and gives the return value.
 */
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include <windows.h>

namespace {

// The platform's formatter never writes more than this, terminating zero included.
constexpr size_t OutputLimit = 1024;

// Output knows its own limit but not the size of the caller's buffer, which must have room for the
// text and its zero.
class Output {
public:
    explicit Output(char* buffer) : buffer_(buffer) {}
    void Put(char c)
    {
        // One byte stays free for Finish, so at most 1023 characters are stored and further ones
        // are dropped silently.
        if (length_ + 1 < OutputLimit) buffer_[length_++] = c;
    }
    void Put(char c, int times)
    {
        for (int i = 0; i < times; ++i) Put(c);
    }
    void Put(const char* s, size_t n)
    {
        for (size_t i = 0; i < n; ++i) Put(s[i]);
    }
    int Finish()
    {
        buffer_[length_] = '\0';
        return static_cast<int>(length_);
    }

private:
    char* buffer_;
    size_t length_ = 0;
};

struct Conversion {
    bool left = false;   // '-'
    bool zero = false;   // '0'
    int width = 0;
    int precision = -1;
};

size_t Digits(char* out, uint32_t value, unsigned base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    size_t n = 0;
    // A do loop, so that 0 still gives one digit. Ten decimal digits are the most a uint32_t
    // needs, which fits the 16 bytes here and in PutNumber.
    do {
        reversed[n++] = digits[value % base];
        value /= base;
    } while (value);
    for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

void PutField(Output& out, const Conversion& conversion, const char* sign, const char* body, size_t bodyLength)
{
    const size_t signLength = std::strlen(sign);
    size_t zeros = 0;
    if (conversion.precision >= 0 && static_cast<size_t>(conversion.precision) > bodyLength) zeros = conversion.precision - bodyLength;
    const int used = static_cast<int>(signLength + zeros + bodyLength);
    int pad = conversion.width > used ? conversion.width - used : 0;
    // Zero padding turns the blanks into zeros after the sign: "%05d" with -42 has used = 3 and
    // pad = 2 and gives "-0042". A '-' flag or a precision switches it off, so "%06.3d" with 7
    // gives "   007".
    if (!conversion.left && conversion.zero && conversion.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!conversion.left) out.Put(' ', pad);
    out.Put(sign, signLength);
    out.Put('0', static_cast<int>(zeros));
    out.Put(body, bodyLength);
    if (conversion.left) out.Put(' ', pad);
}

void PutNumber(Output& out, const Conversion& conversion, int64_t value, unsigned base, bool upper)
{
    char body[16];
    const bool negative = value < 0;
    // Negating in 64 bits keeps the lowest int valid: -2147483648 becomes 2147483648, which fits a
    // uint32_t.
    const auto magnitude = static_cast<uint32_t>(negative ? -value : value);
    size_t length = Digits(body, magnitude, base, upper);
    if (conversion.precision == 0 && magnitude == 0) length = 0;
    PutField(out, conversion, negative ? "-" : "", body, length);
}

}  // namespace

// The program passes int for %d and LONG (int32_t, also an int here) for %ld, so both read
// an int; the 16-bit conversions then keep their low 16 bits as the platform's do.
int wsprintf(LPSTR lpOut, LPCSTR lpFormat, ...)
{
    if (!lpOut) return 0;
    Output out(lpOut);
    if (!lpFormat) return out.Finish();
    va_list args;
    va_start(args, lpFormat);
    for (const char* p = lpFormat; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        ++p;
        Conversion conversion;
        for (;; ++p) {
            if (*p == '-') conversion.left = true;
            else if (*p == '0') conversion.zero = true;
            else break;
        }
        // Digits past the limit are read but ignored, so the width stays at 9999 or less and
        // cannot overflow.
        for (; *p >= '0' && *p <= '9'; ++p) conversion.width = conversion.width < 1000 ? conversion.width * 10 + (*p - '0') : conversion.width;
        if (*p == '.') {
            conversion.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p)
                conversion.precision = conversion.precision < 1000 ? conversion.precision * 10 + (*p - '0') : conversion.precision;
        }
        const bool isLong = (*p == 'l');
        if (isLong) ++p;
        switch (*p) {
        case 'd':
        case 'i': {
            const int v = va_arg(args, int);
            // Without 'l', 40000 is cut to 16 bits and prints as -25536; likewise "%u" with -1
            // prints 65535.
            PutNumber(out, conversion, isLong ? static_cast<int64_t>(v) : static_cast<int16_t>(v), 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            const unsigned v = va_arg(args, unsigned);
            const uint32_t value = isLong ? v : static_cast<uint16_t>(v);
            PutNumber(out, conversion, value, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            PutField(out, Conversion{conversion.left, false, conversion.width, -1}, "", &c, 1);
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) s = "(null)";
            size_t length = std::strlen(s);
            if (conversion.precision >= 0 && length > static_cast<size_t>(conversion.precision)) length = conversion.precision;
            // The precision has already cut the length and is not passed on; PutField would take
            // it as a minimum and fill a short string with zeros.
            PutField(out, Conversion{conversion.left, false, conversion.width, -1}, "", s, length);
            break;
        }
        // Stepping back lets the loop's ++p land on the terminating zero again instead of running
        // past it.
        case '\0':
            // A '%' at the very end: nothing more to format.
            --p;
            break;
        default:
            // Like the platform, an unknown conversion stands for its own character ("%%" too).
            out.Put(*p);
            break;
        }
    }
    va_end(args);
    return out.Finish();
}

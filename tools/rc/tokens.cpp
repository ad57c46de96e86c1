/*
 * Turns a resource script into a stream of tokens with directives carried out and macros expanded.
 * The Lexer cuts one buffer into raw tokens; TokenStream holds one for the script and builds a
 * short-lived one for each macro body it expands. A token is taken from pending expansions first,
 * then from the script, where directives standing before it run first and update the macro table.
 * Headers are not tokenized: they are scanned line by line for #define and #include. Work happens
 * on demand, so a macro's value is the one in force when the token naming it is fetched.
 */
#include "tokens.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "script.h"

namespace rc {

namespace {

// A macro whose value names itself (directly or through others) must not loop forever.
constexpr int MaxExpansionDepth = 32;

// The cast matters where char is signed: passing a negative value other than EOF to the <cctype>
// functions is undefined, and bytes of 0x80 and up would be negative.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trim(const std::string& s)
{
    // Files are read in binary, so a CRLF line still ends in '\r'; it is stripped here with the
    // blanks.
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Unprintable bytes are shown in hex, so a stray byte 7 reads 0x07 in the message instead of
// garbling it.
std::string DescribeChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isprint(u)) return std::string("'") + c + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", u);
    return buffer;
}

// A header's logical lines: continuations joined, comments removed, numbered by the line
// on which each starts.
std::vector<std::pair<int, std::string>> LogicalLines(const std::string& text)
{
    std::vector<std::pair<int, std::string>> lines;
    std::string current;
    int line = 1, startLine = 1;
    bool inBlockComment = false, inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\n') {
            ++line;
            // The logical line goes on through a comment that spans lines, and startLine stays at
            // the line where it began.
            if (inBlockComment) continue;
            if (!current.empty() && current.back() == '\\') {
                current.pop_back();
                continue;
            }
            lines.emplace_back(startLine, current);
            current.clear();
            inString = false;
            startLine = line;
            continue;
        }
        if (inBlockComment) {
            if (c == '*' && next == '/') {
                inBlockComment = false;
                // A comment leaves one space behind, so the texts on either side of it do not run
                // together into one name.
                current += ' ';
                ++i;
            }
            continue;
        }
        if (inString) {
            current += c;
            // An escaped character is copied together with its backslash so that \" does not end
            // the string. A backslash right before the newline is left for the newline branch
            // above to join.
            if (c == '\\' && next != '\n' && next != '\0') current += text[++i];
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '/' && next == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
            continue;
        }
        if (c == '/' && next == '*') {
            inBlockComment = true;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        current += c;
    }
    // The last line may lack a newline. When the text does end in one, this adds an empty entry,
    // which ReadHeader skips.
    lines.emplace_back(startLine, current);
    return lines;
}

}  // namespace

// Reads the bytes untranslated. Failing to open throws the form of ScriptError without a line
// number; an empty file gives an empty string.
std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path.string() + ": cannot open the file");
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// ---------------------------------------------------------------- Lexer

Lexer::Lexer(std::string text, std::string fileName, int firstLine)
    : text_(std::move(text)), fileName_(std::move(fileName)), line_(firstLine)
{
}

void Lexer::Fail(const std::string& message) const { throw ScriptError(fileName_, line_, message); }

// Moves past blanks and comments and keeps line_ in step. With stopAtNewline it halts on a newline
// outside a comment, leaving it unread; a block comment is still crossed whole, even over several
// lines.
void Lexer::SkipBlanks(bool stopAtNewline)
{
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
        if (c == '\n') {
            if (stopAtNewline) return;
            ++line_;
            ++pos_;
            // Set by a newline outside comments only, so a '#' after a block comment that began
            // behind a token on an earlier line does not count as a directive.
            lineStart_ = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '/' && next == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        } else if (c == '/' && next == '*') {
            // Kept because line_ has moved to the end of the file by the time an unclosed comment
            // is noticed; the error should point at its opening.
            int startLine = line_;
            pos_ += 2;
            while (pos_ < text_.size() && !(text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ >= text_.size()) throw ScriptError(fileName_, startLine, "comment is not closed");
            pos_ += 2;
        } else {
            return;
        }
    }
}

// Leaves pos_ on the '#', where RestOfLine expects it. Next() clears lineStart_, so a '#'
// following a token on its line is not a directive and ends up as an unexpected character.
bool Lexer::AtLineStartDirective()
{
    SkipBlanks(false);
    return lineStart_ && pos_ < text_.size() && text_[pos_] == '#';
}

// Call this only after AtLineStartDirective has returned true, since it steps over one character
// unchecked. The closing newline stays unread for SkipBlanks to count.
std::string Lexer::RestOfLine()
{
    ++pos_;   // the '#'
    std::string line;
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == '\\' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '\n' || text_[pos_ + 1] == '\r')) {
            pos_ = text_.find('\n', pos_);
            if (pos_ == std::string::npos) pos_ = text_.size();
            else { ++pos_; ++line_; }
            continue;
        }
        if (c == '\n') break;
        if (c == '/' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '/' || text_[pos_ + 1] == '*')) {
            SkipBlanks(true);
            line += ' ';
            continue;
        }
        line += c;
        ++pos_;
    }
    return Trim(line);
}

// Expects pos_ on the opening quote and returns the decoded text without quotes. For example,
// "a""b\n" yields a, a quote, b and a newline.
Token Lexer::LexString()
{
    Token token;
    token.kind = TokenKind::String;
    token.line = line_;
    ++pos_;
    for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("string is not closed on its line");
        char c = text_[pos_++];
        if (c == '"') {
            if (pos_ < text_.size() && text_[pos_] == '"') {   // "" stands for one quote
                token.text += '"';
                ++pos_;
                continue;
            }
            return token;
        }
        if (c != '\\') {
            token.text += c;
            continue;
        }
        // At the end of the text e becomes '\0', which matches no case and so fails like any
        // unknown escape.
        char e = pos_ < text_.size() ? text_[pos_++] : '\0';
        switch (e) {
        case 'n': token.text += '\n'; break;
        case 't': token.text += '\t'; break;
        case 'r': token.text += '\r'; break;
        case 'a': token.text += '\a'; break;
        case '\\': token.text += '\\'; break;
        case '"': token.text += '"'; break;
        default: Fail("unknown escape \\" + std::string(1, e) + " in string");
        }
    }
}

// Reads decimal or 0x hexadecimal digits and then L or U suffixes, which do not affect the value:
// 0x10UL gives 16. The token's text keeps the spelling as written. A minus sign is a separate
// Punct token.
Token Lexer::LexNumber()
{
    Token token;
    token.kind = TokenKind::Number;
    token.line = line_;
    size_t start = pos_;
    int base = 10;
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        base = 16;
        pos_ += 2;
    }
    uint64_t value = 0;
    size_t digits = 0;
    while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_])));
        if (base == 10 && !std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * base + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
        // Checking after every digit keeps the 64-bit value from wrapping: it is at most
        // 0xFFFFFFFF before each step, and times 16 plus 15 still fits. 4294967295 passes,
        // 4294967296 fails.
        if (value > 0xFFFFFFFFull) Fail("number " + text_.substr(start, pos_ + 1 - start) + "... does not fit 32 bits");
        ++digits;
        ++pos_;
    }
    while (pos_ < text_.size() && std::string("LlUu").find(text_[pos_]) != std::string::npos) ++pos_;
    // Catches 0x without digits and numbers that run into letters. For 12ab the digits stop at 12,
    // then the rest is taken in so the message shows all of 12ab.
    if (digits == 0 || (pos_ < text_.size() && IsIdentifierChar(text_[pos_]))) {
        while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
        Fail("malformed number " + text_.substr(start, pos_ - start));
    }
    token.text = text_.substr(start, pos_ - start);
    token.value = static_cast<uint32_t>(value);
    return token;
}

// At the end of the text it returns an End token, and does so again on each further call.
Token Lexer::Next()
{
    SkipBlanks(false);
    // Must follow SkipBlanks, which sets the flag again when it crosses a newline.
    lineStart_ = false;
    Token token;
    token.line = line_;
    if (pos_ >= text_.size()) return token;
    char c = text_[pos_];
    if (c == '"') return LexString();
    if (std::isdigit(static_cast<unsigned char>(c))) return LexNumber();
    if (IsIdentifierStart(c)) {
        size_t start = pos_;
        while (pos_ < text_.size() && IsIdentifierChar(text_[pos_])) ++pos_;
        token.kind = TokenKind::Identifier;
        token.text = text_.substr(start, pos_ - start);
        return token;
    }
    // Punctuation is one character per token; any operator of two characters would arrive as two
    // tokens.
    if (std::string(",|&^+-*/()~!{}").find(c) != std::string::npos) {
        ++pos_;
        token.kind = TokenKind::Punct;
        token.text = std::string(1, c);
        return token;
    }
    Fail("unexpected character " + DescribeChar(c));
}

// ---------------------------------------------------------------- TokenStream

TokenStream::TokenStream(const std::filesystem::path& script, std::vector<std::filesystem::path> includeDirs)
    : scriptPath_(script), includeDirs_(std::move(includeDirs))
{
    lexer_ = std::make_unique<Lexer>(ReadWholeFile(script), script.string());
}

// Naming the script is right even for tokens out of a header's macro, because expansion gives them
// the line of the macro's use in the script.
void TokenStream::Fail(const Token& at, const std::string& message) const
{
    throw ScriptError(scriptPath_.string(), at.line, message);
}

void TokenStream::Fail(const std::string& message) { Fail(Peek(), message); }

// Fetching ahead also runs the directives in between, so IsMacro may already reflect a #define
// beyond the token about to be consumed. The reference lasts until Next() removes that token.
// Peeking past the end yields End tokens.
const Token& TokenStream::Peek(size_t ahead)
{
    while (lookahead_.size() <= ahead) lookahead_.push_back(NextExpanded());
    return lookahead_[ahead];
}

Token TokenStream::Next()
{
    Peek();
    Token token = std::move(lookahead_.front());
    lookahead_.pop_front();
    return token;
}

Token TokenStream::NextExpanded()
{
    // Loops until a token needs no expansion. A macro with an empty body adds nothing, and the
    // loop moves on to the following token.
    for (;;) {
        Token token;
        if (!pending_.empty()) {
            token = std::move(pending_.front());
            pending_.pop_front();
        } else {
            while (lexer_->AtLineStartDirective()) {
                // Taken before RestOfLine, which advances the line count over continuations.
                int line = lexer_->Line();
                RunDirective(lexer_->RestOfLine(), line);
            }
            token = lexer_->Next();
        }
        if (token.kind != TokenKind::Identifier) return token;
        auto macro = macros_.find(token.text);
        if (macro == macros_.end()) return token;
        // Raised on use, not on definition, so headers may define such macros freely as long as
        // the script does not name them.
        if (macro->second.functionLike) Fail(token, "macro " + token.text + " takes arguments, which a script cannot give");
        // With #define A A, the script's A has depth 0 and each round adds one; the A of depth 32
        // stops here.
        if (token.depth >= MaxExpansionDepth) Fail(token, "macro " + token.text + " expands into itself");
        Lexer body(macro->second.body, scriptPath_.string(), token.line);
        std::vector<Token> expansion;
        for (Token t = body.Next(); t.kind != TokenKind::End; t = body.Next()) {
            t.depth = token.depth + 1;
            expansion.push_back(std::move(t));
        }
        // Goes in front of what is left of an outer expansion to keep the order. With B as 2+1 and
        // A as B*3, A becomes 2 + 1 * 3; no parentheses are added.
        pending_.insert(pending_.begin(), expansion.begin(), expansion.end());
    }
}

// Stores the body as text, to be tokenized at each use, so it may name macros defined later. A
// repeated name replaces the earlier definition.
void TokenStream::Define(const std::string& rest, const std::string& file, int line)
{
    size_t end = 0;
    while (end < rest.size() && IsIdentifierChar(rest[end])) ++end;
    if (end == 0 || !IsIdentifierStart(rest[0])) throw ScriptError(file, line, "#define needs a macro name");
    Macro macro;
    // Only a parenthesis touching the name makes it function-like: F(x) does, while F (1) is a
    // plain macro with the body (1).
    macro.functionLike = end < rest.size() && rest[end] == '(';
    macro.body = Trim(rest.substr(end));
    macros_[rest.substr(0, end)] = std::move(macro);
}

// Returns the first match, or an empty path when there is none. A name in angle brackets skips the
// including file's directory.
std::filesystem::path TokenStream::FindInclude(const std::string& name, bool quoted,
                                               const std::filesystem::path& from) const
{
    std::vector<std::filesystem::path> dirs;
    if (quoted) dirs.push_back(from.parent_path());
    dirs.insert(dirs.end(), includeDirs_.begin(), includeDirs_.end());
    for (const auto& dir : dirs) {
        std::filesystem::path candidate = dir / name;
        // A name the system cannot look up (too long, say) is not found, like a missing one.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

namespace {

// Splits the text after "#include" into the name and whether it was quoted.
bool SplitIncludeName(const std::string& rest, std::string& name, bool& quoted)
{
    if (rest.size() < 3) return false;
    char close = rest[0] == '"' ? '"' : rest[0] == '<' ? '>' : '\0';
    size_t end = rest.find(close, 1);
    // Text after the closing mark is refused, as is a name that opens with neither mark, such as a
    // macro. For <a.h>, end is 4 and the name is the three characters from index 1.
    if (close == '\0' || end == std::string::npos || !Trim(rest.substr(end + 1)).empty()) return false;
    name = rest.substr(1, end - 1);
    quoted = close == '"';
    return !name.empty();
}

std::pair<std::string, std::string> SplitDirective(const std::string& line)
{
    size_t end = 0;
    while (end < line.size() && IsIdentifierChar(line[end])) ++end;
    return {line.substr(0, end), Trim(line.substr(end))};
}

}  // namespace

void TokenStream::RunDirective(const std::string& line, int lineNumber)
{
    const std::string file = scriptPath_.string();
    auto [word, rest] = SplitDirective(line);
    if (word == "define") {
        Define(rest, file, lineNumber);
    } else if (word == "undef") {
        macros_.erase(SplitDirective(rest).first);
    } else if (word == "include") {
        std::string name;
        bool quoted = false;
        if (!SplitIncludeName(rest, name, quoted)) throw ScriptError(file, lineNumber, "#include needs a file name in quotes or <>");
        std::filesystem::path found = FindInclude(name, quoted, scriptPath_);
        if (found.empty()) throw ScriptError(file, lineNumber, "cannot find include file " + name);
        ReadHeader(found);
    } else if (word != "pragma") {
        throw ScriptError(file, lineNumber, "unsupported directive #" + word);
    }
}

// Headers contribute their #defines only: their declarations are for the C++ compiler.
void TokenStream::ReadHeader(const std::filesystem::path& path)
{
    std::error_code error;
    // One header reached by different spellings of its path should give one key; if that fails,
    // the path as given has to do.
    std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
    if (error) key = path;
    // The key is recorded before the contents are read, so headers that include each other do not
    // recurse forever.
    if (!headersRead_.insert(key).second) return;
    const std::string file = path.string();
    for (const auto& [lineNumber, text] : LogicalLines(ReadWholeFile(path))) {
        std::string line = Trim(text);
        if (line.empty() || line[0] != '#') continue;
        // The second Trim allows blanks between the '#' and its word. Conditionals are not
        // evaluated, so a #define counts whichever branch holds it, and the last one read wins.
        auto [word, rest] = SplitDirective(Trim(line.substr(1)));
        if (word == "define") {
            Define(rest, file, lineNumber);
        } else if (word == "include") {
            std::string name;
            bool quoted = false;
            if (!SplitIncludeName(rest, name, quoted)) continue;
            std::filesystem::path found = FindInclude(name, quoted, path);
            // A standard header the C++ side needs has nothing for a script.
            if (found.empty() && quoted) throw ScriptError(file, lineNumber, "cannot find include file " + name);
            // Read on the spot, so a #define further down in the including header overrides one
            // from the included header.
            if (!found.empty()) ReadHeader(found);
        }
    }
}

}  // namespace rc

// The script's tokens after preprocessing: comments dropped, #include'd headers read for
// their #defines, and every macro name replaced by its value.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { End, Identifier, Number, String, Punct };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;      // identifier, punctuation, or the decoded bytes of a string
    uint32_t value = 0;    // numbers
    int line = 0;
    int depth = 0;         // how many macro expansions produced it
};

struct Macro {
    std::string body;
    bool functionLike = false;
};

// Splits one buffer into raw tokens; the script's lexer also sees its directives.
class Lexer {
public:
    Lexer(std::string text, std::string fileName, int firstLine = 1);
    Token Next();                   // TokenKind::End at the end of the buffer
    bool AtLineStartDirective();    // skips blanks; true when a '#' begins the line
    std::string RestOfLine();       // with backslash continuations joined, comments removed
    const std::string& FileName() const { return fileName_; }
    int Line() const { return line_; }

private:
    void SkipBlanks(bool stopAtNewline);
    Token LexString();
    Token LexNumber();
    [[noreturn]] void Fail(const std::string& message) const;

    std::string text_;
    std::string fileName_;
    size_t pos_ = 0;
    int line_;
    bool lineStart_ = true;
};

class TokenStream {
public:
    TokenStream(const std::filesystem::path& script, std::vector<std::filesystem::path> includeDirs);

    const Token& Peek(size_t ahead = 0);
    Token Next();
    [[noreturn]] void Fail(const Token& at, const std::string& message) const;
    [[noreturn]] void Fail(const std::string& message);   // at the next token

    const std::filesystem::path& ScriptPath() const { return scriptPath_; }
    bool IsMacro(const std::string& name) const { return macros_.count(name) != 0; }

private:
    Token NextExpanded();
    void RunDirective(const std::string& line, int lineNumber);
    void Define(const std::string& rest, const std::string& file, int line);
    void ReadHeader(const std::filesystem::path& path);
    std::filesystem::path FindInclude(const std::string& name, bool quoted,
                                      const std::filesystem::path& from) const;

    std::filesystem::path scriptPath_;
    std::vector<std::filesystem::path> includeDirs_;
    std::unique_ptr<Lexer> lexer_;
    std::map<std::string, Macro> macros_;
    std::set<std::filesystem::path> headersRead_;
    std::deque<Token> pending_;     // macro expansions not yet consumed
    std::deque<Token> lookahead_;
};

std::string ReadWholeFile(const std::filesystem::path& path);   // throws ScriptError

}  // namespace rc

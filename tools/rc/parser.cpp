// The statements of the resource-script language that Quoravel's script uses.
#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "../../platform/include/windows.h"
#include "script.h"
#include "tokens.h"

namespace rc {

namespace {

// Compares without regard to case. The sizes are tested first because std::equal reads as many
// characters from b as a has, and the casts are needed because toupper is undefined for negative
// char values.
bool SameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A control statement's window class and the styles it implies before the script adds any.
struct ControlKind {
    const char* keyword;
    const char* windowClass;
    // Combined with ChildStyle before the statement's own style is read, so a NOT in the script
    // can clear it.
    uint32_t defaultStyle;
    // When false, the statement has no text and begins with the control id.
    bool hasText;
};

// CONTROL starts from these bits alone; the other statements add their default style to them.
constexpr uint32_t ChildStyle = WS_CHILD | WS_VISIBLE;

const ControlKind ControlKinds[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"ICON", "STATIC", SS_ICON, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
};

// The class names that CONTROL may give as a bare word instead of a string.
const char* const PredefinedClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};

// The casts that header values use; any other name in parentheses is an undefined constant.
const char* const CastTypes[] = {"int", "short", "long", "unsigned", "signed", "char", "BYTE", "WORD", "DWORD",
                                 "LONG", "UINT", "BOOL", "int8_t", "uint8_t", "int16_t", "uint16_t", "int32_t",
                                 "uint32_t"};

// Words that older scripts put after a resource type to steer memory use. They are accepted and
// dropped.
const char* const MemoryOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PRELOAD", "LOADONCALL", "PURE", "IMPURE"};

// A recursive-descent parser that works directly on the token stream. Run reads a resource's
// number and type and hands over to the method for that type, which consumes everything up to the
// end of its statement. Fail does not return, so the script is handed out only when the whole
// input has parsed.
class Parser {
public:
    explicit Parser(TokenStream& tokens) : tokens_(tokens) {}
    Script Run();

private:
    bool IsPunct(const Token& t, char c) const { return t.kind == TokenKind::Punct && t.text[0] == c; }
    bool IsWord(const Token& t, std::string_view word) const
    {
        return t.kind == TokenKind::Identifier && SameWord(t.text, word);
    }
    // Type names are compared exactly, unlike keywords, so (word) is not taken for a cast.
    bool IsCastType(const Token& t) const
    {
        return t.kind == TokenKind::Identifier &&
               std::any_of(std::begin(CastTypes), std::end(CastTypes), [&](const char* type) { return t.text == type; });
    }
    bool IsBegin(const Token& t) const { return IsWord(t, "BEGIN") || IsPunct(t, '{'); }
    bool IsEnd(const Token& t) const { return IsWord(t, "END") || IsPunct(t, '}'); }
    std::string Describe(const Token& t) const;
    void Expect(char punct, const char* what);
    std::string ExpectString(const char* what);
    void SkipMemoryOptions();

    // Expressions are 32-bit, as the script's header constants are.
    uint32_t Expression(const char* what) { return Or(what); }
    // Each level handles its own operators and calls the next tighter one, from | through ^, &,
    // sums and products to the signs. So 1 | 2 + 3 * 4 is 1 | 14, which is 15. The argument what
    // only names the wanted value in error messages.
    uint32_t Or(const char* what);
    uint32_t Xor(const char* what);
    uint32_t And(const char* what);
    uint32_t Sum(const char* what);
    uint32_t Product(const char* what);
    uint32_t Unary(const char* what);
    uint32_t Primary(const char* what);
    uint32_t Style(uint32_t base, const char* what);
    int16_t Coordinate(const char* what);
    int16_t ControlId();
    uint16_t ResourceId(const Token& at, uint32_t value, uint32_t lowest);

    void StringTable();
    void Dialog(uint16_t id, const Token& at);
    void Control(DialogEntry& dialog);
    void Icon(uint16_t id, const Token& at);

    // Only a reference, so the stream must outlive the parser.
    TokenStream& tokens_;
    Script script_;
    // The ids seen so far, one set for each resource type: a dialog and an icon may both be number
    // 100, but two dialogs may not.
    std::set<uint16_t> stringIds_, dialogIds_, iconIds_;
};

std::string Parser::Describe(const Token& t) const
{
    switch (t.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::String: return "a string";
    default: return "'" + t.text + "'";
    }
}

void Parser::Expect(char punct, const char* what)
{
    if (!IsPunct(tokens_.Peek(), punct))
        tokens_.Fail("expected '" + std::string(1, punct) + "' " + what + ", found " + Describe(tokens_.Peek()));
    tokens_.Next();
}

std::string Parser::ExpectString(const char* what)
{
    if (tokens_.Peek().kind != TokenKind::String)
        tokens_.Fail(std::string("expected ") + what + " in quotes, found " + Describe(tokens_.Peek()));
    return tokens_.Next().text;
}

// Stops at the first token that is not an option, so having none is fine.
void Parser::SkipMemoryOptions()
{
    while (std::any_of(std::begin(MemoryOptions), std::end(MemoryOptions),
                       [&](const char* option) { return IsWord(tokens_.Peek(), option); }))
        tokens_.Next();
}

uint32_t Parser::Or(const char* what)
{
    uint32_t value = Xor(what);
    while (IsPunct(tokens_.Peek(), '|')) {
        tokens_.Next();
        value |= Xor(what);
    }
    return value;
}

uint32_t Parser::Xor(const char* what)
{
    uint32_t value = And(what);
    while (IsPunct(tokens_.Peek(), '^')) {
        tokens_.Next();
        value ^= And(what);
    }
    return value;
}

uint32_t Parser::And(const char* what)
{
    uint32_t value = Sum(what);
    while (IsPunct(tokens_.Peek(), '&')) {
        tokens_.Next();
        value &= Sum(what);
    }
    return value;
}

// Works from left to right, so 10 - 3 - 2 is 5. Results wrap at 32 bits: 0 - 1 becomes 0xFFFFFFFF,
// which Coordinate later reads as -1.
uint32_t Parser::Sum(const char* what)
{
    uint32_t value = Product(what);
    while (IsPunct(tokens_.Peek(), '+') || IsPunct(tokens_.Peek(), '-')) {
        bool plus = tokens_.Next().text[0] == '+';
        uint32_t right = Product(what);
        value = plus ? value + right : value - right;
    }
    return value;
}

uint32_t Parser::Product(const char* what)
{
    uint32_t value = Unary(what);
    while (IsPunct(tokens_.Peek(), '*') || IsPunct(tokens_.Peek(), '/')) {
        // The operator is kept so that a division by zero is reported at its place, after the
        // right side has been consumed.
        Token op = tokens_.Next();
        uint32_t right = Unary(what);
        if (op.text[0] == '*') {
            value *= right;
        } else {
            if (right == 0) tokens_.Fail(op, "division by zero");
            // Division has to be signed: -8 / 2 gives -4 here, while unsigned it would give
            // 0x7FFFFFFC. Multiplication yields the same low 32 bits either way.
            value = static_cast<uint32_t>(static_cast<int32_t>(value) / static_cast<int32_t>(right));
        }
    }
    return value;
}

uint32_t Parser::Unary(const char* what)
{
    const Token& t = tokens_.Peek();
    // Each sign applies to another unary expression, so signs can be stacked and bind tighter than
    // any other operator: -~0 is 1.
    if (IsPunct(t, '-')) { tokens_.Next(); return 0u - Unary(what); }
    if (IsPunct(t, '+')) { tokens_.Next(); return Unary(what); }
    if (IsPunct(t, '~')) { tokens_.Next(); return ~Unary(what); }
    if (IsPunct(t, '!')) { tokens_.Next(); return Unary(what) == 0 ? 1u : 0u; }
    // A cast such as (WORD) or (int16_t) in a header's value changes nothing here.
    if (IsPunct(t, '(') && IsCastType(tokens_.Peek(1)) && IsPunct(tokens_.Peek(2), ')')) {
        // Drops the parenthesis, the type and the closing parenthesis. The value is not narrowed,
        // so (WORD)-1 stays 0xFFFFFFFF. Looking two tokens ahead is what tells a cast from an
        // ordinary group such as (1 + 2).
        tokens_.Next();
        tokens_.Next();
        tokens_.Next();
        return Unary(what);
    }
    return Primary(what);
}

// The end of the descent: a number, or a parenthesis that starts again at the loosest operator.
uint32_t Parser::Primary(const char* what)
{
    Token t = tokens_.Next();
    if (t.kind == TokenKind::Number) return t.value;
    if (IsPunct(t, '(')) {
        uint32_t value = Expression(what);
        Expect(')', "to close the parenthesis");
        return value;
    }
    // A name that gets this far has no value, so the message gives the name rather than only
    // saying what was expected.
    if (t.kind == TokenKind::Identifier) tokens_.Fail(t, t.text + " is not defined (" + what + ")");
    tokens_.Fail(t, std::string("expected ") + what + ", found " + Describe(t));
}

// "A | NOT B | C": each NOT clears bits of what came before, defaults included.
uint32_t Parser::Style(uint32_t base, const char* what)
{
    uint32_t value = base;
    for (;;) {
        if (IsWord(tokens_.Peek(), "NOT")) {
            tokens_.Next();
            // The operand is read with Xor and not with Expression, which would swallow the
            // following | and hide a NOT after it. From WS_CHILD | WS_VISIBLE, the script's NOT
            // WS_VISIBLE | WS_BORDER clears the visible bit first and then adds the border,
            // leaving WS_CHILD | WS_BORDER.
            value &= ~Xor(what);
        } else {
            value |= Xor(what);
        }
        if (!IsPunct(tokens_.Peek(), '|')) return value;
        tokens_.Next();
    }
}

int16_t Parser::Coordinate(const char* what)
{
    // A copy of the first token, so that a range error points at the start of the expression after
    // it has been consumed.
    const Token at = tokens_.Peek();
    // Read as signed, 0xFFFFFFFB is -5 and passes, while 40000 is refused because it is above
    // 32767.
    int32_t value = static_cast<int32_t>(Expression(what));
    if (value < INT16_MIN || value > INT16_MAX) tokens_.Fail(at, std::string(what) + " " + std::to_string(value) + " is out of range");
    return static_cast<int16_t>(value);
}

// Control ids are 16-bit; -1 and 65535 are the same id.
int16_t Parser::ControlId()
{
    const Token at = tokens_.Peek();
    int32_t value = static_cast<int32_t>(Expression("a control id"));
    // Both the signed and the unsigned 16-bit spellings are accepted, from -32768 to 65535; the
    // casts below turn 65535 into -1.
    if (value < INT16_MIN || value > UINT16_MAX) tokens_.Fail(at, "control id " + std::to_string(value) + " is out of range");
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// A negative id arrives as a huge unsigned number and fails the upper bound; the message prints it
// as signed, so -1 is shown as -1. Strings may start at 0, dialogs and icons at 1.
uint16_t Parser::ResourceId(const Token& at, uint32_t value, uint32_t lowest)
{
    if (value < lowest || value > UINT16_MAX)
        tokens_.Fail(at, "resource id " + std::to_string(static_cast<int32_t>(value)) + " is out of range");
    return static_cast<uint16_t>(value);
}

void Parser::StringTable()
{
    SkipMemoryOptions();
    if (!IsBegin(tokens_.Peek())) tokens_.Fail("expected BEGIN after STRINGTABLE, found " + Describe(tokens_.Peek()));
    tokens_.Next();
    while (!IsEnd(tokens_.Peek())) {
        const Token at = tokens_.Peek();
        // Without this check a missing END would be reported as a missing string id.
        if (at.kind == TokenKind::End) tokens_.Fail(at, "STRINGTABLE has no END");
        uint16_t id = ResourceId(at, Expression("a string id"), 0);
        // The comma between the id and the text is optional.
        if (IsPunct(tokens_.Peek(), ',')) tokens_.Next();
        std::string text = ExpectString("the text of the string");
        // The set covers the whole script, so an id repeated in a second STRINGTABLE is refused
        // too.
        if (!stringIds_.insert(id).second) tokens_.Fail(at, "string " + std::to_string(id) + " is defined twice");
        script_.strings.push_back({id, std::move(text)});
    }
    tokens_.Next();
}

// Run has already read the id and the word DIALOG; at is the token of the id, where a duplicate is
// reported.
void Parser::Dialog(uint16_t id, const Token& at)
{
    if (!dialogIds_.insert(id).second) tokens_.Fail(at, "dialog " + std::to_string(id) + " is defined twice");
    DialogEntry dialog{};
    dialog.id = id;
    SkipMemoryOptions();
    dialog.x = Coordinate("the dialog's x");
    Expect(',', "after the dialog's x");
    dialog.y = Coordinate("the dialog's y");
    Expect(',', "after the dialog's y");
    dialog.cx = Coordinate("the dialog's width");
    Expect(',', "after the dialog's width");
    dialog.cy = Coordinate("the dialog's height");

    bool styled = false;
    // The bits implied by CAPTION and FONT are collected apart from STYLE, because the three may
    // come in any order and STYLE replaces the value it had before.
    uint32_t style = 0, implied = 0;
    while (!IsBegin(tokens_.Peek())) {
        Token option = tokens_.Next();
        if (IsWord(option, "STYLE")) {
            style = Style(0, "a dialog style");
            styled = true;
        } else if (IsWord(option, "CAPTION")) {
            dialog.caption = ExpectString("the caption");
            implied |= WS_CAPTION;
        } else if (IsWord(option, "FONT")) {
            // Coordinate is used here for its 16-bit range check.
            dialog.fontPointSize = Coordinate("the font's point size");
            Expect(',', "after the font's point size");
            dialog.fontFace = ExpectString("the font's face name");
            dialog.hasFont = true;
            implied |= DS_SETFONT;
        } else if (option.kind == TokenKind::End) {
            tokens_.Fail(option, "dialog " + std::to_string(id) + " has no BEGIN");
        } else {
            tokens_.Fail(option, "unexpected " + Describe(option) + " in the header of dialog " + std::to_string(id));
        }
    }
    // The default applies only when there was no STYLE, and the implied bits are added in both
    // cases. CAPTION followed by STYLE WS_POPUP therefore still gives WS_POPUP | WS_CAPTION.
    dialog.style = (styled ? style : WS_POPUP | WS_BORDER | WS_SYSMENU) | implied;
    // Steps over the BEGIN that ended the loop above.
    tokens_.Next();
    while (!IsEnd(tokens_.Peek())) Control(dialog);
    tokens_.Next();
    script_.dialogs.push_back(std::move(dialog));
}

// Reads one statement in one of two layouts. CONTROL gives text, id, class and style before the
// position and size, and the style is required. The other statements take class and default style
// from ControlKinds, and their style comes last and is optional.
void Parser::Control(DialogEntry& dialog)
{
    const Token keyword = tokens_.Next();
    // The loop in Dialog only looks for END, so running out of input inside a dialog is noticed
    // here.
    if (keyword.kind == TokenKind::End) tokens_.Fail(keyword, "dialog " + std::to_string(dialog.id) + " has no END");
    ControlEntry control{};
    if (IsWord(keyword, "CONTROL")) {
        control.text = ExpectString("the control's text");
        Expect(',', "after the control's text");
        control.id = ControlId();
        Expect(',', "after the control id");
        const Token cls = tokens_.Next();
        auto predefined = std::find_if(std::begin(PredefinedClasses), std::end(PredefinedClasses),
                                       [&](const char* name) { return IsWord(cls, name); });
        // A quoted class is kept as written. A bare word must be one of the predefined names and
        // takes the table's spelling, so button becomes BUTTON.
        if (cls.kind == TokenKind::String) control.windowClass = cls.text;
        else if (predefined != std::end(PredefinedClasses)) control.windowClass = *predefined;
        else tokens_.Fail(cls, "expected a window class, found " + Describe(cls));
        Expect(',', "after the window class");
        control.style = Style(ChildStyle, "a control style");
        Expect(',', "after the control style");
        control.x = Coordinate("the control's x");
        Expect(',', "after the control's x");
        control.y = Coordinate("the control's y");
        Expect(',', "after the control's y");
        control.cx = Coordinate("the control's width");
        Expect(',', "after the control's width");
        control.cy = Coordinate("the control's height");
        // The extended style may be left out and then stays 0.
        if (IsPunct(tokens_.Peek(), ',')) {
            tokens_.Next();
            control.exStyle = Expression("an extended style");
        }
        dialog.controls.push_back(std::move(control));
        return;
    }
    auto kind = std::find_if(std::begin(ControlKinds), std::end(ControlKinds),
                             [&](const ControlKind& k) { return IsWord(keyword, k.keyword); });
    if (kind == std::end(ControlKinds))
        tokens_.Fail(keyword, "unknown control statement " + Describe(keyword) + " in dialog " + std::to_string(dialog.id));
    control.windowClass = kind->windowClass;
    // An icon given by number gets a # in front, so 100 becomes #100 and can be told from an icon
    // named 100.
    if (kind->hasText) {
        // An icon control names its icon by number or by name; either is kept as text.
        if (IsWord(keyword, "ICON") && tokens_.Peek().kind == TokenKind::Number)
            control.text = "#" + std::to_string(ResourceId(tokens_.Peek(), tokens_.Next().value, 1));
        else
            control.text = ExpectString("the control's text");
        Expect(',', "after the control's text");
    }
    control.id = ControlId();
    Expect(',', "after the control id");
    control.x = Coordinate("the control's x");
    Expect(',', "after the control's x");
    control.y = Coordinate("the control's y");
    bool isIcon = IsWord(keyword, "ICON");
    // An icon takes its size from its image; the script may still give one.
    if (!isIcon || IsPunct(tokens_.Peek(), ',')) {
        // Once an icon statement goes on after y, width and height must both follow before a style
        // can. If it stops at y, both stay 0.
        Expect(',', "after the control's y");
        control.cx = Coordinate("the control's width");
        Expect(',', "after the control's width");
        control.cy = Coordinate("the control's height");
    }
    control.style = ChildStyle | kind->defaultStyle;
    if (IsPunct(tokens_.Peek(), ',')) {
        tokens_.Next();
        // The defaults are passed in as the base, so NOT WS_TABSTOP can take the tab stop from a
        // push button.
        control.style = Style(control.style, "a control style");
        if (IsPunct(tokens_.Peek(), ',')) {
            tokens_.Next();
            control.exStyle = Expression("an extended style");
        }
    }
    dialog.controls.push_back(std::move(control));
}

void Parser::Icon(uint16_t id, const Token& at)
{
    if (!iconIds_.insert(id).second) tokens_.Fail(at, "icon " + std::to_string(id) + " is defined twice");
    SkipMemoryOptions();
    const Token fileToken = tokens_.Peek();
    std::string file = ExpectString("the icon's file name");
    // The file name is relative to the directory of the script, not to the directory the tool runs
    // in; an absolute name replaces the directory.
    std::filesystem::path path = tokens_.ScriptPath().parent_path() / file;
    try {
        script_.icons.push_back(DecodeIconFile(path, id));
    } catch (const ScriptError& e) {
        // The decoder's error knows only the icon file, so it is raised again at the file name in
        // the script.
        tokens_.Fail(fileToken, e.what());
    }
}

Script Parser::Run()
{
    while (tokens_.Peek().kind != TokenKind::End) {
        const Token at = tokens_.Peek();
        if (IsWord(at, "STRINGTABLE")) {
            tokens_.Next();
            StringTable();
            continue;
        }
        // Tested before the expression is read, since Primary would only say that the name is not
        // defined.
        if (at.kind == TokenKind::Identifier)
            tokens_.Fail(at, "expected a resource number or STRINGTABLE, found " + Describe(at) +
                                 " (named resources are not supported; #define the name as a number)");
        // The number may be an expression; it ends at the type word, which is no operator.
        uint16_t id = ResourceId(at, Expression("a resource id"), 1);
        const Token type = tokens_.Next();
        if (IsWord(type, "DIALOG")) Dialog(id, at);
        else if (IsWord(type, "ICON")) Icon(id, at);
        else tokens_.Fail(type, "unsupported resource type " + Describe(type));
    }
    // A member is not moved by a plain return, so without std::move the whole script would be
    // copied. The parser is spent afterwards.
    return std::move(script_);
}

}  // namespace

Script ParseScript(const std::filesystem::path& path, const std::vector<std::filesystem::path>& includeDirs)
{
    // The stream is a named local because the parser keeps a reference to it while it runs.
    TokenStream tokens(path, includeDirs);
    return Parser(tokens).Run();
}

}  // namespace rc

/*
 * Compiles short resource scripts held in string literals and checks the strings, dialogs and
 * controls that come out, or the error that stops them. Most tests go through the fixture's
 * Compile or ErrorOf, which write the text to test.rc in the test's directory and parse it in this
 * process. The last one runs the built command-line compiler instead, because exit status, output
 * file and printed message exist only there. Expected styles are spelled with the constants of
 * windows.h, while the scripts either include that header themselves or rely on what the parser
 * knows without it.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rc_fixture.h"

namespace {

using ScriptStatements = ScriptTest;

// The C++ compiler takes one layer of backslashes off first, so the script holds a backslash and
// an n where the literal has two backslashes and an n. The entries also vary the punctuation: the
// comma after an id may be left out, and braces stand for BEGIN and END.
TEST_F(ScriptStatements, StringTableDecodesEscapesAndDoubledQuotes)
{
    rc::Script script = Compile(
        "STRINGTABLE DISCARDABLE\n"
        "BEGIN\n"
        "    1, \"line\\nbreak\"\n"
        "    2  \"tab\\there \\\\ back \\\"quoted\\\" and \"\"doubled\"\"\"\n"
        "END\n"
        "STRINGTABLE { 3 \"\" }\n");
    // Both tables end up in one list, in the order of the script.
    ASSERT_EQ(script.strings.size(), 3u);
    EXPECT_EQ(script.strings[0].id, 1);
    EXPECT_EQ(script.strings[0].text, "line\nbreak");
    EXPECT_EQ(script.strings[1].text, "tab\there \\ back \"quoted\" and \"doubled\"");
    EXPECT_EQ(script.strings[2].id, 3);
    EXPECT_EQ(script.strings[2].text, "");
}

// Covers constants that reach a script through headers. The C++ declarations in ids.h must pass
// without effect, even the member called DIALOG, which is a statement word in a script. TWICE
// takes an argument, which is accepted as long as nobody uses it; the F(1) case in
// MistakesNameTheLineTheyAreOn shows the use failing.
TEST_F(ScriptStatements, HeaderDefinesNameIdsAndStylesThroughExpressions)
{
    // Write opens a file but makes no directories, so include has to exist before ids.h goes into
    // it.
    std::filesystem::create_directories(dir / "include");
    Write("include/ids.h",
          "// declarations are for C++ and are skipped\n"
          "#pragma once\n"
          "#include <cstddef>\n"
          "#define BASE 1000\n"
          "#define NEXT (BASE + 1)   /* a comment */\n"
          "#define LOW ((int16_t)-1)\n"
          "#define LONG_ONE \\\n"
          "    0x00010000L\n"
          "#define TWICE(x) ((x) * 2)\n"
          "struct Ignored { int DIALOG; };\n"
          "extern char Buffer[BASE];\n");
    // Lies next to test.rc and not in include, so the quoted form has to look beside the script.
    Write("local.h", "#define LOCAL 7\n");
    rc::Script script = Compile(
        "#include <ids.h>\n"
        "#include \"local.h\"\n"
        "#define OWN NEXT - 1 + LOCAL\n"
        "STRINGTABLE BEGIN NEXT \"a\" OWN \"b\" LONG_ONE / 0x100 - 0xFF \"c\" END\n"
        "BASE DIALOG 0, 0, 10, 10\nBEGIN\n CONTROL \"\", LOW, \"X\", 0x10 | 0x01, -2, 3*2, 4, 5\nEND\n");
    // NEXT is 1000 + 1 = 1001. OWN is 1001 - 1 + 7 = 1007. The last id is 0x10000 / 0x100 - 0xFF =
    // 256 - 255 = 1, which comes out right only if division binds tighter than subtraction.
    ASSERT_EQ(script.strings.size(), 3u);
    EXPECT_EQ(script.strings[0].id, 1001);
    EXPECT_EQ(script.strings[1].id, 1007);
    EXPECT_EQ(script.strings[2].id, 1);
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs[0].id, 1000);
    const rc::ControlEntry& control = script.dialogs[0].controls.at(0);
    // The cast in LOW is understood as part of the expression and the minus sign survives it.
    EXPECT_EQ(control.id, -1);
    EXPECT_EQ(control.style, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | 0x11));
    EXPECT_EQ(control.x, -2);
    EXPECT_EQ(control.y, 6);
}

// The first dialog sets every header line tested here, the second none of them, so the second
// shows the defaults.
TEST_F(ScriptStatements, DialogHeaderGivesPlaceCaptionFontAndImpliedStyles)
{
    rc::Script script = Compile(
        "#include <windows.h>\n"
        "10 DIALOG DISCARDABLE 8, 16, 174, 79\n"
        "STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU\n"
        "CAPTION \"Title\"\n"
        "FONT 8, \"MS Sans Serif\"\n"
        "BEGIN\nEND\n"
        "11 DIALOG 1, 2, 3, 4\n{\n}\n");
    ASSERT_EQ(script.dialogs.size(), 2u);
    const rc::DialogEntry& styled = script.dialogs[0];
    EXPECT_EQ(styled.caption, "Title");
    // The sum is WS_POPUP 0x80000000, WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000, DS_MODALFRAME
    // 0x80 and DS_SETFONT 0x40.
    EXPECT_EQ(styled.style, 0x80C800C0u);   // CAPTION adds WS_CAPTION, FONT adds DS_SETFONT
    EXPECT_EQ((std::vector<int>{styled.x, styled.y, styled.cx, styled.cy}), (std::vector<int>{8, 16, 174, 79}));
    EXPECT_TRUE(styled.hasFont);
    EXPECT_EQ(styled.fontFace, "MS Sans Serif");
    EXPECT_EQ(styled.fontPointSize, 8);
    EXPECT_TRUE(styled.controls.empty());

    const rc::DialogEntry& plain = script.dialogs[1];
    // Without a STYLE line the dialog still gets these three, and no DS_SETFONT because it names
    // no font.
    EXPECT_EQ(plain.style, static_cast<uint32_t>(WS_POPUP | WS_BORDER | WS_SYSMENU));
    EXPECT_FALSE(plain.hasFont);
}

// The script includes no header, so the statement words, the default styles and the bare class
// word button must all be known to the parser itself. Ids run from 1 to 16 in the order of the
// expected table, which ties each row to its statement.
TEST_F(ScriptStatements, EachControlStatementHasItsClassAndDefaultStyles)
{
    std::filesystem::create_directories(dir / "include");
    rc::Script script = Compile(
        "1 DIALOG 0, 0, 100, 100\nBEGIN\n"
        "  LTEXT \"l\", 1, 1, 2, 3, 4\n"
        "  RTEXT \"r\", 2, 1, 2, 3, 4\n"
        "  CTEXT \"c\", 3, 1, 2, 3, 4\n"
        "  PUSHBUTTON \"p\", 4, 1, 2, 3, 4\n"
        "  DEFPUSHBUTTON \"d\", 5, 1, 2, 3, 4\n"
        "  CHECKBOX \"k\", 6, 1, 2, 3, 4\n"
        "  AUTOCHECKBOX \"a\", 7, 1, 2, 3, 4\n"
        "  GROUPBOX \"g\", 8, 1, 2, 3, 4\n"
        "  EDITTEXT 9, 1, 2, 3, 4\n"
        "  LISTBOX 10, 1, 2, 3, 4\n"
        "  COMBOBOX 11, 1, 2, 3, 4\n"
        "  SCROLLBAR 12, 1, 2, 3, 4\n"
        "  ICON \"name\", 13, 1, 2\n"
        "  ICON 100, 14, 1, 2, 3, 4\n"
        "  CONTROL \"t\", 15, \"Custom\", 0x5, 1, 2, 3, 4, 0x8\n"
        "  CONTROL \"b\", 16, button, 0x3, 1, 2, 3, 4\n"
        "END\n");
    struct Expected {
        const char* windowClass;
        const char* text;
        uint32_t style;
    };
    // Every control gets these two, even a CONTROL statement, which adds nothing else: control 16
    // has the type bits of an AUTOCHECKBOX but, unlike control 7, no WS_TABSTOP.
    const uint32_t child = WS_CHILD | WS_VISIBLE;
    const Expected expected[] = {
        {"STATIC", "l", child | SS_LEFT | WS_GROUP},
        {"STATIC", "r", child | SS_RIGHT | WS_GROUP},
        {"STATIC", "c", child | SS_CENTER | WS_GROUP},
        {"BUTTON", "p", child | BS_PUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "d", child | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "k", child | BS_CHECKBOX | WS_TABSTOP},
        {"BUTTON", "a", child | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "g", child | BS_GROUPBOX},
        {"EDIT", "", child | ES_LEFT | WS_BORDER | WS_TABSTOP},
        {"LISTBOX", "", child | LBS_NOTIFY | WS_BORDER},
        {"COMBOBOX", "", child | CBS_SIMPLE | WS_TABSTOP},
        {"SCROLLBAR", "", child | SBS_HORZ},
        {"STATIC", "name", child | SS_ICON},
        {"STATIC", "#100", child | SS_ICON},
        {"Custom", "t", child | 0x5},
        {"BUTTON", "b", child | 0x3},
    };
    const auto& controls = script.dialogs.at(0).controls;
    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        EXPECT_EQ(controls[i].id, static_cast<int16_t>(i + 1));
        EXPECT_EQ(controls[i].windowClass, expected[i].windowClass);
        EXPECT_EQ(controls[i].text, expected[i].text);
        EXPECT_EQ(controls[i].style, expected[i].style);
    }
    // The four numbers after the id differ from each other, so a swapped pair would show.
    EXPECT_EQ((std::vector<int>{controls[0].x, controls[0].y, controls[0].cx, controls[0].cy}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(controls[12].cx, 0);   // an icon without a size takes its image's
    EXPECT_EQ(controls[14].exStyle, 0x8u);
}

// The optional style after the size is merged into the statement's defaults: plain flags are
// added, and NOT takes out the one flag that follows it. A second optional value is the extended
// style. The names come from windows.h, so this script has to include it.
TEST_F(ScriptStatements, TrailingStylesAddToDefaultsAndNotRemovesFromThem)
{
    rc::Script script = Compile(
        "#include <windows.h>\n"
        "1 DIALOG 0, 0, 100, 100\nBEGIN\n"
        "  LTEXT \"x\", -1, 0, 0, 1, 1, NOT WS_GROUP\n"
        "  EDITTEXT 2, 0, 0, 1, 1, ES_PASSWORD | NOT WS_TABSTOP | WS_DISABLED\n"
        "  DEFPUSHBUTTON \"OK\", IDOK, 0, 0, 1, 1, WS_GROUP, WS_EX_NOPARENTNOTIFY\n"
        "  PUSHBUTTON \"x\", 65535, 0, 0, 1, 1, NOT WS_VISIBLE | NOT WS_TABSTOP\n"
        "END\n");
    const auto& controls = script.dialogs.at(0).controls;
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0].id, -1);
    EXPECT_EQ(controls[0].style, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | SS_LEFT));
    // NOT reaches only as far as WS_TABSTOP: WS_DISABLED after it is still added, and WS_BORDER
    // stays from the defaults of EDITTEXT.
    EXPECT_EQ(controls[1].style, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_PASSWORD | WS_DISABLED));
    EXPECT_EQ(controls[2].id, IDOK);
    EXPECT_EQ(controls[2].style, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP));
    EXPECT_EQ(controls[2].exStyle, static_cast<uint32_t>(WS_EX_NOPARENTNOTIFY));
    // Control ids are kept as signed 16-bit numbers, so 65535 and -1 are the same id.
    EXPECT_EQ(controls[3].id, -1);
    EXPECT_EQ(controls[3].style, static_cast<uint32_t>(WS_CHILD | BS_PUSHBUTTON));
}

// Each script holds one mistake, and the line is where the parser notices it. A missing comma is
// reported at the BEGIN found in its place, a missing END at the end of the text, a duplicate at
// its second definition, a macro that loops at its use and not at its #define, and an open comment
// where it starts.
TEST_F(ScriptStatements, MistakesNameTheLineTheyAreOn)
{
    struct Case {
        const char* script;
        int line;
        const char* says;
    };
    // A name longer than the system looks up.
    const std::string longInclude = "\n#include \"" + std::string(300, 'n') + ".h\"\n";
    // The table keeps bare pointers, so longInclude must outlive it. The range cases sit beyond 16
    // bits: 70000 is too large for an id even unsigned, and 40000 is too large for a signed dialog
    // size.
    const Case cases[] = {
        {"STRINGTABLE BEGIN\n1 \"open\nEND\n", 2, "string is not closed"},
        {"STRINGTABLE BEGIN\n\n1 \"bad \\q escape\"\nEND\n", 3, "unknown escape \\q"},
        {"STRINGTABLE BEGIN\n1 \"a\"\n", 3, "STRINGTABLE has no END"},
        {"STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND\n", 3, "string 1 is defined twice"},
        {"STRINGTABLE BEGIN\nUNKNOWN \"a\"\nEND\n", 2, "UNKNOWN is not defined"},
        {"STRINGTABLE BEGIN\n(UNKNOWN) 5 \"a\"\nEND\n", 2, "UNKNOWN is not defined"},   // not taken for a cast
        {"STRINGTABLE BEGIN\n70000 \"a\"\nEND\n", 2, "out of range"},
        {"STRINGTABLE BEGIN\n12ab \"a\"\nEND\n", 2, "malformed number 12ab"},
        {"STRINGTABLE BEGIN\n1 / 0 \"a\"\nEND\n", 2, "division by zero"},
        {"\n#ifdef X\n", 2, "unsupported directive #ifdef"},
        {"#include \"missing.h\"\n", 1, "cannot find include file missing.h"},
        {longInclude.c_str(), 2, "cannot find include file nnn"},
        {"#define LOOP LOOP + 1\nSTRINGTABLE BEGIN\nLOOP \"a\"\nEND\n", 3, "expands into itself"},
        {"#define F(x) x\nSTRINGTABLE BEGIN\nF(1) \"a\"\nEND\n", 3, "takes arguments"},
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", 2, "expected ','"},
        {"1 DIALOG 0, 0, 10, 40000\nBEGIN\nEND\n", 1, "out of range"},
        {"1 DIALOG 0, 0, 10, 10\nMENU 5\nBEGIN\nEND\n", 2, "in the header of dialog 1"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  BUTTON \"x\", 1, 0, 0, 1, 1\nEND\n", 3, "unknown control statement"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT 5, 1, 0, 0, 1, 1\nEND\n", 3, "expected the control's text in quotes"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1, 1\n", 4, "dialog 1 has no END"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", 4, "dialog 1 is defined twice"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  CONTROL \"x\", 1, 5, 0, 0, 0, 1, 1\nEND\n", 3, "expected a window class"},
        {"ABOUT DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", 1, "named resources are not supported"},
        {"0 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n", 1, "resource id 0 is out of range"},
        {"\n1 MENU\nBEGIN\nEND\n", 2, "unsupported resource type 'MENU'"},
        {"1 ICON \"missing.ico\"\n", 1, "cannot open the file"},
        {"/* never\nclosed\n", 1, "comment is not closed"},
        {"STRINGTABLE BEGIN\n1 \"a\" @\nEND\n", 2, "unexpected character '@'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error = ErrorOf(c.script);
        EXPECT_NE(error.find((dir / "test.rc").string() + ":" + std::to_string(c.line) + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Runs the compiler twice with the same output path, first on a good script and then on a bad one.
// The order matters: only after the first run is there a table whose removal the second can prove.
// The quoravel-rc program must have been built before this test runs.
TEST_F(ScriptStatements, CompilerExitsWithTheErrorAndLeavesNoOutput)
{
    const std::filesystem::path compiler = std::filesystem::path(QUORAVEL_BINARY_DIR) / "quoravel-rc";
    const std::filesystem::path output = dir / "out.cpp";
    const std::filesystem::path messages = dir / "messages.txt";
    // Goes through the shell, which is what sends the error stream to messages.txt; the file is
    // emptied at each run, so it holds the messages of the latest one. The result is 0 only when
    // the compiler exits with 0.
    auto run = [&](const std::string& script) {
        Write("test.rc", script);
        std::string command = compiler.string() + " " + (dir / "test.rc").string() + " -o " + output.string() +
                              " --symbol Tables --module TEST 2> " + messages.string();
        return std::system(command.c_str());
    };

    ASSERT_EQ(run("STRINGTABLE BEGIN 5 \"five\" END\n"), 0);
    // Reads the whole table inside a lambda so that the file is closed again before the second
    // run.
    std::string tables = [&] {
        std::ifstream in(output);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(tables.find("resources::ModuleResources Tables"), std::string::npos);
    EXPECT_NE(tables.find("\"five\""), std::string::npos);

    EXPECT_NE(run("STRINGTABLE BEGIN\n5 \"five\"\n6 7\nEND\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(output));   // a stale table must not survive a failed build
    std::ifstream in(messages);
    std::string message((std::istreambuf_iterator<char>(in)), {});
    // The message gives the script's path just as the command line did, then the line.
    EXPECT_NE(message.find((dir / "test.rc").string() + ":3: error: expected the text of the string"), std::string::npos)
        << message;
}

}  // namespace

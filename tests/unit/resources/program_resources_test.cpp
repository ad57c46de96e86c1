/*
 * Compares the program's compiled-in resources with tables written out by hand: strings, dialog
 * templates, their controls and the icon. The fixture registers QuoravelResources as a module, and
 * the tests reach the data through the handle, as LoadString and the Find functions do, or
 * directly through the structure. Where a table is meant to be complete its size is compared too,
 * so an added entry fails as well as a changed one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/module.h"

namespace {

class ProgramResources : public ::testing::Test {
protected:
    // Runs before each test in the same process. Registering the same resources again returns the
    // handle they already have, so this does not add a module each time.
    void SetUp() override { instance = platform::RegisterModule(&QuoravelResources); }

    const resources::DialogResource& Dialog(int id)
    {
        // The lookup returns null for an unknown id, while this method returns a reference. It
        // throws instead of asserting, because gtest's ASSERT macros work only in functions
        // returning void; gtest reports the exception as a failure of the test.
        const resources::DialogResource* dialog = platform::FindDialogResource(instance, MAKEINTRESOURCE(id));
        if (dialog == nullptr) throw std::runtime_error("no dialog " + std::to_string(id));
        return *dialog;
    }

    HINSTANCE instance = 0;
};

TEST_F(ProgramResources, StringTableHoldsEachTextExactly)
{
    struct Entry {
        UINT id;
        const char* text;
    };
    const Entry table[] = {
        {1000, "PWProtected"},
        {1001, "control.ini"},
        {1002, "ScreenSaver"},
        {1003, "Password"},
        {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
        {1005, "Change Password"},
        {1006, "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
        {1007, "ScreenSaver.quoravel"},
        {1008, "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, "
               "and then try again."},
        {1009, "control.hlp"},
    };
    // With the count equal and every listed id found, the table can hold no further string.
    EXPECT_EQ(QuoravelResources.stringCount, std::size(table));
    EXPECT_STREQ(QuoravelResources.moduleName, "QUORAVEL");
    for (const Entry& e : table) {
        char buffer[256];
        int copied = LoadString(instance, e.id, buffer, sizeof buffer);
        // LoadString counts characters without the zero, as strlen does.
        EXPECT_EQ(copied, static_cast<int>(std::strlen(e.text))) << e.id;
        EXPECT_STREQ(buffer, e.text) << e.id;
    }
}

TEST_F(ProgramResources, LoadStringCutsToTheBufferAndKeepsItsZero)
{
    struct Case {
        int size;
        int copied;
        const char* text;
    };
    // The copy is cut to size - 1 characters, at most the 11 of the full text: size 5 gives 4,
    // "cont", and size 13 still gives 11.
    const Case cases[] = {
        {1, 0, ""},
        {2, 1, "c"},
        {5, 4, "cont"},
        {11, 10, "control.in"},
        {12, 11, "control.ini"},   // exactly fits with its zero
        {13, 11, "control.ini"},
    };
    for (const Case& c : cases) {
        // Four extra bytes stand behind the size that LoadString is told. The first of them, at
        // index size, must still be '#' afterwards.
        std::vector<char> buffer(static_cast<size_t>(c.size) + 4, '#');
        EXPECT_EQ(LoadString(instance, 1001, buffer.data(), c.size), c.copied) << c.size;
        EXPECT_STREQ(buffer.data(), c.text) << c.size;
        EXPECT_EQ(buffer[static_cast<size_t>(c.size)], '#') << "wrote past a buffer of " << c.size;
    }

    // A size of 0, an unknown id, an unregistered handle and the handle 0 all return 0 and must
    // leave the buffer as it was, without even an empty string in it.
    char untouched[8] = "keep";
    EXPECT_EQ(LoadString(instance, 1001, untouched, 0), 0);
    EXPECT_EQ(LoadString(instance, 4242, untouched, sizeof untouched), 0);
    EXPECT_EQ(LoadString(static_cast<HINSTANCE>(instance + 50), 1001, untouched, sizeof untouched), 0);
    EXPECT_EQ(LoadString(0, 1001, untouched, sizeof untouched), 0);
    EXPECT_STREQ(untouched, "keep");
}

TEST_F(ProgramResources, ModulesAreSmallNonzeroHandlesAndResourcesAreFoundByNumberOrHashName)
{
    // A second module with no strings, dialogs or icons shows that lookups stay within the module
    // whose handle they get.
    const resources::ModuleResources other = {"OTHER", nullptr, 0, nullptr, 0, nullptr, 0};
    HINSTANCE second = platform::RegisterModule(&other);
    EXPECT_NE(instance, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(second, instance);
    EXPECT_LT(second, 16);
    // Registering is repeatable: the same structure gets its first handle back.
    EXPECT_EQ(platform::RegisterModule(&QuoravelResources), instance);
    EXPECT_EQ(platform::ModuleResourcesOf(instance), &QuoravelResources);
    EXPECT_EQ(platform::ModuleResourcesOf(second), &other);
    EXPECT_EQ(platform::ModuleResourcesOf(0), nullptr);
    // Handles that were not given out, here the one after the newest, have no resources, just like
    // 0.
    EXPECT_EQ(platform::ModuleResourcesOf(static_cast<HINSTANCE>(second + 1)), nullptr);

    // The number in MAKEINTRESOURCE and the text "#2003" must lead to the same object, so
    // addresses are compared, not contents.
    EXPECT_EQ(&Dialog(2003), platform::FindDialogResource(instance, "#2003"));
    EXPECT_EQ(Dialog(2003).id, 2003);
    // In turn: a number without a dialog, no digits, a letter among the digits, a number beyond 16
    // bits, a plain name, and an empty name.
    const char* const missing[] = {"#9999", "#", "#20x3", "#99999", "SETUP", ""};
    for (const char* name : missing) EXPECT_EQ(platform::FindDialogResource(instance, name), nullptr) << name;
    EXPECT_EQ(platform::FindDialogResource(second, MAKEINTRESOURCE(2003)), nullptr);
    EXPECT_EQ(platform::FindDialogResource(0, MAKEINTRESOURCE(2003)), nullptr);

    const resources::IconResource* icon = platform::FindIconResource(instance, MAKEINTRESOURCE(100));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(platform::FindIconResource(instance, "#100"), icon);
    EXPECT_EQ(platform::FindIconResource(instance, MAKEINTRESOURCE(101)), nullptr);
}

TEST_F(ProgramResources, DialogTemplatesHaveTheirCaptionsStylesFontsAndPlaces)
{
    struct Expected {
        int id;
        const char* caption;
        uint32_t style;
        int x, y, cx, cy;
        const char* face;
        size_t controls;
    };
    // Places and sizes are in dialog units, which the dialog manager scales by the font, so face
    // and point size belong to the layout as much as the numbers do. The last column is the number
    // of controls.
    const Expected table[] = {
        {2000, "Change Password", 0x80C800C0, 8, 16, 174, 79, "MS Sans Serif", 9},
        {2001, "<name of screensaver>", 0x80C800C0, 250, 175, 170, 96, "MS Sans Serif", 6},
        {2002, "<name of screen saver>", 0x80C800C0, 8, 16, 174, 79, "MS Sans Serif", 3},
        {2003, "Parlavine Screen Saver", 0x90C800C0, 79, 7, 189, 198, "Helv", 22},
    };
    EXPECT_EQ(QuoravelResources.dialogCount, std::size(table));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.id);
        const resources::DialogResource& d = Dialog(e.id);
        EXPECT_STREQ(d.caption, e.caption);
        EXPECT_EQ(d.style, e.style);
        // Compared as one vector, so a failure prints all four numbers together.
        EXPECT_EQ((std::vector<int>{d.x, d.y, d.cx, d.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}));
        EXPECT_STREQ(d.fontFace, e.face);
        EXPECT_EQ(d.fontPointSize, 8);
        EXPECT_EQ(d.itemCount, e.controls);
    }
}

// One expected control. The style is split into kind and flags to keep the tables readable;
// ExpectControls adds the bits that all controls share.
struct ExpectedControl {
    int id;
    const char* windowClass;
    uint32_t kind;   // the class's own style bits
    uint32_t flags;  // WS_GROUP, WS_TABSTOP, WS_BORDER
    const char* text;
    int x, y, cx, cy;
};

// Matches controls by position, not by id: ids repeat within a dialog, as with the several -1
// entries in dialog 2003, and the order itself is part of what is checked.
void ExpectControls(const resources::DialogResource& dialog, const std::vector<ExpectedControl>& table)
{
    // Stops here on a different count, since the loop indexes both lists with the same i.
    ASSERT_EQ(dialog.itemCount, table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const resources::DialogItemResource& item = dialog.items[i];
        const ExpectedControl& e = table[i];
        SCOPED_TRACE("dialog " + std::to_string(dialog.id) + " control " + std::to_string(i) + " \"" + e.text + "\"");
        EXPECT_EQ(item.id, e.id);
        EXPECT_STREQ(item.windowClass, e.windowClass);
        EXPECT_STREQ(item.text, e.text);
        // The whole style must be equal, so a missing bit and an extra one both fail. The OK
        // button of dialog 2003, for example, needs WS_CHILD, WS_VISIBLE, BS_DEFPUSHBUTTON,
        // WS_GROUP and WS_TABSTOP and nothing else.
        EXPECT_EQ(item.style, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE) | e.kind | e.flags);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}));
    }
}

// Combined with OR in the flags column of the tables below, where 0 means that a control has none
// of the three.
constexpr uint32_t G = WS_GROUP, T = WS_TABSTOP, B = WS_BORDER;

TEST_F(ProgramResources, SetupDialogControlsComeInTemplateOrder)
{
    // The dialog manager moves the focus in template order, and a WS_GROUP control starts a group
    // that runs to the next one, so moving a row changes how the keyboard works even if the
    // picture stays the same. In the texts & marks the key letter, and && shows a single
    // ampersand.
    ExpectControls(Dialog(2003), {
        {0, "STATIC", SS_LEFT, 0, "Cookie File:", 4, 10, 42, 10},
        {102, "EDIT", ES_LEFT | ES_AUTOHSCROLL, B | T, "", 52, 8, 88, 12},
        {1, "BUTTON", BS_DEFPUSHBUTTON, G | T, "OK", 6, 178, 40, 16},
        {2, "BUTTON", BS_PUSHBUTTON, T, "Cancel", 51, 178, 40, 16},
        {-1, "BUTTON", BS_GROUPBOX, 0, "Password Options", 4, 138, 180, 30},
        {109, "BUTTON", BS_PUSHBUTTON, T, "&Set Password...", 112, 149, 66, 14},
        {108, "BUTTON", BS_AUTOCHECKBOX, T, "&Password Protected", 8, 151, 78, 10},
        {150, "BUTTON", BS_GROUPBOX, 0, "Number of Cookies", 4, 108, 180, 28},
        {2006, "BUTTON", BS_PUSHBUTTON, T, "Count Now", 128, 119, 50, 14},
        {2007, "STATIC", SS_LEFT, G, "", 13, 122, 106, 8},
        {-1, "STATIC", SS_LEFT, 0, "Smooth", 11, 86, 29, 8},
        {110, "BUTTON", BS_PUSHBUTTON, T, "&Help", 96, 178, 40, 16},
        {2004, "BUTTON", BS_PUSHBUTTON, T, "A&bout...", 141, 178, 40, 16},
        {180, "BUTTON", BS_PUSHBUTTON, T, "Format Text...", 118, 93, 60, 14},
        {101, "SCROLLBAR", SBS_HORZ, 0, "", 11, 96, 87, 10},
        {2005, "BUTTON", BS_GROUPBOX, 0, "Text Movement && Style", 4, 76, 180, 34},
        {-1, "STATIC", SS_RIGHT, G, "Bumpy", 66, 86, 31, 8},
        {1000, "BUTTON", BS_PUSHBUTTON, T, "Bro&wse...", 144, 7, 40, 15},
        {120, "EDIT", ES_LEFT, B | T, "", 14, 41, 17, 12},
        {-1, "STATIC", SS_LEFT, G, "seconds times the number of lines of text in the cookie", 35, 38, 123, 18},
        {-1, "BUTTON", BS_GROUPBOX, 0, "Time Before Next Cookie Displayed", 4, 26, 180, 50},
        {-1, "STATIC", SS_LEFT, G,
         "Note: While Parlavine Saver is running, you may press the Ctrl key to change cookies w/o waiting.", 14, 56,
         167, 18},
    });
}

TEST_F(ProgramResources, PasswordDialogControlsComeInTemplateOrder)
{
    // Each label stands directly before its edit field. A static control cannot take the focus, so
    // the key marked in "&Old Password:" leads on to the next control, 104; a control placed
    // between the two would get it instead.
    ExpectControls(Dialog(2000), {
        {100, "STATIC", SS_LEFT, G, "&Old Password:", 4, 3, 80, 14},
        {104, "EDIT", ES_PASSWORD, B | T, "", 84, 3, 80, 14},
        {101, "STATIC", SS_LEFT, G, "&New Password:", 4, 21, 80, 14},
        {105, "EDIT", ES_PASSWORD, B | T, "", 84, 21, 80, 14},
        {102, "STATIC", SS_LEFT, G, "&Retype New Password:", 4, 39, 80, 14},
        {106, "EDIT", ES_PASSWORD, B | T, "", 84, 39, 80, 14},
        {1, "BUTTON", BS_DEFPUSHBUTTON, T, "OK", 4, 59, 40, 14},
        {109, "BUTTON", BS_PUSHBUTTON, T, "&Help", 64, 59, 40, 14},
        {2, "BUTTON", BS_PUSHBUTTON, T, "Cancel", 124, 59, 40, 14},
    });
    // Ids are unique at best within one dialog: 108 is the icon here but the check box in dialog
    // 2003, so a lookup by id needs the right dialog.
    ExpectControls(Dialog(2001), {
        {-1, "STATIC", SS_LEFT, G,
         "The screen saver you are using is password protected.  You must type in the screen saver password to "
         "turn off the screen saver.",
         31, 3, 140, 40},
        {103, "STATIC", SS_LEFT, G, "Password:", 31, 45, 40, 14},
        {107, "EDIT", ES_PASSWORD, B | T, "", 71, 45, 80, 14},
        {1, "BUTTON", BS_DEFPUSHBUTTON, T, "OK", 31, 66, 40, 14},
        {2, "BUTTON", BS_PUSHBUTTON, T, "Cancel", 111, 66, 40, 14},
        {108, "STATIC", SS_ICON, 0, "", 3, 3, 32, 32},
    });
    // A static control with SS_ICON takes its size from the icon, so the 0 by 0 here does not hide
    // it.
    ExpectControls(Dialog(2002), {
        {108, "STATIC", SS_ICON, 0, "", 3, 3, 0, 0},
        {-1, "STATIC", SS_LEFT, G, "Incorrect password;    \n    \nCheck your screen saver password and try again.", 40,
         3, 130, 40},
        {1, "BUTTON", BS_DEFPUSHBUTTON, T, "OK", 70, 50, 40, 14},
    });
}

TEST_F(ProgramResources, IconIsA32By32PictureInTheStandardSixteenColours)
{
    // Colours without their alpha byte, which is stripped from each pixel before the comparison.
    const std::set<uint32_t> palette = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    ASSERT_EQ(QuoravelResources.iconCount, 1u);
    const resources::IconResource& icon = QuoravelResources.icons[0];
    EXPECT_EQ(icon.id, 100);
    // Both sizes are asserted because the loop below reads 32 * 32 pixels.
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    std::set<uint32_t> opaqueColours;
    size_t transparent = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        // The top byte of a pixel is its alpha. Only 0 and 0xFF are allowed, so a pixel is either
        // clear or solid, as with an icon's one-bit mask.
        uint32_t alpha = icon.pixels[i] >> 24;
        ASSERT_TRUE(alpha == 0 || alpha == 0xFF) << i;
        // The colour bits of a clear pixel are not looked at, so they need not be in the palette.
        if (alpha == 0) ++transparent;
        else opaqueColours.insert(icon.pixels[i] & 0xFFFFFF);
    }
    for (uint32_t colour : opaqueColours) EXPECT_TRUE(palette.count(colour)) << std::hex << colour;
    EXPECT_GT(transparent, 0u);               // the corners show what is behind
    EXPECT_GE(opaqueColours.size(), 4u);      // a picture, not a blot
    EXPECT_EQ(icon.pixels[0] >> 24, 0u);
}

}  // namespace

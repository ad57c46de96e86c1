// The font dialog as the setup dialog asks for it: where it starts from a LOGFONT, what
// OK writes, what Cancel leaves, the sizes it refuses, and its lists, sample and swatch.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/commdlg/font_dialog_parts.h"
#include "tests/unit/commdlg/commdlg_fixture.h"

using namespace commdlg_test;

namespace {

// The saver's default text font: Arial bold at 14 points.
LOGFONT SaverFont()
{
    // Value-initialising clears the fields not set here, so italic, underline and strikeout start
    // off. The height is negative because it gives the character height without internal leading:
    // 14 points at 96 pixels an inch is 14 * 96 / 72 = 18.67, rounded to 19.
    LOGFONT lf{};
    lf.lfHeight = -19;
    lf.lfWeight = FW_BOLD;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

// A COLORREF as the screen holds it.
uint32_t ScreenColour(COLORREF colour)
{
    // A COLORREF keeps red in its low byte, while a screen pixel keeps blue there, so the two
    // outer bytes change places: RGB(250, 10, 10) is 0x0A0AFA as a COLORREF and becomes 0xFA0A0A.
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// A test queues its steps with Then, builds a record with Request and passes it to Choose, which
// blocks until a step closes the dialog. The static helpers look up controls in the active window,
// so they have to be called from inside a step, while the dialog is up.
class FontDialogTest : public CommonDialogTest {
protected:
    // The base class goes first, since it resets the platform and installs the headless screen
    // that the dialog is drawn on.
    void SetUp() override
    {
        CommonDialogTest::SetUp();
        Font = SaverFont();
    }

    // The record as the setup dialog fills it.
    CHOOSEFONT Request(COLORREF colour = RGB(0, 0, 255))
    {
        CHOOSEFONT cf{};
        cf.lStructSize = 46;
        // The record points at the fixture's own Font, so whatever OK writes shows up there. The
        // pointer stays good when the record is returned by value.
        cf.lpLogFont = &Font;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
        cf.rgbColors = colour;
        cf.nFontType = SCREEN_FONTTYPE;
        return cf;
    }

    // Takes the record by reference so that the test can read the colour, point size and font type
    // written back to it. Run also fails the test if steps are left over once the dialog has
    // closed.
    BOOL Choose(CHOOSEFONT& cf)
    {
        return Run([&] { return ChooseFont(&cf); });
    }

    // Reads the selected list entry rather than the text in the edit field; the two can differ
    // while something is being typed. Without a selection it returns "(none)", which makes a
    // failed comparison readable.
    static std::string Selected(int id)
    {
        HWND combo = Item(id);
        const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR) return "(none)";
        char text[256] = {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }

    // Whether the sample shows any pixel of exactly this colour.
    static bool SampleShows(COLORREF colour)
    {
        // GetWindowRect gives screen coordinates, which index the screen surface directly. Its
        // right and bottom edges lie just outside the window, hence the < in both loops.
        RECT r;
        GetWindowRect(Item(kFontSample), &r);
        const uint32_t wanted = ScreenColour(colour);
        const platform::Surface& screen = headless::Screen();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (screen.Row(y)[x] == wanted) return true;
        return false;
    }

    // Serves as both input and output of the dialog. In tests that loop over cases it keeps what
    // the last case wrote unless the loop sets it again.
    LOGFONT Font{};
};

TEST_F(FontDialogTest, StartsFromTheLogFontAndTheColour)
{
    struct Case {
        const char* face;
        int16_t height;
        int16_t weight;
        BYTE italic, underline, strikeOut;
        COLORREF colour;
        const char* family;
        const char* style;
        const char* size;
        const char* colourName;
    };
    // The rows cover the conversions made on opening. Arial, Times New Roman and Courier New come
    // up as their Liberation counterparts; semibold counts as Bold but medium as Regular; a height
    // of -11 is 11 * 72 / 96 = 8.25 points, shown as 8; and a colour outside the table gets the
    // name of its nearest entry.
    const Case cases[] = {
        {"Arial", -19, FW_BOLD, 0, 0, 0, RGB(0, 0, 255), "Liberation Sans", "Bold", "14", "Blue"},
        {"Times New Roman", -32, FW_NORMAL, 1, 1, 0, RGB(250, 10, 10), "Liberation Serif", "Italic", "24", "Red"},
        {"Courier New", -16, FW_SEMIBOLD, 1, 0, 1, RGB(100, 100, 100), "Liberation Mono", "Bold Italic", "12", "Gray"},
        {"DejaVu Sans", -11, FW_MEDIUM, 0, 0, 0, RGB(250, 250, 250), "DejaVu Sans", "Regular", "8", "White"},
    };
    for (const Case& c : cases) {
        Font = SaverFont();
        std::strcpy(Font.lfFaceName, c.face);
        Font.lfHeight = c.height;
        Font.lfWeight = c.weight;
        Font.lfItalic = c.italic;
        Font.lfUnderline = c.underline;
        Font.lfStrikeOut = c.strikeOut;
        CHOOSEFONT cf = Request(c.colour);
        // Capturing the loop variable by reference works because Choose plays the step before this
        // pass of the loop ends.
        Then([&] {
            EXPECT_EQ(Text(Active()), "Font");
            EXPECT_EQ(Selected(kFontFamily), c.family);
            EXPECT_EQ(Text(Item(kFontFamily)), c.family);
            EXPECT_EQ(Selected(kFontStyle), c.style);
            EXPECT_EQ(Text(Item(kFontSize)), c.size);
            EXPECT_EQ(Selected(kFontColour), c.colourName);
            EXPECT_EQ(IsDlgButtonChecked(Active(), kCheckUnderline), c.underline);
            EXPECT_EQ(IsDlgButtonChecked(Active(), kCheckStrikeout), c.strikeOut);
            headless::PressKey(VK_ESCAPE);
        });
        EXPECT_FALSE(Choose(cf)) << c.face;
    }
}

TEST_F(FontDialogTest, OkWritesTheChosenFontAndColour)
{
    CHOOSEFONT cf = Request();
    // A copy from before the call, for checking at the end the fields that the dialog has no
    // controls for.
    const LOGFONT before = Font;
    Then([] {
        // The request starts with blue, so finding no red here gives the later check for red its
        // meaning.
        EXPECT_FALSE(SampleShows(RGB(255, 0, 0)));
        TypeInto(kFontFamily, "Liberation Serif");
    });
    Then([] { TypeInto(kFontStyle, "Bold Italic"); });
    Then([] { TypeInto(kFontSize, "24"); });
    Then([] { ClickOn(Item(kCheckUnderline)); });
    // One letter is enough to pick the colour, as Red is the only name in the list that begins
    // with R.
    Then([] { TypeInto(kFontColour, "R"); });
    Then([] {
        EXPECT_EQ(Selected(kFontFamily), "Liberation Serif");
        EXPECT_EQ(Selected(kFontColour), "Red");
        EXPECT_TRUE(SampleShows(RGB(255, 0, 0)));
        headless::PressKey(VK_RETURN);
    });
    EXPECT_TRUE(Choose(cf));
    EXPECT_STREQ(Font.lfFaceName, "Liberation Serif");
    // 24 points are 24 * 96 / 72 = 32 pixels, stored as a negative character height; iPointSize
    // holds the same size in tenths of a point, 240.
    EXPECT_EQ(Font.lfHeight, -32);
    EXPECT_EQ(Font.lfWeight, FW_BOLD);
    EXPECT_EQ(Font.lfItalic, 1);
    EXPECT_EQ(Font.lfUnderline, 1);
    EXPECT_EQ(Font.lfStrikeOut, 0);
    EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
    EXPECT_EQ(cf.iPointSize, 240);
    // SIMULATED_FONTTYPE is in the mask but not in the expected value, so the check fails if that
    // bit is set.
    EXPECT_EQ(cf.nFontType & (SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE | SIMULATED_FONTTYPE),
              SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE)
        << "Liberation Serif has a bold italic face of its own";
    // What the dialog does not offer stays as it was.
    EXPECT_EQ(Font.lfWidth, before.lfWidth);
    EXPECT_EQ(Font.lfCharSet, before.lfCharSet);
    EXPECT_EQ(Font.lfOutPrecision, before.lfOutPrecision);
    EXPECT_EQ(Font.lfClipPrecision, before.lfClipPrecision);
    EXPECT_EQ(Font.lfQuality, before.lfQuality);
    EXPECT_EQ(Font.lfPitchAndFamily, before.lfPitchAndFamily);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// The LPARAM carries a pointer to the caller's counter. Returning 1 keeps the enumeration going,
// so all faces of the family are seen.
int CountItalicFaces(const LOGFONT* logfont, const TEXTMETRIC*, int, LPARAM count)
{
    if (logfont->lfItalic) ++*reinterpret_cast<int*>(count);
    return 1;
}

// Called once per family, it runs a second enumeration over that family's faces. Returning 1 moves
// on to the next family; returning 0 stops at the first one without an italic face, after its name
// has been stored through the LPARAM.
int TakeFamilyWithoutItalic(const LOGFONT* logfont, const TEXTMETRIC*, int, LPARAM found)
{
    int italics = 0;
    HDC dc = CreateCompatibleDC(0);
    EnumFontFamilies(dc, logfont->lfFaceName, CountItalicFaces, reinterpret_cast<LPARAM>(&italics));
    DeleteDC(dc);
    if (italics) return 1;
    *reinterpret_cast<std::string*>(found) = logfont->lfFaceName;
    return 0;
}

TEST_F(FontDialogTest, AStyleTheFamilyHasNoFaceForIsSimulated)
{
    std::string family;
    HDC dc = CreateCompatibleDC(0);
    EnumFontFamilies(dc, nullptr, TakeFamilyWithoutItalic, reinterpret_cast<LPARAM>(&family));
    DeleteDC(dc);
    // Which families exist depends on the machine. The string is still empty if the callback never
    // found a match, and then there is nothing to simulate.
    if (family.empty()) GTEST_SKIP() << "every installed family has an italic face";
    CHOOSEFONT cf = Request();
    Then([&] { TypeInto(kFontFamily, family.c_str()); });
    Then([] { TypeInto(kFontStyle, "Italic"); });
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_TRUE(Choose(cf));
    // Both bits must be set: the font is reported as italic and also as having its slant made up.
    EXPECT_EQ(cf.nFontType & (ITALIC_FONTTYPE | SIMULATED_FONTTYPE), ITALIC_FONTTYPE | SIMULATED_FONTTYPE) << family;
}

TEST_F(FontDialogTest, OkWithoutChangesWritesTheStartingChoice)
{
    CHOOSEFONT cf = Request();
    Then([] { headless::PressKey(VK_RETURN); });
    EXPECT_TRUE(Choose(cf));
    // OK writes the family the dialog resolved, so Arial is replaced even though nothing was
    // touched.
    EXPECT_STREQ(Font.lfFaceName, "Liberation Sans");
    EXPECT_EQ(Font.lfHeight, -19);
    EXPECT_EQ(Font.lfWeight, FW_BOLD);
    EXPECT_EQ(Font.lfItalic, 0);
    EXPECT_EQ(cf.rgbColors, RGB(0, 0, 255));
    // The height of -19 is 14.25 points but is offered as 14, so the result is 140 tenths, and 14
    // points round back to -19.
    EXPECT_EQ(cf.iPointSize, 140);
}

TEST_F(FontDialogTest, CancelAndEscapeLeaveTheFontAndColour)
{
    for (bool escape : {true, false}) {
        Font = SaverFont();
        const LOGFONT before = Font;
        // This colour is not one of the sixteen, so replacing it with the nearest named one would
        // be noticed too.
        CHOOSEFONT cf = Request(RGB(10, 20, 30));
        Then([] { TypeInto(kFontFamily, "DejaVu Serif"); });
        Then([] { TypeInto(kFontSize, "48"); });
        Then([] { ClickOn(Item(kCheckStrikeout)); });
        Then([] { TypeInto(kFontColour, "Y"); });
        Then([escape] {
            if (escape) headless::PressKey(VK_ESCAPE);
            else ClickOn(Item(IDCANCEL));
        });
        EXPECT_FALSE(Choose(cf));
        // Compares the whole record, including the bytes after the end of the face name.
        EXPECT_EQ(std::memcmp(&Font, &before, sizeof Font), 0);
        EXPECT_EQ(cf.rgbColors, RGB(10, 20, 30));
        // Request leaves iPointSize at zero, so zero here means the dialog did not write it.
        EXPECT_EQ(cf.iPointSize, 0);
    }
}

TEST_F(FontDialogTest, TypedSizesInTenthsOfAPoint)
{
    struct Case {
        const char* typed;
        int16_t tenths;
        int16_t height;
    };
    // Sizes are rounded to tenths first, and the height follows from the tenths: 72.25 becomes
    // 723, and 723 * 96 / 720 = 96.4 gives -96. One point is 1.33 pixels and gives -1. Blanks
    // around the number are ignored.
    const Case cases[] = {
        {"9", 90, -12}, {" 10.5 ", 105, -14}, {"999", 9990, -1332}, {"1", 10, -1}, {"72.25", 723, -96},
    };
    for (const Case& c : cases) {
        CHOOSEFONT cf = Request();
        Then([&] {
            TypeInto(kFontSize, c.typed);
            headless::PressKey(VK_RETURN);
        });
        EXPECT_TRUE(Choose(cf)) << c.typed;
        EXPECT_EQ(cf.iPointSize, c.tenths) << c.typed;
        EXPECT_EQ(Font.lfHeight, c.height) << c.typed;
    }
}

TEST_F(FontDialogTest, RefusesWhatIsNoFontStyleOrSizeAndStaysOpen)
{
    struct Case {
        int control;
        const char* typed;
        const char* message;
    };
    // Text that is no number and numbers out of range have different messages. 0.4 is a valid
    // number below the minimum, and the twelve-digit entry, too big for 32 bits, must still be
    // reported as out of range.
    const Case cases[] = {
        {kFontSize, "abc", "Size must be a number."},
        {kFontSize, "", "Size must be a number."},
        {kFontSize, "1.2.3", "Size must be a number."},
        {kFontSize, "0", "Size must be between 1 and 999 points."},
        {kFontSize, "1000", "Size must be between 1 and 999 points."},
        {kFontSize, "0.4", "Size must be between 1 and 999 points."},
        {kFontSize, "123456789012", "Size must be between 1 and 999 points."},
        {kFontStyle, "Oblique",
         "There is no style of this font by that name.\nChoose a style from the list of styles."},
        {kFontFamily, "No Such Family", "There is no font with that name.\nChoose a font from the list of fonts."},
    };
    for (const Case& c : cases) {
        const LOGFONT before = Font;
        CHOOSEFONT cf = Request();
        Then([&] { TypeInto(c.control, c.typed); });
        Then([] { headless::PressKey(VK_RETURN); });
        Then([&] {
            EXPECT_EQ(Text(Active()), "Font");
            // The message box is now the active window and has the same title as the dialog. Its
            // text is in the control with the ID -1.
            EXPECT_EQ(Text(GetDlgItem(Active(), -1)), c.message) << c.typed;
            headless::PressKey(VK_RETURN);
        });
        Then([&] {
            EXPECT_EQ(Text(Active()), "Font");
            // The title cannot tell the box from the dialog, so the sample control, which belongs
            // to the dialog, shows which of them is active.
            EXPECT_NE(GetDlgItem(Active(), kFontSample), 0) << "the font dialog is open again";
            // In a combo box the focus sits in its edit field, a child window, so either one
            // counts as the refused control having the focus.
            EXPECT_TRUE(GetFocus() == Item(c.control) || IsChild(Item(c.control), GetFocus()));
            headless::PressKey(VK_ESCAPE);
        });
        EXPECT_FALSE(Choose(cf)) << c.typed;
        EXPECT_EQ(std::memcmp(&Font, &before, sizeof Font), 0);
    }
}

TEST_F(FontDialogTest, OffersTheInstalledFamiliesStylesSizesAndColours)
{
    CHOOSEFONT cf = Request();
    Then([] {
        const std::vector<std::string> families = ListItems(Item(kFontFamily), true);
        EXPECT_NE(std::find(families.begin(), families.end(), "Liberation Sans"), families.end());
        EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
        // Demanding strictly less, ignoring case, checks the sorting and also rules out a family
        // listed twice.
        for (size_t i = 1; i < families.size(); ++i)
            EXPECT_LT(strcasecmp(families[i - 1].c_str(), families[i].c_str()), 0) << families[i];
        EXPECT_EQ(ListItems(Item(kFontStyle), true),
                  (std::vector<std::string>{"Regular", "Bold", "Italic", "Bold Italic"}));
        EXPECT_EQ(ListItems(Item(kFontSize), true),
                  (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                                            "28", "36", "48", "72"}));
        EXPECT_EQ(ListItems(Item(kFontColour), true),
                  (std::vector<std::string>{"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray",
                                            "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"}));
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Choose(cf));
}

// The dropped list of the colour combo box: the dialog's shown list box.
HWND DroppedList()
{
    // Walks the dialog's direct children. The visibility test passes over lists that are not
    // dropped down, and the result is 0 when none is open.
    for (HWND child = GetWindow(GetActiveWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassName(child, name, sizeof name);
        if (lstrcmpi(name, "LISTBOX") == 0 && IsWindowVisible(child)) return child;
    }
    return 0;
}

// A point of the colour field right of the name, where only its background shows.
uint32_t FieldBackground()
{
    RECT r;
    GetWindowRect(GetDlgItem(GetActiveWindow(), kFontColour), &r);
    // Steps left past the drop-down button, taken to be as wide as a scroll bar, and 6 pixels
    // more. With a right edge at 300 and a 16-pixel button it reads x = 278.
    return headless::ScreenPixel(r.right - GetSystemMetrics(SM_CXVSCROLL) - 6, (r.top + r.bottom) / 2);
}

TEST_F(FontDialogTest, TheColourFieldAndListShowSwatches)
{
    CHOOSEFONT cf = Request(RGB(0, 128, 128));
    Then([] {
        RECT r;
        GetWindowRect(Item(kFontColour), &r);
        EXPECT_EQ(headless::ScreenPixel(r.left + 8, (r.top + r.bottom) / 2), ScreenColour(RGB(0, 128, 128)));
        EXPECT_EQ(FieldBackground(), ScreenColour(GetSysColor(COLOR_WINDOW)));
        // The combo box needs the focus before the key is pressed. Down then moves from Teal to
        // the next entry, Gray.
        SendMessage(Active(), WM_NEXTDLGCTL, Item(kFontColour), TRUE);
        headless::PressKey(VK_DOWN);
    });
    Then([] {
        RECT r;
        GetWindowRect(Item(kFontColour), &r);
        EXPECT_EQ(Selected(kFontColour), "Gray");
        EXPECT_EQ(headless::ScreenPixel(r.left + 8, (r.top + r.bottom) / 2), ScreenColour(RGB(128, 128, 128)));
        EXPECT_EQ(FieldBackground(), ScreenColour(GetSysColor(COLOR_HIGHLIGHT)));   // the focused field
        ClickOn(Item(kFontColour));
    });
    Then([] {
        HWND list = DroppedList();
        ASSERT_NE(list, 0);
        // The list may have been scrolled to show the selection, so its first visible row is entry
        // top of kColours, not entry 0.
        const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
        const int height = ItemHeight(list);
        EXPECT_EQ(SendMessage(Item(kFontColour), CB_GETITEMHEIGHT, 0, 0), height);   // as tall as the dialog font
        for (int row = 0; row < 3; ++row) {
            // Aims at the middle of each row in client coordinates: with items 16 pixels high, row
            // 2 is sampled at y = 2 * 16 + 8 = 40.
            POINT swatch{6, static_cast<int16_t>(row * height + height / 2)};
            ClientToScreen(list, &swatch);
            EXPECT_EQ(headless::ScreenPixel(swatch.x, swatch.y), ScreenColour(kColours[top + row].colour))
                << kColours[top + row].name;
        }
        // This Escape closes just the dropped list; the dialog stays up and waits again, and the
        // next step's Escape cancels it.
        headless::PressKey(VK_ESCAPE);
    });
    Then([] { headless::PressKey(VK_ESCAPE); });
    EXPECT_FALSE(Choose(cf));
}

TEST_F(FontDialogTest, WithoutEffectsOnlyTheFontIsOfferedAndWritten)
{
    // Set beforehand so that the check at the end can tell a preserved underline from one that was
    // cleared.
    Font.lfUnderline = 1;
    CHOOSEFONT cf = Request(RGB(1, 2, 3));
    // Leaves out CF_EFFECTS, which hides the colour and underline controls and keeps their values
    // from being written back.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    Then([] {
        EXPECT_FALSE(IsWindowVisible(Item(kFontColour)));
        EXPECT_FALSE(IsWindowVisible(Item(kCheckUnderline)));
        TypeInto(kFontSize, "20");
        headless::PressKey(VK_RETURN);
    });
    EXPECT_TRUE(Choose(cf));
    // 20 points are 26.67 pixels, rounded to 27.
    EXPECT_EQ(Font.lfHeight, -27);
    EXPECT_EQ(Font.lfUnderline, 1);
    EXPECT_EQ(cf.rgbColors, RGB(1, 2, 3));
}

TEST_F(FontDialogTest, IsOwnedByTheCaller)
{
    HWND owner = MakeOwner();
    CHOOSEFONT cf = Request();
    cf.hwndOwner = owner;
    Then([owner] {
        EXPECT_EQ(GetWindow(Active(), GW_OWNER), owner);
        // The owner is disabled while the dialog is modal; afterwards it has to be enabled and
        // active again.
        EXPECT_FALSE(IsWindowEnabled(owner));
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Choose(cf));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
}

TEST(FontDialogRequest, WithoutALogFontFailsWithAnInitialisationError)
{
    // This test does not use the fixture, so it installs a screen itself. No idle handler is set
    // either, because both calls are expected to fail before any dialog waits for input.
    headless::Install(640, 480);
    CHOOSEFONT cf{};
    cf.lStructSize = 46;
    // CF_INITTOLOGFONTSTRUCT asks the dialog to start from lpLogFont, which the empty record
    // leaves null.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    EXPECT_FALSE(ChooseFont(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST(ColourTable, TheNearestOfTheSixteen)
{
    struct Case {
        COLORREF colour;
        const char* name;
    };
    // The greys show where the choice tips: 180 is 12 away from Silver's 192 and 52 from Gray's
    // 128, while 140 is 12 from Gray and 52 from Silver.
    const Case cases[] = {{RGB(0, 0, 0), "Black"},       {RGB(255, 255, 255), "White"}, {RGB(200, 30, 30), "Red"},
                          {RGB(100, 0, 0), "Maroon"},    {RGB(180, 180, 180), "Silver"}, {RGB(140, 140, 140), "Gray"},
                          {RGB(0, 0, 140), "Navy"},      {RGB(0, 255, 200), "Aqua"}};
    // NearestColour returns an index into kColours, not a colour, so the name is looked up with
    // it.
    for (const Case& c : cases) EXPECT_STREQ(kColours[NearestColour(c.colour)].name, c.name);
}

}  // namespace

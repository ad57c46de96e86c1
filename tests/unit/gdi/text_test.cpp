// Fonts and text: which faces stand in, the height rules, and DrawText's layout.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/gdi/memory_canvas.h"

namespace {

// Checks font selection and text layout by asking GDI for numbers and by looking at the pixels it
// draws on a memory canvas. A test describes a font, selects it into the canvas's DC through a
// scoped holder, and compares heights, widths and face names, mostly with values taken from the
// same font, so few pixel sizes are fixed. Layout tests go through a measuring helper that draws
// nothing, which is why many canvases are only 4 by 4. Drawing tests fill the canvas with one
// colour and take whatever differs from it as ink. The DC carries the selected font, so the order
// in which holders come and go matters.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// Everything not set here stays zero, which also makes the character set ANSI_CHARSET. The copy
// stops one byte short of the field, so a long name is cut and the zero after it remains as its
// end.
LOGFONT Describe(const char* face, int height, int weight = FW_NORMAL, BYTE pitchAndFamily = 0)
{
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(height);
    lf.lfWeight = static_cast<int16_t>(weight);
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A font made and selected into a DC for the length of a test.
class SelectedFont {
public:
    // The font selected before is kept in old_, so holders on one DC nest and have to end in the
    // reverse order of their making, as locals in a scope do.
    SelectedFont(HDC dc, const LOGFONT& lf) : dc_(dc), font_(CreateFontIndirect(&lf)), old_(SelectObject(dc, font_)) {}
    ~SelectedFont()
    {
        // The old font goes back first, because a font should not be deleted while a DC still has
        // it selected.
        SelectObject(dc_, old_);
        DeleteObject(font_);
    }
    // Asks the DC and not the font, so the answer is about whichever font is selected at the
    // moment. Once a second holder exists on the same DC, the first one reports the second's
    // metrics; copy the result before that.
    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC tm{};
        GetTextMetrics(dc_, &tm);
        return tm;
    }
    std::string Face() const
    {
        char face[LF_FACESIZE] = {};
        GetTextFace(dc_, sizeof face, face);
        return face;
    }
    // The extent packs the width into the low word and the height into the high word, so widths
    // are limited to 16 bits.
    int Width(const char* text) const { return LOWORD(GetTextExtent(dc_, text, static_cast<int>(std::strlen(text)))); }
    HFONT Handle() const { return font_; }

private:
    HDC dc_;
    HFONT font_;
    // Members are initialised in the order they are declared, and selecting needs the finished
    // font, so old_ has to stay after font_.
    HGDIOBJ old_;
};

// DrawText's measurement of a text in a rectangle from (left, top) to (right, ...).
struct Measured {
    int height;
    RECT rect;
};
Measured Measure(HDC dc, const char* text, int left, int right, UINT format)
{
    RECT r{static_cast<int16_t>(left), 10, static_cast<int16_t>(right), 10};
    int height = DrawText(dc, text, -1, &r, format | DT_CALCRECT);
    return {height, r};
}

constexpr UINT kCookie = DT_WORDBREAK | DT_NOPREFIX;

// Classic Console (installed with the screen savers) has one face, upright and regular,
// so every other style of it is simulated.
constexpr const char* kOneFaceFamily = "Classic Console";

int RecordStyle(const LOGFONT* logfont, const TEXTMETRIC*, int, LPARAM styles)
{
    reinterpret_cast<std::vector<std::pair<int, int>>*>(styles)->emplace_back(logfont->lfWeight, logfont->lfItalic);
    return 1;
}

// The pixels that are not white, row by row, and the extent DrawText measures for the text.
struct Drawn {
    std::vector<std::vector<int>> rows;   // the inked columns of each row
    int inked = 0;
    RECT measured{};
    RECT ink{};
};
Drawn Draw(const LOGFONT& lf, const char* text)
{
    MemoryCanvas canvas(200, 40);
    canvas.Fill(kWhite);
    SelectedFont font(canvas.dc, lf);
    Drawn drawn;
    drawn.measured = Measure(canvas.dc, text, 4, 200, DT_SINGLELINE).rect;
    DrawText(canvas.dc, text, -1, &drawn.measured, DT_SINGLELINE);
    drawn.ink = canvas.Ink(kWhite);
    drawn.rows.resize(40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) != kWhite) {
                drawn.rows[size_t(y)].push_back(x);
                ++drawn.inked;
            }
    return drawn;
}

double ColumnCentre(const std::vector<int>& columns)
{
    double sum = 0;
    for (int x : columns) sum += x;
    return sum / double(columns.size());
}

}  // namespace

TEST(Fonts, ArialIsDrawnWithItsMetricCompatibleFace)
{
    MemoryCanvas canvas(4, 4);
    TEXTMETRIC stand{};
    int standWidth;
    {
        // The inner scope gives this font up before Arial is selected; only the copied numbers
        // outlive it.
        SelectedFont liberation(canvas.dc, Describe("Liberation Sans", -19, FW_BOLD));
        stand = liberation.Metrics();
        standWidth = liberation.Width("The quick brown fox");
    }
    SelectedFont arial(canvas.dc, Describe("Arial", -19, FW_BOLD));
    // The face reported is the name that was asked for, even though the measurements below must
    // equal those of Liberation Sans.
    EXPECT_EQ(arial.Face(), "Arial");
    TEXTMETRIC tm = arial.Metrics();
    EXPECT_EQ(tm.tmHeight, stand.tmHeight);
    EXPECT_EQ(tm.tmAscent, stand.tmAscent);
    EXPECT_EQ(tm.tmAveCharWidth, stand.tmAveCharWidth);
    EXPECT_EQ(arial.Width("The quick brown fox"), standWidth);
}

// Dialogs draw these faces bold at 8 points; their 12-pixel cell and the 52 letters'
// average, rounded as the dialog manager rounds it, are the platform's units of 6 by 12,
// and no letter is on average wider than the unit it makes, so texts fit their controls.
TEST(Fonts, DialogFacesGiveTheDialogUnitsAtEightPointsBold)
{
    MemoryCanvas canvas(4, 4);
    for (const char* face : {"MS Sans Serif", "Helv"}) {
        SelectedFont font(canvas.dc, Describe(face, -11, FW_BOLD));
        EXPECT_EQ(font.Face(), face);
        EXPECT_EQ(font.Metrics().tmHeight, 12) << face;
        const int letters = font.Width("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        // With integer division the result is 6 when letters / 26 is 11 or 12, so for totals from
        // 286 to 337. The next check lowers the upper end to 312.
        EXPECT_EQ((letters / 26 + 1) / 2, 6) << face;
        EXPECT_LE(letters, 6 * 52) << face;
    }
}

TEST(Fonts, MissingFaceFallsBackToASimilarInstalledFace)
{
    MemoryCanvas canvas(60, 30);
    canvas.Fill(kWhite);
    // The second name has bytes above 0x7F that do not form valid UTF-8, so the fallback must also
    // cope with names that cannot be read as such.
    for (const char* face : {"No Such Face Anywhere", "Caf\xe9 \x80 \xff"}) {
        canvas.Fill(kWhite);
        SelectedFont missing(canvas.dc, Describe(face, -16));
        ASSERT_NE(missing.Handle(), 0) << face;
        // Unlike Arial, an unknown name is not echoed back: the face reported is the one chosen
        // instead.
        EXPECT_NE(missing.Face(), face);
        EXPECT_FALSE(missing.Face().empty());
        EXPECT_TRUE(TextOut(canvas.dc, 2, 2, "Text", 4));
        EXPECT_NE(canvas.Ink(kWhite).right, 0) << "nothing was drawn in place of " << face;
    }
    {
        SelectedFont fixed(canvas.dc, Describe("No Such Face Anywhere", -16, FW_NORMAL, FIXED_PITCH | FF_MODERN));
        // Four narrow letters as wide as four broad ones show that the fallback kept to the
        // requested fixed pitch.
        EXPECT_EQ(fixed.Width("iiii"), fixed.Width("MMMM"));
        EXPECT_EQ(fixed.Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);   // the bit means variable pitch
    }
    {
        SelectedFont roman(canvas.dc, Describe("No Such Face Anywhere", -16, FW_NORMAL, VARIABLE_PITCH | FF_ROMAN));
        EXPECT_NE(roman.Face().find("Serif"), std::string::npos) << roman.Face();
        EXPECT_NE(roman.Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    }
}

TEST(Fonts, NegativeHeightIsTheCharacterHeightAndPositiveTheCell)
{
    MemoryCanvas canvas(4, 4);
    for (int size : {11, 19, 40}) {
        SelectedFont em(canvas.dc, Describe("Arial", -size));
        TEXTMETRIC tm = em.Metrics();
        // A negative height leaves the internal leading out, so the cell comes out taller than the
        // size. A positive height is the whole cell, which makes that font the smaller of the two
        // for the same number.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, size);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GT(tm.tmInternalLeading, 0);

        // This font replaces em in the DC, so the later comparison has to use the copy in tm.
        SelectedFont cell(canvas.dc, Describe("Arial", size));
        EXPECT_EQ(cell.Metrics().tmHeight, size);
        EXPECT_LT(cell.Metrics().tmHeight, tm.tmHeight);
    }
    SelectedFont zero(canvas.dc, Describe("Arial", 0));
    // Height zero asks for the default, a cell of 16 pixels.
    EXPECT_EQ(zero.Metrics().tmHeight, 16);

    // A damaged setting may ask for any height; the font stays within a screen's size.
    for (int absurd : {-32768, 32767}) {
        SelectedFont huge(canvas.dc, Describe("Arial", absurd));
        ASSERT_NE(huge.Handle(), 0);
        int height = huge.Metrics().tmHeight;
        EXPECT_GT(height, 100);
        EXPECT_LT(height, 1000);
        EXPECT_EQ(Measure(canvas.dc, "Big", 0, 30000, DT_SINGLELINE).height, height);
    }
}

TEST(Fonts, StyleRequestsAreReportedAndBoldIsWider)
{
    MemoryCanvas canvas(4, 4);
    int regularWidth;
    {
        SelectedFont regular(canvas.dc, Describe("Arial", -19));
        regularWidth = regular.Width("Bold and wide");
        EXPECT_EQ(regular.Metrics().tmWeight, FW_NORMAL);
    }
    LOGFONT styled = Describe("Arial", -19, FW_BOLD);
    styled.lfItalic = 1;
    styled.lfUnderline = 1;
    styled.lfStrikeOut = 1;
    SelectedFont bold(canvas.dc, styled);
    TEXTMETRIC tm = bold.Metrics();
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmUnderlined, 1);
    EXPECT_EQ(tm.tmStruckOut, 1);
    // No character set was requested; this is the zero left by Describe.
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    EXPECT_GT(bold.Width("Bold and wide"), regularWidth);
}

TEST(Fonts, StylesAFamilyHasNoFaceForAreSimulatedWithinTheMeasuredText)
{
    {
        MemoryCanvas canvas(4, 4);
        std::vector<std::pair<int, int>> styles;
        EnumFontFamilies(canvas.dc, kOneFaceFamily, RecordStyle, reinterpret_cast<LPARAM>(&styles));
        ASSERT_EQ(styles, (std::vector<std::pair<int, int>>{{FW_NORMAL, 0}})) << kOneFaceFamily;
    }
    const LOGFONT regular = Describe(kOneFaceFamily, -20);
    LOGFONT bold = Describe(kOneFaceFamily, -20, FW_BOLD), italic = regular, boldItalic = bold;
    italic.lfItalic = boldItalic.lfItalic = 1;
    const Drawn upright = Draw(regular, "|||");
    for (const LOGFONT& lf : {bold, italic, boldItalic}) {
        SCOPED_TRACE(testing::Message() << "weight " << lf.lfWeight << " italic " << int(lf.lfItalic));
        MemoryCanvas canvas(4, 4);
        SelectedFont font(canvas.dc, lf);
        TEXTMETRIC tm = font.Metrics();
        EXPECT_EQ(font.Face(), kOneFaceFamily);
        EXPECT_EQ(tm.tmWeight, lf.lfWeight);
        EXPECT_EQ(tm.tmItalic, lf.lfItalic);
        // The lean past the last letter is the overhang, and every text's width holds it.
        EXPECT_EQ(tm.tmOverhang > 0, lf.lfItalic != 0);
        EXPECT_EQ(font.Width("|") - tm.tmOverhang, Draw(lf, "||").measured.right - Draw(lf, "|").measured.right);

        const Drawn styled = Draw(lf, "|||");
        EXPECT_GE(styled.ink.left, styled.measured.left);
        EXPECT_LE(styled.ink.right, styled.measured.right);
        EXPECT_GE(styled.ink.top, styled.measured.top);
        EXPECT_LE(styled.ink.bottom, styled.measured.bottom);
        if (lf.lfWeight == FW_BOLD) {
            EXPECT_GT(styled.inked, upright.inked * 5 / 4);
        }
        // The bars' ink moves right as it rises, by about a fifth of a pixel a row.
        const int top = styled.ink.top, bottom = styled.ink.bottom - 1;
        const double lean = ColumnCentre(styled.rows[size_t(top)]) - ColumnCentre(styled.rows[size_t(bottom)]);
        if (lf.lfItalic)
            EXPECT_NEAR(lean, 0.21875 * (bottom - top), 1.5);
        else
            EXPECT_NEAR(lean, 0, 0.5);
    }
}

// A family that has the style asked for draws its own face, however far past the face's
// weight the request is: nothing is emboldened or slanted on top of it.
TEST(Fonts, StylesAFamilyHasAFaceForAreDrawnAsTheFace)
{
    for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
        for (int italic : {0, 1}) {
            LOGFONT face = Describe(family, -20, FW_BOLD), heavier = Describe(family, -20, FW_HEAVY);
            face.lfItalic = heavier.lfItalic = static_cast<BYTE>(italic);
            const Drawn asked = Draw(heavier, "Real faces"), own = Draw(face, "Real faces");
            EXPECT_EQ(asked.rows, own.rows) << family << " italic " << italic;
            EXPECT_EQ(asked.measured.right, own.measured.right) << family << " italic " << italic;
        }
    }
    MemoryCanvas canvas(4, 4);
    LOGFONT italic = Describe("Liberation Sans", -20);
    italic.lfItalic = 1;
    SelectedFont font(canvas.dc, italic);
    EXPECT_EQ(font.Metrics().tmOverhang, 0);
}

TEST(Fonts, UnderlineAndStrikeOutAreDrawnAcrossTheText)
{
    // The same text goes on both canvases at the same place, so the plain one shows which pixels
    // the letters account for.
    MemoryCanvas plain(80, 30), lined(80, 30);
    plain.Fill(kWhite);
    lined.Fill(kWhite);
    LOGFONT lf = Describe("Arial", -16);
    {
        SelectedFont font(plain.dc, lf);
        TextOut(plain.dc, 0, 0, "i  i", 4);
    }
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    SelectedFont font(lined.dc, lf);
    TextOut(lined.dc, 0, 0, "i  i", 4);
    // Between the two letters only the lines can have put ink.
    int middle = font.Width("i ") + 1;
    int inked = 0;
    for (int y = 0; y < 30; ++y) {
        EXPECT_EQ(plain.At(middle, y), kWhite);
        if (lined.At(middle, y) != kWhite) ++inked;
    }
    // Two rows are the least that an underline and a strike-out can take.
    EXPECT_GE(inked, 2);
}

TEST(Fonts, WindowsCodePageBytesFindTheirGlyphs)
{
    MemoryCanvas canvas(4, 4);
    SelectedFont font(canvas.dc, Describe("Arial", -20));
    // 0x80 is the euro sign and 0x93 a left double quote in Windows-1252; as Latin-1
    // control codes they would have no glyph and share the default glyph's width.
    EXPECT_NE(font.Width("\x80"), font.Width("\x81"));
    EXPECT_NE(font.Width("\x93"), font.Width("\x81"));
    EXPECT_GT(font.Width("\xe9"), 0);
}

TEST(DrawTextLayout, TextOnOneLineMovesTheRightEdgeToItsEnd)
{
    MemoryCanvas canvas(4, 4);
    SelectedFont font(canvas.dc, Describe("Arial", -19, FW_BOLD));
    int lineHeight = font.Metrics().tmHeight;
    // The text fits into the 598 pixels offered, so word breaking has nothing to do and the right
    // edge moves in from 600 to the end of the text.
    Measured m = Measure(canvas.dc, "A short cookie", 2, 600, kCookie);
    EXPECT_EQ(m.height, lineHeight);
    EXPECT_EQ(m.rect.top, 10);
    EXPECT_EQ(m.rect.bottom, 10 + lineHeight);
    EXPECT_EQ(m.rect.left, 2);
    EXPECT_EQ(m.rect.right, 2 + font.Width("A short cookie"));
}

TEST(DrawTextLayout, WrappedTextBreaksBetweenWordsAndKeepsItsWidth)
{
    MemoryCanvas canvas(4, 4);
    SelectedFont font(canvas.dc, Describe("Arial", -19));
    int lineHeight = font.Metrics().tmHeight;
    struct WrapCase {
        const char* text;
        int width;   // of the rectangle
        int lines;
    };
    // Exactly the room two words need: at this width they share a line, and with one pixel less
    // each word gets its own.
    const int pair = font.Width("aaa aaa");
    const WrapCase cases[] = {
        {"aaa aaa aaa aaa aaa", pair, 3},          // two words a line, then one
        {"aaa aaa aaa aaa aaa", pair - 1, 5},      // one word a line
        {"aaa aaa    aaa aaa", pair, 2},           // the blanks at a break go with it
        {"aaa\nbbb\r\nccc\rddd", 1000, 4},         // every kind of line break
        {"aaa\n\nbbb", 1000, 3},                   // an empty line in between
        {"aaa\n", 1000, 1},                        // a final break opens no line
        {"aaa aaa\naaa aaa aaa", pair, 3},         // breaks and wrapping together
    };
    for (auto [text, width, lines] : cases) {
        Measured m = Measure(canvas.dc, text, 2, 2 + width, kCookie);
        EXPECT_EQ(m.height, lines * lineHeight) << text << " in " << width;
        EXPECT_EQ(m.rect.bottom, 10 + lines * lineHeight) << text;
        // The right edge is checked only where the width alone caused the wrapping; texts with
        // line breaks of their own are left out.
        if (lines > 1 && !std::strchr(text, '\n') && !std::strchr(text, '\r')) {
            EXPECT_EQ(m.rect.right, 2 + width) << text << ": wrapped text keeps the rectangle's width";
        }
    }
}

TEST(DrawTextLayout, WordWiderThanTheLineIsBrokenBetweenCharacters)
{
    MemoryCanvas canvas(200, 200);
    SelectedFont font(canvas.dc, Describe("Arial", -16));
    int lineHeight = font.Metrics().tmHeight;
    int width = font.Width("abcd");
    Measured m = Measure(canvas.dc, "abcdefghij", 0, width, kCookie);
    EXPECT_EQ(m.height, 3 * lineHeight);   // "abcd" / "efgh" / "ij"
    // Even a rectangle narrower than one letter makes progress, one letter a line.
    EXPECT_EQ(Measure(canvas.dc, "abc", 0, 1, kCookie).height, 3 * lineHeight);

    // Drawn without clipping, nothing reaches past the right edge.
    canvas.Fill(kWhite);
    RECT r{10, 0, static_cast<int16_t>(10 + width), 200};
    // DT_NOCLIP matters here: with clipping, a line that ran too far would be cut at the rectangle
    // and the check on the right edge could not fail.
    DrawText(canvas.dc, "abcdefghijklmnop qrstuvwxyz wide", -1, &r, kCookie | DT_NOCLIP);
    RECT ink = canvas.Ink(kWhite);
    EXPECT_GT(ink.bottom, 2 * lineHeight);
    EXPECT_LE(ink.right, r.right + 1);   // antialiasing may bleed one pixel
}

TEST(DrawTextLayout, AmpersandUnderlinesTheNextCharacterUnlessNoPrefixIsAsked)
{
    MemoryCanvas canvas(100, 30);
    SelectedFont font(canvas.dc, Describe("MS Sans Serif", -11));
    struct PrefixCase {
        const char* text;
        UINT format;
        const char* shown;   // what is measured in its place
    };
    const PrefixCase cases[] = {
        {"&File", DT_SINGLELINE, "File"},
        {"A&&B", DT_SINGLELINE, "A&B"},
        {"Save&", DT_SINGLELINE, "Save"},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, "&File"},
        {"A&&B", DT_SINGLELINE | DT_NOPREFIX, "A&&B"},
    };
    for (auto [text, format, shown] : cases) {
        Measured m = Measure(canvas.dc, text, 0, 1000, format);
        // The rectangle starts at 0, so its right edge is the measured width itself. A lone
        // ampersand at the end counts for nothing.
        EXPECT_EQ(m.rect.right, font.Width(shown)) << text;
    }
    // The mnemonic's underline is ink below the letters.
    canvas.Fill(kWhite);
    RECT r{0, 0, 100, 30};
    DrawText(canvas.dc, "W", -1, &r, DT_SINGLELINE);
    RECT plain = canvas.Ink(kWhite);
    canvas.Fill(kWhite);
    // Same letter, same rectangle: the top must stay put, and only the underline can push the
    // bottom down.
    DrawText(canvas.dc, "&W", -1, &r, DT_SINGLELINE);
    RECT underlined = canvas.Ink(kWhite);
    EXPECT_GT(underlined.bottom, plain.bottom);
    EXPECT_EQ(underlined.top, plain.top);
}

TEST(DrawTextLayout, EmptyTextTakesNoRoomAndDrawsNothing)
{
    MemoryCanvas canvas(40, 40);
    canvas.Fill(kWhite);
    SelectedFont font(canvas.dc, Describe("Arial", -16));
    Measured m = Measure(canvas.dc, "", 2, 30, kCookie);
    EXPECT_EQ(m.height, 0);
    EXPECT_EQ(m.rect.bottom, m.rect.top);
    // With no text the right edge falls back to the left one, 2.
    EXPECT_EQ(m.rect.right, 2);
    RECT r{0, 0, 40, 40};
    EXPECT_EQ(DrawText(canvas.dc, "", -1, &r, kCookie), 0);
    // A count of 0 makes any string empty, while -1 reads up to the terminating zero.
    EXPECT_EQ(DrawText(canvas.dc, "xyz", 0, &r, kCookie), 0);
    EXPECT_EQ(canvas.Ink(kWhite).right, 0);
}

TEST(DrawTextLayout, TabsGoToMultiplesOfEightAverageCharacters)
{
    MemoryCanvas canvas(4, 4);
    SelectedFont font(canvas.dc, Describe("Arial", -16));
    int tab = 8 * font.Metrics().tmAveCharWidth;
    EXPECT_EQ(Measure(canvas.dc, "\tb", 0, 1000, DT_EXPANDTABS).rect.right, tab + font.Width("b"));
    // The letter is narrower than the first tab stop, so "b" starts where it did without it. With
    // an average width of 7 the stops would be at 56, 112 and so on.
    EXPECT_EQ(Measure(canvas.dc, "a\tb", 0, 1000, DT_EXPANDTABS).rect.right, tab + font.Width("b"));
    // The second tab starts exactly on a stop and must move on to the next one.
    EXPECT_EQ(Measure(canvas.dc, "a\t\tb", 0, 1000, DT_EXPANDTABS).rect.right, 2 * tab + font.Width("b"));
}

TEST(DrawTextLayout, DrawnTextFollowsTheMeasuredLayoutAndAlignment)
{
    MemoryCanvas canvas(300, 100);
    SelectedFont font(canvas.dc, Describe("Arial", -19, FW_BOLD));
    int lineHeight = font.Metrics().tmHeight;
    SetTextColor(canvas.dc, RGB(255, 255, 0));
    // Text is drawn with an opaque background by default, so that background has to match the fill
    // or it would count as ink.
    SetBkColor(canvas.dc, kBlack);

    // The cookie's way: measure, then draw in the same rectangle on black.
    const char* text = "Every cookie wraps anew at a random width";
    Measured m = Measure(canvas.dc, text, 2, 150, kCookie);
    // The checks below mean something only if the text wrapped.
    ASSERT_GT(m.height, lineHeight);
    canvas.Fill(kBlack);
    DrawText(canvas.dc, text, -1, &m.rect, kCookie);
    RECT ink = canvas.Ink(kBlack);
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, m.rect.bottom);
    EXPECT_GT(ink.bottom, m.rect.bottom - lineHeight);   // the last line is there
    // The rectangle ends at 150; the extra pixel is for antialiasing.
    EXPECT_LE(ink.right, 151);

    struct AlignCase {
        UINT format;
        int expectedCentreX, expectedCentreY;
    };
    // Expected centres in a box of 300 by 100: its middle for centred text, and half a text width
    // and half a line in from the far corner for the other.
    const AlignCase cases[] = {
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 150, 50},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 300 - font.Width("Xy") / 2, 100 - lineHeight / 2},
    };
    for (auto [format, cx, cy] : cases) {
        canvas.Fill(kBlack);
        RECT box{0, 0, 300, 100};
        DrawText(canvas.dc, "Xy", -1, &box, format);
        RECT drawn = canvas.Ink(kBlack);
        // Ink does not fill a letter's cell evenly, so its centre may be a little off, and
        // vertically by up to half a line.
        EXPECT_NEAR((drawn.left + drawn.right) / 2, cx, 3) << format;
        EXPECT_NEAR((drawn.top + drawn.bottom) / 2, cy, lineHeight / 2) << format;
    }
}

TEST(DrawTextLayout, OpaqueModeFillsBehindTheTextWithTheBackgroundColour)
{
    MemoryCanvas canvas(60, 30);
    SelectedFont font(canvas.dc, Describe("Arial", -12));
    canvas.Fill(kWhite);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    TextOut(canvas.dc, 0, 0, "ab", 2);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
    // The fill ends with the text's own extent, so a pixel just past it keeps the old colour.
    EXPECT_EQ(canvas.At(font.Width("ab") + 1, 0), kWhite);
    canvas.Fill(kWhite);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 0, "ab", 2);
    EXPECT_EQ(canvas.At(0, 0), kWhite);
}

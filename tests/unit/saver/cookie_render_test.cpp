// The cookie bitmap: the lines joined into one paragraph and wrapped anew, the width of a
// one-line cookie, the random wrap edge of a longer one.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/cookie_motion.h"
#include "display/cookie_pick.h"
#include "display/cookie_random.h"
#include "display/cookie_render.h"
#include "platform/present/headless/headless.h"
#include "setup/saver_settings.h"

namespace {

LRESULT PlainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    bool operator==(const Picture&) const = default;
    friend void PrintTo(const Picture& p, std::ostream* os) { *os << p.width << "x" << p.height << " pixels"; }
};

Picture PictureOf(HBITMAP bitmap)
{
    BITMAP size = {};
    GetObject(bitmap, sizeof size, &size);
    Picture picture{size.bmWidth, size.bmHeight, {}};
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < size.bmHeight; y++)
        for (int x = 0; x < size.bmWidth; x++) picture.pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return picture;
}

class CookieRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::Install(640, 480);
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlainWindowProc;
        wc.lpszClassName = "RenderTestWindow";
        RegisterClass(&wc);
        Window = CreateWindow("RenderTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
        LOGFONT& font = SaverSettings.TextFont;
        font = LOGFONT{};
        font.lfHeight = -19;
        font.lfWeight = FW_BOLD;
        lstrcpy(font.lfFaceName, "Arial");
        SaverSettings.TextRed = SaverSettings.TextGreen = SaverSettings.TextBlue = 255;
        // Placed already, so that only the wrap margin draws from the generator.
        CookieMotion.placed = TRUE;
    }

    void TearDown() override
    {
        if (CookieBitmap) DeleteObject(CookieBitmap);
        CookieBitmap = 0;
        DestroyWindow(Window);
    }

    // Renders the lines as the pick would hand them over, with the generator at seed.
    Picture Render(const std::vector<std::string>& lines, WORD seed = 1)
    {
        Block.assign(lines.begin(), lines.end());
        CookieLines.count = (int16_t)lines.size();
        for (size_t k = 0; k < lines.size(); k++) CookieLines.line[k] = Block[k].data();
        SeedCookieRandom(seed);
        RenderCookieBitmap(Window);
        return PictureOf(CookieBitmap);
    }

    int TextWidth(const std::string& text)
    {
        HDC dc = CreateCompatibleDC(0);
        HFONT font = CreateFontIndirect(&SaverSettings.TextFont);
        HGDIOBJ old = SelectObject(dc, font);
        int width = LOWORD(GetTextExtent(dc, text.c_str(), (int)text.size()));
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return width;
    }

    HWND Window = 0;
    std::vector<std::string> Block;
};

TEST_F(CookieRender, LinesAreJoinedIntoOneParagraph)
{
    const std::string longText = "Every cookie is wrapped anew at a width of its own, so that the breaks of the "
                                 "file's lines are not carried over to the screen";
    struct Case {
        std::vector<std::string> lines;
        std::string joined;
    };
    const Case cases[] = {
        {{"", "two words", "three words here"}, "two words three words here"},
        // An empty line adds nothing, not even a blank line.
        {{"", "one", "", "two"}, "one two"},
        // A one-letter line joins the next without a space.
        {{"", "A", "bc"}, "Abc"},
        {{"", "Every cookie is wrapped anew at a width", "of its own, so that the breaks of the file's lines",
          "are not carried over to the screen"},
         longText},
    };
    for (const Case& c : cases) {
        Picture lines = Render(c.lines, 77);
        Picture joined = Render({"", c.joined}, 77);
        EXPECT_EQ(lines, joined) << c.joined;
    }
}

TEST_F(CookieRender, OneLineCookieIsEightPixelsWiderThanItsText)
{
    // The ampersand shows as itself, so it counts as a character.
    for (const std::string text : {"Salt & pepper", "Hi", "A"}) {
        Picture picture = Render({"", text});
        EXPECT_EQ(picture.width, TextWidth(text) + 8) << text;
    }
}

TEST_F(CookieRender, LongerCookieWrapsThirtyToSixtyThreePixelsInsideTheScreen)
{
    std::set<int> widths;
    for (WORD seed = 1; seed <= 40; seed++) {
        Picture picture = Render({"", "A cookie long enough to take more than one line at any of the widths that the "
                                      "saver draws for it"},
                                 seed);
        EXPECT_GE(picture.width, 640 - 63 + 6);
        EXPECT_LE(picture.width, 640 - 30 + 6);
        widths.insert(picture.width);
    }
    EXPECT_GT(widths.size(), 10u);
}

// The bitmap is 2 pixels, the wrapped text and one more character cell high.
TEST_F(CookieRender, BitmapIsTheTextAndOneCharacterCellHigh)
{
    const std::string longText = "A cookie long enough to take more than one line at any of the widths that the saver "
                                 "draws for it, and then some more words so that it takes three lines or more";
    for (const std::string& text : {std::string("One line"), longText}) {
        Picture picture = Render({"", text}, 5);
        HDC dc = CreateCompatibleDC(0);
        HFONT font = CreateFontIndirect(&SaverSettings.TextFont);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm = {};
        GetTextMetrics(dc, &tm);
        // The bitmap is 6 pixels wider than the text's layout rectangle, which starts at 2.
        RECT layout = {2, 2, (int16_t)(picture.width - 6), 0};
        DrawText(dc, text.c_str(), -1, &layout, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        EXPECT_EQ(picture.height, layout.bottom + tm.tmHeight) << text;
        EXPECT_GT(layout.bottom - 2, (text == longText ? 2 : 0) * tm.tmHeight) << text;
    }
}

TEST_F(CookieRender, BitmapIsBlackAroundTheText)
{
    Picture picture = Render({"", "Border"});
    ASSERT_GT(picture.width, 8);
    auto at = [&](int x, int y) { return picture.pixels[(size_t)y * picture.width + x]; };
    for (int y = 0; y < picture.height; y++) {
        for (int x : {0, 1, picture.width - 6, picture.width - 1}) EXPECT_EQ(at(x, y), RGB(0, 0, 0));
    }
    for (int x = 0; x < picture.width; x++) EXPECT_EQ(at(x, 0), RGB(0, 0, 0));
    bool lit = false;
    for (COLORREF pixel : picture.pixels) lit = lit || pixel != RGB(0, 0, 0);
    EXPECT_TRUE(lit);
}

// The lowest row of the picture that is not black; -1 for none.
int LowestLitRow(const Picture& picture)
{
    for (int y = picture.height - 1; y >= 0; y--)
        for (int x = 0; x < picture.width; x++)
            if (picture.pixels[(size_t)y * picture.width + x] != RGB(0, 0, 0)) return y;
    return -1;
}

// The text as the font puts it, drawn unclipped at the bitmap's text origin into a bitmap
// as wide as the given one and taller.
Picture UnclippedText(const std::string& text, int width, int height)
{
    HDC dc = CreateCompatibleDC(0);
    HBITMAP tall = CreateBitmap(width, height + 40, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, tall);
    RECT all = {0, 0, (int16_t)width, (int16_t)(height + 40)};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HFONT font = CreateFontIndirect(&SaverSettings.TextFont);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 2, 2, text.c_str(), (int)text.size());
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    Picture picture = PictureOf(tall);
    DeleteObject(tall);
    return picture;
}

// Large bold glyphs of some faces reach below the measured lines (the narrow face's "g" by
// a pixel at this size); the bitmap's extra line height below the text holds them.
TEST_F(CookieRender, DescendersOfTheLastLineAreDrawnWhole)
{
    SaverSettings.TextFont.lfHeight = -40;
    const std::string text = "gjpqy";
    for (const char* face : {"Arial", "Liberation Sans Narrow"}) {
        lstrcpy(SaverSettings.TextFont.lfFaceName, face);
        Picture cookie = Render({"", text});
        Picture unclipped = UnclippedText(text, cookie.width, cookie.height);
        ASSERT_LT(LowestLitRow(unclipped), cookie.height) << face << ": the glyphs fit the bitmap";
        EXPECT_EQ(LowestLitRow(cookie), LowestLitRow(unclipped)) << face;
    }
}

TEST_F(CookieRender, CookieWithoutLinesIsAllBlack)
{
    Picture picture = Render({});
    EXPECT_GT(picture.width, 0);
    for (COLORREF pixel : picture.pixels) EXPECT_EQ(pixel, RGB(0, 0, 0));
}

}  // namespace

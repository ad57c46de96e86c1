// GDI objects: handles, stock objects, selection, deletion, bitmaps and leaks.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "platform/include/platform_testing.h"
#include "tests/unit/gdi/memory_canvas.h"

namespace {

// These tests follow GDI objects and DCs through creation, selection, saving, restoring and
// deletion, and check the handle or value that each step reports. Several compare the live object
// count before and after, so what they create must be released again. A selected object has to
// leave its DC, or the DC has to go, before DeleteObject accepts it, which sets the order of the
// cleanup. Two helpers serve them: one reads a bitmap's description and expects it to be filled
// completely, the other makes a font from a face name and a height.
BITMAP BitmapRecord(HBITMAP bitmap)
{
    // Cleared first, so that after a failed GetObject the caller compares against zeros and not
    // leftover memory.
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    return bm;
}

// The face name must fit in lfFaceName with its terminator. The remaining fields stay zero, and a
// failed creation comes back as 0 for the caller to check.
HFONT MakeFont(const char* face, int height)
{
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(height);
    std::strcpy(lf.lfFaceName, face);
    return CreateFontIndirect(&lf);
}

}  // namespace

TEST(GdiObjects, StaleHandleIsRejectedEvenWhenItsSlotIsReused)
{
    HBRUSH first = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_NE(first, 0);
    ASSERT_TRUE(DeleteObject(first));
    // Created right after the deletion, so that it may take the place just freed; its handle must
    // differ even then.
    HBRUSH second = CreateSolidBrush(RGB(0, 255, 0));
    EXPECT_NE(first, second);
    EXPECT_FALSE(DeleteObject(first));
    // With no buffer GetObject returns the size of a live object, so 0 means the handle is not
    // recognised.
    EXPECT_EQ(GetObject(first, 0, nullptr), 0);

    // Painting with the stale handle must not reach the new brush.
    MemoryCanvas canvas(2, 2);
    RECT all{0, 0, 2, 2};
    FillRect(canvas.dc, &all, first);
    // Black is the colour a new bitmap starts with, so neither red nor green was painted.
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    DeleteObject(second);
}

TEST(GdiObjects, StockObjectsSurviveDeletionAndAreNotCountedAsLive)
{
    size_t live = platform_testing::LiveGdiObjects();
    for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, ANSI_VAR_FONT,
                      ANSI_FIXED_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, 0) << index;
        // Deleting a stock object reports success but does nothing: the same handle comes back and
        // can still be queried.
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_GT(GetObject(stock, 0, nullptr), 0) << index;
    }
    EXPECT_EQ(platform_testing::LiveGdiObjects(), live);
    // There is no stock palette, and an index outside the range gives 0 as well.
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
}

TEST(GdiObjects, SelectObjectReturnsWhatItReplaced)
{
    HDC dc = CreateCompatibleDC(0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = MakeFont("Arial", -12);
    HBITMAP bitmap = CreateBitmap(3, 3, 1, 32, nullptr);

    // SelectObject finds the slot from the kind of object and returns what that slot held, so the
    // first three calls reveal the pen, brush and font of a new DC.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    // Kept because the DC's own bitmap can be had only by replacing it, and it is needed later to
    // release the 3x3 one.
    HGDIOBJ defaultBitmap = SelectObject(dc, bitmap);
    BITMAP bm = BitmapRecord(defaultBitmap);   // the memory DC's own 1x1 monochrome bitmap
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);

    // Putting other objects in returns the ones made here and also frees them for the deletions
    // below.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(ANSI_VAR_FONT)), font);
    EXPECT_EQ(SelectObject(dc, defaultBitmap), bitmap);

    EXPECT_EQ(SelectObject(dc, 0), 0);
    EXPECT_EQ(SelectObject(0, pen), 0);
    // The casts give the list a single element type, as the handles are of different types.
    for (HGDIOBJ object : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font), HGDIOBJ(bitmap)}) EXPECT_TRUE(DeleteObject(object));
    DeleteDC(dc);
}

TEST(GdiObjects, BitmapCanBeInOnlyOneDcAtATime)
{
    HDC first = CreateCompatibleDC(0), second = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HGDIOBJ firstDefault = SelectObject(first, bitmap);
    ASSERT_NE(firstDefault, 0);
    // The bitmap is still in the first DC, so the second gets 0 and keeps its own bitmap.
    EXPECT_EQ(SelectObject(second, bitmap), 0);
    EXPECT_EQ(SelectObject(first, bitmap), bitmap);   // again into its own DC is fine

    // Deleting the DC leaves the bitmap alive and free for another DC.
    DeleteDC(first);
    EXPECT_EQ(BitmapRecord(bitmap).bmWidth, 2);
    EXPECT_NE(SelectObject(second, bitmap), 0);

    // A window DC never holds a bitmap.
    HDC screen = GetDC(0);
    EXPECT_EQ(SelectObject(screen, bitmap), 0);
    ReleaseDC(0, screen);
    // The DC goes first because the bitmap is still selected in it; deleting the bitmap before it
    // would be refused.
    DeleteDC(second);
    DeleteObject(bitmap);
}

TEST(GdiObjects, DeleteObjectRefusesWhatIsStillSelected)
{
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    HFONT font = MakeFont("Arial", -12);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    // A refusal must leave the object intact: both are selected out below and then deleted with
    // success.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(dc));   // DCs go through DeleteDC
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteDC(dc));
    // The handle died with the first call, so deleting it again fails.
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjects, GetObjectDescribesEachKind)
{
    HBITMAP colour = CreateBitmap(17, 5, 1, 32, nullptr);
    BITMAP bm = BitmapRecord(colour);
    EXPECT_EQ(bm.bmWidth, 17);
    EXPECT_EQ(bm.bmHeight, 5);
    // 17 pixels of 4 bytes each make 68.
    EXPECT_EQ(bm.bmWidthBytes, 68);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 32);

    HBITMAP mono = CreateBitmap(17, 5, 1, 1, nullptr);
    bm = BitmapRecord(mono);
    // 17 bits need two 16-bit words, which is 4 bytes, although 3 would hold the bits.
    EXPECT_EQ(bm.bmWidthBytes, 4);   // rows padded to 16 bits
    EXPECT_EQ(bm.bmBitsPixel, 1);

    // A negative height asks for the height of the characters, and it must come back with its
    // sign.
    LOGFONT asked{};
    asked.lfHeight = -15;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = 1;
    std::strcpy(asked.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&asked);
    LOGFONT told{};
    EXPECT_EQ(GetObject(font, sizeof told, &told), static_cast<int>(sizeof told));
    EXPECT_EQ(told.lfHeight, -15);
    EXPECT_EQ(told.lfWeight, FW_BOLD);
    EXPECT_EQ(told.lfItalic, 1);
    EXPECT_STREQ(told.lfFaceName, "Arial");

    HPEN pen = CreatePen(PS_DOT, 3, RGB(10, 20, 30));
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, PS_DOT);
    // The width sits in the x of a point.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));

    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_NULL);

    // Without a buffer it tells the size; a short buffer takes only what fits.
    EXPECT_EQ(GetObject(colour, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    // The record begins with two 16-bit fields, the type and then the width, so 4 bytes take in
    // just those. The -1 values show whether anything was written.
    int16_t firstFields[2] = {-1, -1};
    EXPECT_EQ(GetObject(colour, 4, firstFields), 4);
    EXPECT_EQ(firstFields[1], 17);

    for (HGDIOBJ object : {HGDIOBJ(colour), HGDIOBJ(mono), HGDIOBJ(font), HGDIOBJ(pen)}) DeleteObject(object);
}

TEST(GdiObjects, CompatibleBitmapTakesTheFormatOfItsDc)
{
    HDC screen = GetDC(0);
    // Being compatible with the screen does not give this DC a colour surface; it starts with a
    // monochrome bitmap.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP fromScreen = CreateCompatibleBitmap(screen, 4, 4);
    EXPECT_EQ(BitmapRecord(fromScreen).bmBitsPixel, 32);
    // A memory DC still holding its default bitmap is monochrome, as on the platform.
    HBITMAP fromEmptyMemory = CreateCompatibleBitmap(memory, 4, 4);
    EXPECT_EQ(BitmapRecord(fromEmptyMemory).bmBitsPixel, 1);
    // From here the DC holds a 32-bit bitmap, and the next compatible bitmap follows that.
    HGDIOBJ old = SelectObject(memory, fromScreen);
    HBITMAP fromColourMemory = CreateCompatibleBitmap(memory, 4, 4);
    EXPECT_EQ(BitmapRecord(fromColourMemory).bmBitsPixel, 32);
    // Takes fromScreen out of the DC, so that the loop below can delete it.
    SelectObject(memory, old);
    for (HBITMAP b : {fromScreen, fromEmptyMemory, fromColourMemory}) DeleteObject(b);
    DeleteDC(memory);
    ReleaseDC(0, screen);
    EXPECT_EQ(CreateCompatibleBitmap(0, 4, 4), 0);
}

TEST(GdiObjects, BitmapsOfImpossibleSizesAreRefused)
{
    struct SizeCase {
        int width, height;
    };
    // Zero, negative and over-32767 sides are refused alone. In the last pair both sides are
    // within range, but together they make 16384 * 4097 = 67,125,248 pixels, too many in total.
    const SizeCase refused[] = {{0, 10}, {10, 0}, {-1, 10}, {10, -5}, {32768, 1}, {1, 32768}, {16384, 4097}};
    HDC screen = GetDC(0);
    // Counted after GetDC, so the screen DC does not enter the comparison; a refused bitmap must
    // leave nothing behind.
    size_t live = platform_testing::LiveGdiObjects();
    for (auto [w, h] : refused) {
        EXPECT_EQ(CreateCompatibleBitmap(screen, w, h), 0) << w << "x" << h;
        EXPECT_EQ(CreateBitmap(w, h, 1, 32, nullptr), 0) << w << "x" << h;
    }
    EXPECT_EQ(platform_testing::LiveGdiObjects(), live);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), 0);   // no 8-bit format here
    // 32767 is the largest side accepted, one below the refused 32768.
    HBITMAP widest = CreateCompatibleBitmap(screen, 32767, 1);
    EXPECT_NE(widest, 0);
    DeleteObject(widest);
    ReleaseDC(0, screen);
}

TEST(GdiObjects, NewBitmapsStartBlackAndCreateBitmapTakesItsBits)
{
    MemoryCanvas canvas(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.At(x, y), RGB(0, 0, 0));

    // Bitmap pixels hold red in the high byte of the three and blue in the low one, the reverse of
    // a COLORREF: 0x00FF0000 reads back as RGB(255, 0, 0).
    const uint32_t pixels[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, pixels);
    // The highest bit is the leftmost pixel: 0x80 sets column 0 of the first row and 0x40 sets
    // column 1 of the second. The zero bytes are padding.
    const uint8_t rows[] = {0x80, 0x00, 0x40, 0x00};   // 16-bit rows: (0,0) and (1,1) white
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, colour);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    // This also releases the colour bitmap; old is still the DC's own bitmap and is put back at
    // the end.
    SelectObject(dc, mono);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(colour);
    DeleteObject(mono);
}

TEST(GdiObjects, ForcedFailuresFailExactlyTheNextCreations)
{
    HDC screen = GetDC(0);
    // One counter serves both ways of creating a bitmap: the first two calls use it up and the
    // third succeeds.
    platform_testing::FailNextBitmaps(2);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 4, 4), 0);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 32, nullptr), 0);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    EXPECT_NE(bitmap, 0);

    // Fonts have a counter of their own, and it too runs out after the requested number.
    platform_testing::FailNextFonts(1);
    EXPECT_EQ(MakeFont("Arial", -12), 0);
    HFONT font = MakeFont("Arial", -12);
    EXPECT_NE(font, 0);
    DeleteObject(bitmap);
    DeleteObject(font);
    ReleaseDC(0, screen);
}

TEST(GdiObjects, LiveCountReturnsToItsStartAfterCreateAndDeleteCycles)
{
    size_t start = platform_testing::LiveGdiObjects();
    // Repeating the cycle shows that nothing builds up from one round to the next.
    for (int round = 0; round < 3; ++round) {
        HDC screen = GetDC(0);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
        HFONT font = MakeFont("Arial", -19);
        HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 1, 1));
        // The six are the screen DC, the memory DC, the bitmap, the font, the brush and the pen.
        // The memory DC's default bitmap is not counted.
        EXPECT_EQ(platform_testing::LiveGdiObjects(), start + 6);
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HGDIOBJ oldFont = SelectObject(memory, font);
        RECT r{0, 0, 8, 8};
        // Drawing text with the new font makes sure that anything drawing creates would show in
        // the count too.
        DrawText(memory, "leak", -1, &r, DT_WORDBREAK);
        // Font and bitmap leave the DC first, since DeleteObject refuses them while selected and
        // the count would then stay too high.
        SelectObject(memory, oldFont);
        SelectObject(memory, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteObject(brush);
        DeleteObject(pen);
        DeleteDC(memory);
        ReleaseDC(0, screen);
        EXPECT_EQ(platform_testing::LiveGdiObjects(), start);
    }
    // Loaded icons are shared, not counted.
    LoadIcon(0, IDI_HAND);
    EXPECT_EQ(platform_testing::LiveGdiObjects(), start);
}

TEST(DeviceContexts, SaveDcAndRestoreDcPutBackAttributesAndObjects)
{
    MemoryCanvas canvas(2, 2);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    // Level 1 keeps text colour (1, 2, 3), opaque mode, the stock brush and origin (0, 0); the
    // changes below are then saved as level 2.
    int first = SaveDC(canvas.dc);
    EXPECT_EQ(first, 1);
    SetTextColor(canvas.dc, RGB(9, 9, 9));
    SetBkMode(canvas.dc, TRANSPARENT);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    SetWindowOrg(canvas.dc, 5, 5);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    SetBkColor(canvas.dc, RGB(7, 7, 7));

    // -1 means the latest save. It undoes the background colour set after level 2, while the text
    // colour (9, 9, 9) belongs to that level and stays.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(9, 9, 9));
    EXPECT_TRUE(RestoreDC(canvas.dc, first));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    // Selecting a brush that is already in place returns the brush itself, which makes this a
    // check and not a change.
    EXPECT_EQ(SelectObject(canvas.dc, oldBrush), oldBrush);   // the stock brush is back
    // The return value is the previous origin, so zero shows that (5, 5) was undone.
    EXPECT_EQ(SetWindowOrg(canvas.dc, 0, 0), MAKELONG(0, 0));
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));   // that level is gone
    // Both levels have been used up, so there is no latest save left to return to.
    EXPECT_FALSE(RestoreDC(canvas.dc, -1));

    // The bitmap selected at the save is still the DC's surface afterwards.
    SaveDC(canvas.dc);
    RestoreDC(canvas.dc, -1);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 1, RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 255));
    // The restore took the red brush out of the DC, so it can be deleted with no explicit
    // deselection.
    EXPECT_TRUE(DeleteObject(red));
}

TEST(DeviceContexts, AttributesHaveThePlatformDefaultsAndReportTheOldValue)
{
    HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // An unknown mode gives 0 and leaves the transparent mode in force, as the next line confirms.
    EXPECT_EQ(SetBkMode(dc, 77), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SetTextColor(dc, RGB(10, 20, 30)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(dc, RGB(1, 1, 1)), RGB(255, 255, 255));
    // Other mapping modes are kept and reported, though drawing stays in pixels.
    EXPECT_EQ(SetMapMode(dc, 8), MM_TEXT);
    EXPECT_EQ(GetMapMode(dc), 8);
    // Zero is not a mapping mode and is refused, just as 0 is the failure value.
    EXPECT_EQ(SetMapMode(dc, 0), 0);
    DeleteDC(dc);
    // A deleted DC no longer answers: the getter gives 0, which is no valid background mode, and
    // it cannot serve as a model for a new DC.
    EXPECT_EQ(GetBkMode(dc), 0);
    EXPECT_EQ(CreateCompatibleDC(dc), 0);
}

#include "display/cookie_motion.h"

#include "display/cookie_random.h"

CookieMotionState CookieMotion = {0, 0, 1, 1, FALSE, 0};

void PlaceCookieAtRandom(int16_t W, int16_t H)
{
    if (CookieMotion.placed) return;
    SeedCookieRandom(LOWORD(GetTickCount()));
    // Both draws are made whatever the size, so the generator's sequence does not depend
    // on it; an empty client area leaves the corner at 0 and the first tick sorts it out.
    WORD drawX = NextCookieRandom();
    WORD drawY = NextCookieRandom();
    CookieMotion.x = W > 0 ? (int16_t)(drawX % W) : 0;
    CookieMotion.y = H > 0 ? (int16_t)(drawY % H) : 0;
    CookieMotion.placed = TRUE;
}

DWORD CookieDisplayTicks(int16_t count, WORD speed, WORD elapse)
{
    // A pick that found no line at all stays as long as a one-line cookie: the picture
    // is black, but taking the next at once would read the file at every tick.
    uint64_t textLines = count > 0 ? (uint64_t)(count - 1) : 1;
    // A hand-edited Elapse of 0 runs the timer at its shortest period, one unit.
    uint64_t period = elapse > 0 ? elapse : 1;
    uint64_t ticks = textLines * speed * 20 / period;
    // Kept below the largest value so that T + 1 (SkipToNextCookie) still fits.
    return ticks < 0xFFFFFFFFu ? (DWORD)ticks : 0xFFFFFFFEu;
}

BOOL CookieIsDue(int16_t count, WORD speed, WORD elapse)
{
    if (CookieMotion.ticksShown <= CookieDisplayTicks(count, speed, elapse)) return FALSE;
    CookieMotion.ticksShown = 0;
    return TRUE;
}

void StepCookieMotion(int16_t W, int16_t H, int16_t w, int16_t h)
{
    // Pull the bitmap back inside first: a new cookie may be larger than the last one.
    if (CookieMotion.x + w > W) CookieMotion.x = (int16_t)(W - w);
    if (CookieMotion.y + h > H) CookieMotion.y = (int16_t)(H - h);
    // After a bitmap larger than the screen the position is left of or above it; a new
    // cookie that fits is brought back to the edge, heading for the bounce that sends it
    // inwards, or it would stay off the screen for good.
    if (CookieMotion.x < 0 && w <= W) {
        CookieMotion.x = 0;
        CookieMotion.dx = -1;
    }
    if (CookieMotion.y < 0 && h <= H) {
        CookieMotion.y = 0;
        CookieMotion.dy = -1;
    }
    if (CookieMotion.x + w >= W || CookieMotion.x <= 0) CookieMotion.dx = (int16_t)-CookieMotion.dx;
    if (CookieMotion.y + h >= H || CookieMotion.y <= 0) CookieMotion.dy = (int16_t)-CookieMotion.dy;
    CookieMotion.x = (int16_t)(CookieMotion.x + CookieMotion.dx);
    CookieMotion.y = (int16_t)(CookieMotion.y + CookieMotion.dy);
}

void CountCookieTick(void)
{
    CookieMotion.ticksShown++;
}

void SkipToNextCookie(int16_t count, WORD speed, WORD elapse)
{
    CookieMotion.ticksShown = CookieDisplayTicks(count, speed, elapse) + 1;
}

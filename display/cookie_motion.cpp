#include "display/cookie_motion.h"

#include "display/cookie_random.h"
#include "host/state_reset.h"

static const CookieMotionState CookieMotionAtStart = {0, 0, 1, 1, FALSE, 0};
CookieMotionState CookieMotion = CookieMotionAtStart;

void ResetCookieMotion(void)
{
    CookieMotion = CookieMotionAtStart;
}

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

// One axis of the step, the same across and down: the position and direction on it, the
// client area's size and the bitmap's.
static void StepCookieAxis(int16_t* position, int16_t* direction, int16_t room, int16_t size)
{
    // Pull the bitmap back inside first: a new cookie may be larger than the last one.
    if (*position + size > room) *position = (int16_t)(room - size);
    // A bitmap exactly as large as the client area has no room to move: it holds still at
    // 0, and the next cookie that is smaller sets off away from that edge.
    if (size == room) {
        *position = 0;
        *direction = 1;
        return;
    }
    // After a bitmap larger than the screen the position is left of or above it; a new
    // cookie that fits is brought back to the edge, heading for the bounce that sends it
    // inwards, or it would stay off the screen for good.
    if (*position < 0 && size < room) {
        *position = 0;
        *direction = -1;
    }
    if (*position + size >= room || *position <= 0) *direction = (int16_t)-*direction;
    *position = (int16_t)(*position + *direction);
}

void StepCookieMotion(int16_t W, int16_t H, int16_t w, int16_t h)
{
    StepCookieAxis(&CookieMotion.x, &CookieMotion.dx, W, w);
    StepCookieAxis(&CookieMotion.y, &CookieMotion.dy, H, h);
}

void CountCookieTick(void)
{
    CookieMotion.ticksShown++;
}

void SkipToNextCookie(int16_t count, WORD speed, WORD elapse)
{
    CookieMotion.ticksShown = CookieDisplayTicks(count, speed, elapse) + 1;
}

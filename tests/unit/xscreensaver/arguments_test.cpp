// The command lines that xscreensaver 6, its settings panel and a user give the bridge.
#include "platform/startup_xscreensaver/arguments.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using platform::xscreensaver::Arguments;
using platform::xscreensaver::ParseArguments;
using platform::xscreensaver::ParseWindowId;
using platform::xscreensaver::Request;

namespace {

// handedOver stands for the window named by the environment; the default nullptr means that the
// variable is not set.
Arguments Parse(std::initializer_list<const char*> args, const char* handedOver = nullptr)
{
    // argv[0] holds the program's name, so argc is one more than the options given: {"-root"}
    // makes 2. Unlike the argv of main, this array has no null pointer at its end, so
    // ParseArguments has to stop at argc.
    std::vector<const char*> argv = {"quoravel-xscreensaver"};
    argv.insert(argv.end(), args);
    return ParseArguments(static_cast<int>(argv.size()), argv.data(), handedOver);
}

// One accepted command line and the window it must give. Window 0 means the root, which cannot
// clash with a real id because ParseWindowId refuses 0.
struct DrawCase {
    std::initializer_list<const char*> args;
    const char* handedOver;
    unsigned long window;
};

}  // namespace

TEST(XscreensaverArguments, EveryFormOfXscreensaverSixFindsItsWindow)
{
    const DrawCase cases[] = {
        {{"-root"}, nullptr, 0},
        {{"--root"}, nullptr, 0},
        {{"-root"}, "0x2a00007", 0x2a00007},              // the daemon: its own window covers the root
        {{"--root"}, "44040199", 44040199},
        {{"-window-id", "0x1e00004"}, nullptr, 0x1e00004},
        {{"--window-id", "31457284"}, nullptr, 31457284},
        {{"--root", "--window-id", "0x1e00004"}, "0x1e00004", 0x1e00004},   // the settings panel's preview
        {{"-window-id", "0x10", "-root"}, nullptr, 0x10},  // the window id wins in either order
        {{"-window-id", "0x10"}, "0x20", 0x10},            // and over the environment
        {{}, "0x2a00007", 0x2a00007},
        {{"-root"}, "", 0},                                // an empty variable names nothing
        {{"-install", "--visual", "default", "-geometry", "640x480", "-root"}, nullptr, 0},
    };
    for (const auto& c : cases) {
        const Arguments parsed = Parse(c.args, c.handedOver);
        std::string line;
        for (const char* arg : c.args) line += std::string(arg) + " ";
        EXPECT_EQ(parsed.request, Request::Draw) << line << parsed.error;
        EXPECT_EQ(parsed.window, c.window) << line;
    }
}

TEST(XscreensaverArguments, MistakesAreRefusedWithTheirReason)
{
    struct Case {
        std::initializer_list<const char*> args;
        const char* handedOver;
        Request request;
        const char* error;
    };
    // A bad id on the command line is not rescued by a good one from the environment: '0x' fails
    // although 0x20 is handed over. A bad id from the environment gets its own request,
    // EnvironmentError, so a caller can tell the two apart.
    const Case cases[] = {
        {{"-frobnicate"}, nullptr, Request::UsageError, "unknown option '-frobnicate'"},
        {{"---root"}, nullptr, Request::UsageError, "unknown option '---root'"},
        {{"-root", "--window-id"}, nullptr, Request::UsageError, "--window-id needs a value"},
        {{"-visual"}, nullptr, Request::UsageError, "-visual needs a value"},
        {{"-window-id", "12abc"}, nullptr, Request::UsageError, "'12abc' is no window id"},
        {{"--root", "--window-id", "0x"}, "0x20", Request::UsageError, "'0x' is no window id"},
        {{}, nullptr, Request::UsageError, "no window to draw into"},
        {{"-root"}, "0xZZ", Request::EnvironmentError, "XSCREENSAVER_WINDOW='0xZZ' is no window id"},
        {{"-root", "--help"}, nullptr, Request::ShowUsage, ""},
        {{"-h"}, nullptr, Request::ShowUsage, ""},
    };
    for (const auto& c : cases) {
        const Arguments parsed = Parse(c.args, c.handedOver);
        EXPECT_EQ(parsed.request, c.request) << c.error;
        // The expected text need only occur somewhere in the message, so the parser may put words
        // around it.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

TEST(XscreensaverArguments, WindowIdsAreDecimalOrHexAndFitThirtyTwoBits)
{
    // 4294967296 is one too many even where unsigned long has 64 bits and could hold it. Signs,
    // leading blanks and a second 0x are listed because strtoul alone would take them: with the
    // first prefix cut off, '0x0x1' leaves '0x1', which it reads as 1.
    const struct {
        const char* text;
        bool valid;
        unsigned long id;
    } cases[] = {
        {"1", true, 1}, {"0x1", true, 1}, {"0XfF", true, 255}, {"4294967295", true, 0xFFFFFFFF},
        {"0xFFFFFFFF", true, 0xFFFFFFFF}, {"4294967296", false, 0}, {"0x100000000", false, 0},
        {"0", false, 0}, {"0x0", false, 0}, {"", false, 0}, {"-5", false, 0}, {" 5", false, 0},
        {"5 ", false, 0}, {"0x-5", false, 0}, {"99999999999999999999999", false, 0},
        {"0x0x1", false, 0}, {"0X0x1A", false, 0}, {"0x+1", false, 0}, {"0x 1", false, 0},
    };
    for (const auto& c : cases) {
        unsigned long id = 0;
        EXPECT_EQ(ParseWindowId(c.text, id), c.valid) << '"' << c.text << '"';
        // After a refusal id is not looked at, so the test sets no rule for what is left in it.
        if (c.valid) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
}

/*
 * Checks one cookie file in a single pass, byte by byte, and prints a warning for each kind of
 * trouble found in a cookie. RunCheck feeds the file in chunks to a Checker, whose members carry
 * the state of the line, the cookie and a half-read UTF-8 character across chunk edges. Findings
 * gather until the next marker or Finish closes the cookie, because some verdicts need its whole
 * length. Only after Finish are the counts complete, and RunCheck then adds its summary, the
 * warnings about the file as a whole and the exit status.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

#include "setup/cookie_count.h"
#include "tools/cookies/commands.h"
#include "tools/cookies/pick_reach.h"
#include "tools/cookies/tool_files.h"
#include "tools/cookies/windows1252.h"

namespace cookies {

namespace {

const char CheckHelp[] =
    "usage: quoravel-cookies check FILE\n"
    "\n"
    "Reads FILE as the saver reads it and says what the saver will do with it: how many\n"
    "cookies it holds, how many the setup dialog counts, which cookies the pick can reach,\n"
    "and every place where the saver will not show what the text seems to say:\n"
    "  lines that end without CR (the saver sees no line end), cookies of more than 79 text\n"
    "  lines, cookies longer than the 4096-byte block the saver reads, a marker byte inside a\n"
    "  line, text before the first marker, cookies the pick never or rarely reaches, bytes\n"
    "  that are no Windows-1252 text (UTF-8, undefined bytes, control bytes), the byte 0x1A\n"
    "  that ends the setup dialog's count, and NUL bytes.\n"
    "Each warning names the byte offset (from 0) and the cookie (the cookies are numbered by\n"
    "their marker bytes, from 1, as the saver finds them). The file is read once, in pieces.\n"
    "\n"
    "Exit status: 0 no warnings, 1 warnings, 2 the file cannot be read.\n";

// Kinds of warnings, in the order in which their tallies are given.
enum Kind {
    // The values index both KindNames and tally_, so a new kind needs its name at the same place
    // there and a case in Explain. KindCount has to stay last, since it gives both arrays their
    // size.
    BeforeFirstMarker, MarkerInLine, TextOnMarkerLine, BareLineFeed, LoneCarriageReturn, UnendedLine,
    TooManyLines, CutByBlock, NoText, RarelyPicked, NeverPicked, Utf8Text, UndefinedByte, ControlByte,
    EndOfText, NulByte, KindCount
};

// The size is fixed by KindCount, so a name forgotten here still compiles and leaves a null
// pointer at the end.
const char* const KindNames[KindCount] = {
    "text before the first marker", "markers inside a line", "text after a marker", "line ends without CR",
    "CR without LF", "last lines without CR LF", "cookies of more than 79 text lines", "cookies cut by the block",
    "cookies without text", "cookies rarely picked", "cookies never picked", "UTF-8 text", "undefined bytes",
    "control bytes", "0x1A bytes", "NUL bytes",
};

// At most this many warnings of one kind are printed; the rest are tallied.
constexpr int PrintedPerKind = 20;

std::string Hex(unsigned byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// One kind of finding in one cookie: where it first occurs and how often.
struct Finding {
    Kind kind;
    uint64_t first;
    uint64_t times;
    // Describes the first occurrence only. Later ones just raise times, so a cookie with the bytes
    // 0x02 and 0x03 gives one finding that names 0x02.
    std::string detail;
};

class Checker {
public:
    // size serves only to judge which markers the pick can reach; it does not limit what Feed
    // accepts.
    Checker(ToolStreams io, std::string name, uint64_t size) : io_(io), name_(std::move(name)), size_(size) {}

    void Feed(const char* bytes, size_t length)
    {
        // position_ moves on after Take returns, so within Take and all it calls it is the offset
        // of the byte in hand.
        for (size_t i = 0; i < length; i++, position_++) Take(static_cast<unsigned char>(bytes[i]));
    }

    void Finish()
    {
        // Bytes still pending belong to the last cookie, so they must be judged before EndCookie
        // reports and clears its findings.
        FlushUtf8();
        EndCookie();
    }

    uint64_t Cookies() const { return cookie_; }
    uint64_t Warnings() const { return warnings_; }
    const uint64_t* Tally() const { return tally_; }
    std::optional<uint64_t> EndOfTextAt() const { return endOfText_; }

private:
    void Take(unsigned char byte)
    {
        if (byte >= 0x80) {
            TakeHigh(byte);
        } else {
            // A byte below 0x80 cannot continue a UTF-8 character, so the pending bytes are
            // settled now. This comes before TakeLow because a marker would close the cookie, and
            // their findings would then land in the next one.
            FlushUtf8();
            TakeLow(byte);
        }
        previous_ = byte;
    }

    void TakeLow(unsigned char byte)
    {
        // Runs before the switch so that a CR just ahead of a marker is noted in the cookie it
        // ends, not in the one the marker starts.
        AfterPrevious(byte);
        if (byte == 0x1A && !endOfText_) endOfText_ = position_;
        switch (byte) {
        case 0x01: StartCookie(); return;
        case '\r': CarriageReturn(); return;
        case '\n':
            if (previous_ != '\r') {
                Note(BareLineFeed, position_, "");
                bareLineFeedSinceCr_ = true;
            }
            // An LF starts a new line here even without a CR, so a marker right after a bare LF
            // does not count as standing inside a line.
            lineStart_ = position_ + 1;
            return;
        case '\t':
        // Blanks can leave a line unended, but they do not save a cookie from being reported as
        // having no text.
        case ' ': return Text(false);
        case 0x00: Note(NulByte, position_, ""); return Text(true);
        case 0x1A: Note(EndOfText, position_, ""); return Text(true);
        default:
            if (byte < 0x20 || byte == 0x7F) Note(ControlByte, position_, Hex(byte));
            return Text(true);
        }
    }

    // What the byte says about the one before it.
    void AfterPrevious(unsigned char byte)
    {
        // The note points at the CR itself, one byte back, since its lack of an LF shows only at
        // the next byte.
        if (previous_ == '\r' && byte != '\n') Note(LoneCarriageReturn, position_ - 1, "");
        // Right after a marker a CR, an LF or another marker passes without this note; any other
        // byte is text on the marker's line.
        if (expectCr_ && byte != '\r' && byte != '\n' && byte != 0x01) Note(TextOnMarkerLine, position_, "");
        expectCr_ = false;
    }

    // Bytes from 0x80 up: text in Windows-1252, unless they form UTF-8.
    void TakeHigh(unsigned char byte)
    {
        AfterPrevious(byte);
        // Counted as visible before it is known whether the byte is part of a UTF-8 character,
        // because it is text either way.
        Text(true);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Either nothing is pending or this byte cannot continue it, so a new character starts
        // here. The bytes 0x80 to 0xC1 and 0xF5 upwards cannot begin valid UTF-8 and are judged at
        // once as Windows-1252.
        if (pending_.empty() || !continuation) {
            FlushUtf8();
            if (continuation || byte < 0xC2 || byte > 0xF4) {
                Windows1252Byte(byte, position_);
                return;
            }
            pendingStart_ = position_;
        }
        pending_ += static_cast<char>(byte);
        const auto* bytes = reinterpret_cast<const unsigned char*>(pending_.data());
        // The first byte tells the length. 0xC3 asks for 2 bytes, so 0xC3 0xA9 is complete at the
        // second one and is noted as one letter that shows as two, 'Ã©'.
        const size_t needed = bytes[0] >= 0xF0 ? 4 : bytes[0] >= 0xE0 ? 3 : 2;
        if (pending_.size() < needed) return;
        char32_t cp;
        if (DecodeUtf8(bytes, pending_.size(), cp) == pending_.size()) {
            std::string shown;
            for (const char c : pending_) AppendUtf8(shown, static_cast<char32_t>(UnicodeOfWindows1252(static_cast<unsigned char>(c))));
            Note(Utf8Text, pendingStart_, DescribeCharacter(cp) + " shows as '" + shown + "'");
            pending_.clear();
        } else {
            // The length was right but the bytes form no valid character, as with 0xE0 0x80 0x80,
            // so each is judged singly.
            FlushUtf8();
        }
    }

    // Bytes that began to look like UTF-8 and did not finish: plain Windows-1252 after all.
    void FlushUtf8()
    {
        // Offsets are counted from where the sequence began, because position_ has already moved
        // on.
        for (size_t i = 0; i < pending_.size(); i++)
            Windows1252Byte(static_cast<unsigned char>(pending_[i]), pendingStart_ + i);
        pending_.clear();
    }

    void Windows1252Byte(unsigned char byte, uint64_t at)
    {
        if (UnicodeOfWindows1252(byte) < 0) Note(UndefinedByte, at, Hex(byte));
    }

    void Text(bool visible)
    {
        if (!inCookie_) {
            if (visible) textBeforeFirst_++;
            return;
        }
        textSinceCr_ = true;
        if (visible) visibleText_ = true;
    }

    void CarriageReturn()
    {
        if (!inCookie_) return;
        crs_++;
        // The first CR ends the marker's own line, so 80 CRs make 79 text lines. Lines after those
        // are not shown anyway and are not counted as cut. For a marker at offset 100 the
        // 4096-byte block covers 100 to 4195, and a line whose CR is at 4196 is cut.
        if (crs_ <= 80) {
            if (position_ >= marker_ + PickBlock) linesCut_++;
        }
        textSinceCr_ = false;
        bareLineFeedSinceCr_ = false;
        // The next line starts two bytes on even if no LF follows, since the saver skips the byte
        // after a CR whatever it is.
        lineStart_ = position_ + 2;
    }

    void StartCookie()
    {
        // Has to be worked out before the state is reset. In the bytes 01 CR LF 'H' 'i' 01 the
        // line starts at offset 3 and the second marker is at 5, so it stands inside a line.
        const bool insideLine = position_ != lineStart_;
        if (inCookie_) {
            // The text before the marker on its line is left unclosed, not shown.
            if (insideLine) textSinceCr_ = false;
            EndCookie();
        } else if (textBeforeFirst_ > 0) {
            // Goes straight to Report, with 0 for no cookie, because Note drops this kind while no
            // cookie is open.
            Report({BeforeFirstMarker, 0, 1,
                    std::to_string(textBeforeFirst_) + " bytes belong to no cookie and are never shown"},
                   0);
        }
        // Must be taken before inCookie_ and marker_ are overwritten. The first cookie has no
        // marker before it and passes nullopt to ReachOfMarker.
        previous_marker_ = inCookie_ ? std::optional<uint64_t>(marker_) : std::nullopt;
        inCookie_ = true;
        cookie_++;
        marker_ = position_;
        expectCr_ = true;
        crs_ = 0;
        linesCut_ = 0;
        textSinceCr_ = visibleText_ = bareLineFeedSinceCr_ = false;
        // From here notes belong to the new cookie: inCookie_ is set, and EndCookie has emptied
        // the list of the old one.
        if (insideLine) Note(MarkerInLine, position_, "");
        switch (ReachOfMarker(previous_marker_, marker_, std::min(size_, SaverVisibleSize))) {
        case Reach::Picked: break;
        case Reach::Rarely: Note(RarelyPicked, position_, ""); break;
        case Reach::Never: Note(NeverPicked, position_, ""); break;
        }
    }

    void EndCookie()
    {
        if (!inCookie_) return;
        // The marker line's CR is taken off for the message: 81 CRs are reported as 80 text lines.
        if (crs_ > 80) {
            Note(TooManyLines, marker_, std::to_string(crs_ - 1) + " text lines");
        }
        if (linesCut_ > 0) Note(CutByBlock, marker_, std::to_string(linesCut_));
        // A bare LF since the last CR already has its own warning, and after 80 CRs a further line
        // would not be shown even if it were ended, so neither case is reported here as well.
        if (textSinceCr_ && !bareLineFeedSinceCr_ && crs_ < 80) Note(UnendedLine, std::min(lineStart_, position_), "");
        if (!visibleText_) Note(NoText, marker_, "");
        // Explain reads crs_ for a bare LF, so the reports have to go out before StartCookie sets
        // it back to 0.
        for (Finding& finding : findings_) Report(finding, cookie_);
        findings_.clear();
    }

    void Note(Kind kind, uint64_t at, const std::string& detail)
    {
        // Before the first marker nothing is shown; only the end of the count matters there.
        if (!inCookie_) {
            if (kind == EndOfText) Report({kind, at, 1, detail}, 0);
            return;
        }
        // Each kind is kept once per cookie, at its first offset, so a cookie with 500 bare LFs
        // gives one warning that says 500 times.
        for (Finding& finding : findings_) {
            if (finding.kind == kind) {
                finding.times++;
                return;
            }
        }
        findings_.push_back({kind, at, 1, detail});
        // Kept in order of offset because the checks in EndCookie point back to the marker after
        // later places were noted. Findings with the same offset may come in either order.
        std::sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) { return a.first < b.first; });
    }

    std::string Explain(const Finding& f) const
    {
        const std::string more = f.times > 1 ? " (" + std::to_string(f.times) + " times in this cookie)" : "";
        switch (f.kind) {
        case BeforeFirstMarker: return "text before the first marker: " + f.detail;
        case MarkerInLine:
            return "the marker stands inside a line: the text before it on that line is never shown";
        case TextOnMarkerLine:
            return "text follows the marker on its line: the saver shows it as a first line without its first character";
        // With at most one CR in the cookie, that of the marker's line, no text line is ever ended
        // and nothing shows. The choice is right only once the cookie is complete.
        case BareLineFeed:
            return "a line ends in LF without CR" + more + ": the saver sees no line end there and " +
                   (crs_ <= 1 ? std::string("shows nothing of this cookie")
                              : std::string("does not show the text after it up to the next CR"));
        case LoneCarriageReturn:
            return "CR without LF" + more + ": the saver skips the byte after the CR, the first of the next line";
        case UnendedLine: return "the last line has no CR LF at its end: the saver does not show it";
        case TooManyLines: return f.detail + ": the saver shows only the first 79";
        case CutByBlock:
            return "longer than one 4096-byte block: " +
                   (f.detail == "1" ? std::string("its last line ends") : "its last " + f.detail + " lines end") +
                   " past the block that begins at its marker, and the saver never shows them";
        case NoText: return "no text: the saver shows a black screen for this cookie";
        case RarelyPicked:
            // OffsetsAllDrawnBelow is the first offset beyond the range, hence the 1 taken off;
            // DeepestOffset below is itself still drawn.
            return "the pick reaches this marker only from a few rare offsets (it draws every offset only up to byte " +
                   std::to_string(OffsetsAllDrawnBelow - 1) + "): shown rarely, if ever";
        case NeverPicked:
            return "the pick never reaches this marker (it never draws an offset beyond byte " +
                   std::to_string(DeepestOffset) + "): never shown";
        case Utf8Text: return "UTF-8 text" + more + ": " + f.detail + " in Windows-1252";
        case UndefinedByte: return "byte " + f.detail + more + " is not a Windows-1252 character";
        case ControlByte: return "control byte " + f.detail + more + ": no text; drawn as a box or not at all";
        case EndOfText:
            return "byte 0x1A" + more + ": the setup dialog stops counting at the first one, and the saver draws it as a box";
        case NulByte: return "NUL byte" + more + ": it ends the line for the saver, and the rest of the line is not shown";
        case KindCount: break;
        }
        return {};
    }

    void Report(const Finding& finding, uint64_t cookie)
    {
        warnings_++;
        // The tally grows even when nothing is printed. The first 20 warnings of a kind find it at
        // 0 to 19 and are printed; the 21st finds 20 and is only counted.
        if (tally_[finding.kind]++ >= PrintedPerKind) return;
        io_.out << name_ << ":" << finding.first << ": ";
        if (cookie > 0) io_.out << "cookie " << cookie << ": ";
        io_.out << Explain(finding) << "\n";
    }

    ToolStreams io_;
    std::string name_;
    uint64_t size_;
    uint64_t position_ = 0;
    // An int, so that -1 for no byte yet differs from every byte value.
    int previous_ = -1;
    uint64_t lineStart_ = 0;
    bool inCookie_ = false;
    uint64_t cookie_ = 0, marker_ = 0;
    std::optional<uint64_t> previous_marker_;
    bool expectCr_ = false;   // the byte after a marker
    uint64_t crs_ = 0, linesCut_ = 0, textBeforeFirst_ = 0;
    bool textSinceCr_ = false, visibleText_ = false;
    bool bareLineFeedSinceCr_ = false;
    std::string pending_;
    uint64_t pendingStart_ = 0;
    std::vector<Finding> findings_;
    uint64_t warnings_ = 0;
    uint64_t tally_[KindCount] = {};
    std::optional<uint64_t> endOfText_;
};

}  // namespace

int RunCheck(const std::vector<std::string>& args, ToolStreams io)
{
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, {}, {}, line, error)) return UsageError(io, error, "check");
    if (line.help) {
        io.out << CheckHelp;
        return ExitClean;
    }
    if (line.operands.size() != 1) return UsageError(io, "give one cookie file", "check");
    const std::string& path = line.operands[0];
    std::optional<InputFile> file = InputFile::Open(path, error);
    if (!file) return Fail(io, error);

    Checker checker(io, path, file->Size());
    std::vector<char> chunk(256 * 1024);
    uint64_t read = 0;
    bool binary = false;
    // The saver reads no further than its platform lets it see. The file is read to its end
    // whatever size it claims: files such as those in /proc claim none.
    while (read < SaverVisibleSize) {
        const long n = file->Read(chunk.data(), static_cast<size_t>(std::min<uint64_t>(chunk.size(), SaverVisibleSize - read)));
        // Warnings of cookies already closed may have been printed by then; the exit status still
        // tells that the check failed.
        if (n < 0) return Fail(io, file->Error());
        if (n == 0) break;
        // Only the first chunk is probed, as binary data is judged by the start of the file.
        if (read == 0) binary = LooksBinary(chunk.data(), static_cast<size_t>(n));
        checker.Feed(chunk.data(), static_cast<size_t>(n));
        read += static_cast<uint64_t>(n);
    }
    checker.Finish();

    // Counts the warnings about the whole file, which the Checker does not know of; they are added
    // to its own at the end.
    uint64_t extra = 0;
    const uint64_t cookies = checker.Cookies();
    // Follows the rules of the setup dialog rather than those of the Checker, so the two numbers
    // may differ.
    const LONG counted = CountCookies(path.c_str());
    std::ostream& out = io.out;
    out << path << ": " << read << " bytes, " << cookies << (cookies == 1 ? " cookie" : " cookies")
        << "; the setup dialog counts " << counted << ".\n";
    if (read == 0) {
        out << path << ": the file is empty: the saver shows a black screen.\n";
        extra++;
    } else if (cookies == 0) {
        out << path << ": no marker byte 0x01 in the file: the saver shows a black screen.\n";
        extra++;
    }
    if (binary) {
        out << path << ": NUL bytes near the start: this looks like binary data, not a cookie file.\n";
        extra++;
    }
    if (file->Size() > SaverVisibleSize)
        out << path << ": the saver sees only the first " << SaverVisibleSize << " bytes of the file.\n";
    // This difference is explained but not added to extra, so by itself it does not change the
    // exit status.
    if (static_cast<uint64_t>(counted) != cookies && cookies > 0) {
        out << "The count differs from the cookies the saver finds: it takes only markers at the start of a line";
        if (checker.EndOfTextAt()) out << " and stops at the byte 0x1A at offset " << *checker.EndOfTextAt();
        out << ".\n";
    }
    if (cookies > 0) {
        const uint64_t size = std::min(file->Size(), SaverVisibleSize);
        if (size <= OffsetsAllDrawnBelow)
            out << "The pick draws every offset of the file, so every cookie can come up.\n";
        else
            out << "The pick draws every offset up to byte " << OffsetsAllDrawnBelow - 1 << " and a few up to byte "
                << std::min<uint64_t>(size - 1, DeepestOffset) << "; cookies whose marker lies further on come up rarely or never.\n";
        out << "A cookie comes up more often the longer the cookie before it, and the first one also for every offset\n"
               "after the last marker: 'quoravel-cookies pick "
            << path << "' shows the shares.\n";
    }
    const uint64_t* tally = checker.Tally();
    // With 25 warnings of a kind, 20 were printed above and this line gives the other 5.
    for (int kind = 0; kind < KindCount; kind++)
        if (tally[kind] > PrintedPerKind)
            out << "... and " << tally[kind] - PrintedPerKind << " more warnings of " << KindNames[kind] << ".\n";
    const uint64_t warnings = checker.Warnings() + extra;
    out << (warnings == 0 ? std::string("No warnings.") : std::to_string(warnings) + (warnings == 1 ? " warning." : " warnings."))
        << "\n";
    return warnings == 0 ? ExitClean : ExitWarnings;
}

}  // namespace cookies

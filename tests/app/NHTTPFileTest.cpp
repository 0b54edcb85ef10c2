/*
 * Tests downloads into a local file through the HTTP manager, run against a scripted local server.
 * The fixture makes a temporary folder holding data.bin with old contents and names its ".part"
 * sibling. The body goes into the part file, which takes the file's place only when the answer
 * passes every check: status, whole framing, size cap, resume range and optional checksum. Every
 * failure must leave the old file as it was. Each test reads the files back afterwards and checks
 * which of the two paths exist.
 */
#include "NHTTPTestServer.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{
const std::string Old = "the player's old file";
const std::string Fresh = "the new file, complete";

// stat follows links, so a link whose target is missing counts as absent here.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The exclusive-or of the 32-bit little-endian words, the last one padded with zeros.
std::string ChecksumText(const std::string& bytes)
{
    // Example: "abcde" gives the words 0x64636261 and 0x00000065, whose exclusive-or prints as
    // "64636204".
    unsigned sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 4)
    {
        unsigned word = 0;
        for (size_t b = 0; b < 4 && i + b < bytes.size(); ++b)
            word |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + b])) << (8 * b);
        sum ^= word;
    }
    // Eight hex digits and the terminator fit easily in 16 bytes.
    char text[16];
    snprintf(text, sizeof(text), "%08x", sum);
    return text;
}

// Any extra header lines go between the status line and Content-Length, and must end in their own
// CRLF.
std::string WithLength(const std::string& status, const std::string& body, const std::string& extra = "")
{
    return "HTTP/1.1 " + status + "\r\n" + extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

class NHTTPFileTest : public NHTTPTest
{
protected:
    // Each test starts with data.bin holding Old. part is the path the download is staged in
    // before it replaces data.bin.
    void SetUp() override
    {
        NHTTPTest::SetUp();
        ASSERT_TRUE(folder.IsValid());
        local = folder.Path("data.bin");
        part = local + ".part";
        ASSERT_TRUE(WriteAll(local, Old));
    }

    // A plain GET from MakeGet becomes a file download once LocalFile names data.bin.
    void MakeDownload(NHTTPMsg& msg, NHTTPOutcome& outcome) const
    {
        MakeGet(msg, outcome);
        NHTTPMsg::SetText(msg.LocalFile, local.c_str());
    }

    // Keeps only each progress report's code, in order, so tests compare the sequence without the
    // sizes.
    std::vector<int> Codes(const NHTTPOutcome& outcome) const
    {
        std::vector<int> codes;
        for (const NHTTPOutcome::ProgressReport& report : outcome.Progress)
            codes.push_back(report.Code);
        return codes;
    }

    TempUserFolder folder{"grisum-http"};
    std::string local;
    std::string part;
};

struct Download
{
    const char* Name;
    NHTTPTestServer::Script Script;
};

TEST_F(NHTTPFileTest, CompleteDownloadReplacesTheFile)
{
    const Download cases[] = {
        {"declared length", {WithLength("200 OK", Fresh)}},
        {"chunks",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nthe \r\n" +
          ([] {
              char size[8];
              snprintf(size, sizeof(size), "%zx", Fresh.size() - 4);
              return std::string(size);
          })() +
          "\r\n" + Fresh.substr(4) + "\r\n0\r\n\r\n"}},
        {"to the close", {"HTTP/1.1 200 OK\r\n\r\n" + Fresh}},
    };
    for (const Download& c : cases)
    {
        ASSERT_TRUE(WriteAll(local, Old));
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeDownload(msg, outcome);
        RunWith(c.Script, msg);
        // DataNull shows the body went to the file rather than into memory. ExpectedSize equals
        // the body length even when the body was read to the close.
        EXPECT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"})) << c.Name;
        EXPECT_TRUE(outcome.DataNull) << c.Name;
        EXPECT_EQ(outcome.ExpectedSize, static_cast<int>(Fresh.size())) << c.Name;
        EXPECT_EQ(ReadAll(local), Fresh) << c.Name;
        // The part file no longer exists once it has replaced data.bin.
        EXPECT_FALSE(Exists(part)) << c.Name;
    }
}

TEST_F(NHTTPFileTest, EveryFailureLeavesTheOldFileAlone)
{
    // Sends 4 of the 100 declared bytes and then holds the connection open, so only the 0.5 s
    // timeout ends the request.
    NHTTPTestServer::Script stall{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome"};
    stall.StallAfter = true;
    const Download cases[] = {
        {"404", {WithLength("404 Not Found", "<html>missing</html>")}},
        {"500", {WithLength("500 Internal Server Error", "<html>broken</html>")}},
        {"short body", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this"}},
        {"chunks cut off", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n"}},
        {"malformed chunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcdef\r\n0\r\n\r\n"}},
        {"immediate close", {"", false}},
        {"oversized head", {"HTTP/1.1 200 OK\r\nX: " + std::string(20000, 'x') + "\r\n\r\nbody"}},
        {"stalled", stall},
    };
    for (const Download& c : cases)
    {
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeDownload(msg, outcome);
        msg.Timeout = 0.5f;
        RunWith(c.Script, msg);
        // Only the last event is checked, because some failures report other events before nodata.
        EXPECT_EQ(outcome.Events.back(), "nodata") << c.Name;
        EXPECT_EQ(ReadAll(local), Old) << c.Name;
    }

    // Last comes a port with no listener: the connection itself fails, and the old file still
    // stays.
    NHTTPMgr::Port = NHTTPTestServer::ClosedPort();
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeDownload(msg, outcome);
    RunRequest(msg);
    EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"});
    EXPECT_EQ(ReadAll(local), Old);
}

TEST_F(NHTTPFileTest, ResumeAppendsAPartialAnswerAtTheRangeAsked)
{
    // The part file holds 6 bytes, matching both RangeStart and the Content-Range start. The 5
    // bytes of "world" are appended, giving the 11-byte total the range names.
    ASSERT_TRUE(WriteAll(part, "hello "));
    server.Serve({WithLength("206 Partial Content", "world", "Content-Range: bytes 6-10/11\r\n")});
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeDownload(msg, outcome);
    msg.Resume = true;
    msg.RangeStart = 6;
    RunRequest(msg);
    EXPECT_NE(server.Request().find("\r\nRange: bytes=6-\r\n"), std::string::npos);
    EXPECT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"}));
    // ExpectedSize is the total from Content-Range, 11, not the 5 bytes sent.
    EXPECT_EQ(outcome.ExpectedSize, 11);
    EXPECT_EQ(ReadAll(local), "hello world");
}

TEST_F(NHTTPFileTest, AWholeAnswerToARangeRequestRestartsThePartFile)
{
    // A 200 answers with the whole file, so the 6 stale part bytes are dropped. data.bin ends as
    // "hello world", not "stale!hello world".
    ASSERT_TRUE(WriteAll(part, "stale!"));
    server.Serve({WithLength("200 OK", "hello world")});
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeDownload(msg, outcome);
    msg.Resume = true;
    msg.RangeStart = 6;
    RunRequest(msg);
    EXPECT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"}));
    EXPECT_EQ(ReadAll(local), "hello world");
}

TEST_F(NHTTPFileTest, APartialAnswerThatDoesNotFitThePartFileFails)
{
    struct Case
    {
        const char* Name;
        std::string PartFile;
        std::string Range;
    };
    // The mismatches are: a range starting at 0 rather than 6, a 206 with no Content-Range, and a
    // 3-byte part file against a range starting at 6. Each must fail with data.bin and the part
    // file both left untouched.
    const Case cases[] = {
        {"range starting elsewhere", "hello ", "Content-Range: bytes 0-4/11\r\n"},
        {"no range given", "hello ", ""},
        {"part file of another size", "hel", "Content-Range: bytes 6-10/11\r\n"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteAll(part, c.PartFile));
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeDownload(msg, outcome);
        msg.Resume = true;
        msg.RangeStart = 6;
        RunWith({WithLength("206 Partial Content", "world", c.Range)}, msg);
        EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"}) << c.Name;
        EXPECT_EQ(ReadAll(local), Old) << c.Name;
        EXPECT_EQ(ReadAll(part), c.PartFile) << c.Name;
    }
}

TEST_F(NHTTPFileTest, AFileLargerThanTheCapFailsWhateverTheFramingAndLeavesTheOldFile)
{
    const size_t resumeAt = 6;
    char chunkSize[8];
    snprintf(chunkSize, sizeof(chunkSize), "%zx", Fresh.size() - 4);
    const struct
    {
        const char* Name;
        NHTTPTestServer::Script Script;
        bool Resume;
    } cases[] = {
        {"declared length", {WithLength("200 OK", Fresh)}, false},
        {"chunks",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n" + Fresh.substr(0, 4) + "\r\n" + chunkSize +
          "\r\n" + Fresh.substr(4) + "\r\n0\r\n\r\n"},
         false},
        {"to the close", {"HTTP/1.1 200 OK\r\n\r\n" + Fresh}, false},
        {"the rest onto the part file",
         {WithLength("206 Partial Content", Fresh.substr(resumeAt),
                     "Content-Range: bytes " + std::to_string(resumeAt) + "-" + std::to_string(Fresh.size() - 1) +
                         "/" + std::to_string(Fresh.size()) + "\r\n")},
         true},
    };
    for (const auto& c : cases)
    {
        // A cap of exactly the file's size lets it through; one byte less does not.
        for (const bool fits : {true, false})
        {
            SCOPED_TRACE(std::string(c.Name) + (fits ? ", at the cap" : ", over the cap"));
            // MaxFileBody is a global cap; with the 22 bytes of Fresh it is set to 22 and then 21.
            // The resume case fails at 21 although only 16 bytes are fetched, so the cap counts
            // the 6 part bytes too.
            NHTTPMgr::MaxFileBody = static_cast<int64_t>(Fresh.size()) - (fits ? 0 : 1);
            ASSERT_TRUE(WriteAll(local, Old));
            // Clears any part file left by the previous run, so only the resume case starts with
            // one.
            remove(part.c_str());
            if (c.Resume)
                ASSERT_TRUE(WriteAll(part, Fresh.substr(0, resumeAt)));
            NHTTPMsg msg;
            NHTTPOutcome outcome;
            MakeDownload(msg, outcome);
            msg.Resume = c.Resume;
            msg.RangeStart = c.Resume ? static_cast<int64_t>(resumeAt) : 0;
            RunWith(c.Script, msg);
            if (fits)
            {
                EXPECT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"}));
                EXPECT_EQ(ReadAll(local), Fresh);
                continue;
            }
            EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"});
            EXPECT_EQ(ReadAll(local), Old);
            // Over the cap, the part file is deleted as well as the download refused.
            EXPECT_FALSE(Exists(part)) << "no resume can complete it";
        }
    }
}

TEST_F(NHTTPFileTest, ChecksumDecidesTheReplacement)
{
    // Flipping the last hex digit yields a well-formed checksum that cannot match.
    std::string wrong = ChecksumText(Fresh);
    wrong[7] = wrong[7] == '0' ? '1' : '0';
    std::string upper = ChecksumText(Fresh);
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    struct Case
    {
        const char* Name;
        std::string OldFile;
        std::string Expected;
        std::vector<int> Codes;
        bool Replaced;
    };
    // The first code is the same in every row. Both failing rows, a wrong checksum and "12345"
    // (five digits rather than eight), give the same two codes and end in nodata. An old file
    // already equal to Fresh changes the middle code but still ends in replacement.
    const Case cases[] = {
        {"match", Old, ChecksumText(Fresh), {3, 6, 2}, true},
        {"match in upper case", Old, upper, {3, 6, 2}, true},
        {"match, same as the old file", Fresh, ChecksumText(Fresh), {3, 5, 2}, true},
        {"mismatch", Old, wrong, {3, 4}, false},
        {"not a checksum", Old, "12345", {3, 4}, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteAll(local, c.OldFile));
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeDownload(msg, outcome);
        NHTTPMsg::SetText(msg.ExpectedChecksum, c.Expected.c_str());
        RunWith({WithLength("200 OK", Fresh)}, msg);
        EXPECT_EQ(Codes(outcome), c.Codes) << c.Name;
        EXPECT_EQ(outcome.Events.back(), c.Replaced ? "progress 2" : "nodata") << c.Name;
        EXPECT_EQ(ReadAll(local), c.Replaced ? Fresh : c.OldFile) << c.Name;
        // A file that failed its check stays for a look, never in the file's place.
        EXPECT_EQ(Exists(part), !c.Replaced) << c.Name;
    }
}

TEST_F(NHTTPFileTest, UnwritableFolderFailsCleanly)
{
    server.Serve({WithLength("200 OK", Fresh)});
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeDownload(msg, outcome);
    // The folder "missing" is never made, so the download fails and nothing appears at that path.
    const std::string missing = folder.Path("missing/data.bin");
    NHTTPMsg::SetText(msg.LocalFile, missing.c_str());
    RunRequest(msg);
    EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"});
    EXPECT_FALSE(Exists(missing));
}

// A download over a linked file goes where a save through the link goes: the
// file the link ends at is replaced, the link stays, no part file is left; a
// link to something no save may replace is refused with one line naming
// where it leads, and the finished file stays.
TEST_F(NHTTPFileTest, ADownloadOverALinkReplacesTheFileItLeadsTo)
{
    const std::string elsewhere = folder.Path("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    const std::string real = elsewhere + "/real.bin";
    const std::string aFolder = elsewhere + "/folder";
    ASSERT_EQ(mkdir(aFolder.c_str(), 0755), 0);
    const struct
    {
        const char* name;
        std::string leadsTo;
        bool fileThere;
        bool replaced;
        std::string said; // on standard error; empty: nothing
    } cases[] = {
        {"a link to a file", real, true, true, ""},
        {"a link to a file not made yet", real, false, true, ""},
        {"a link to a folder", aFolder, false, false,
         "The download is finished but not put in place (cannot save \"" + local + "\": \"" + aFolder +
             "\", where its link leads: Is a directory): it stays in \"" + aFolder + ".part\".\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // symlink fails when the path exists, so the link from the previous run is removed first;
        // real is also reset so that "not made yet" holds.
        remove(local.c_str());
        remove(real.c_str());
        if (c.fileThere)
            ASSERT_TRUE(WriteAll(real, Old));
        ASSERT_EQ(symlink(c.leadsTo.c_str(), local.c_str()), 0);
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeDownload(msg, outcome);
        testing::internal::CaptureStderr();
        RunWith({WithLength("200 OK", Fresh)}, msg);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(outcome.Events.back(), c.replaced ? "progress 2" : "nodata");
        struct stat info;
        // lstat looks at the link itself, which must still be a link after the download.
        ASSERT_EQ(lstat(local.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_FALSE(Exists(part));
        if (c.replaced)
        {
            EXPECT_EQ(ReadAll(real), Fresh);
            // No part file is left beside the link's target either.
            EXPECT_FALSE(Exists(real + ".part"));
        }
        else
        {
            EXPECT_EQ(ReadAll(aFolder + ".part"), Fresh);
        }
    }
}

// The callback captures nothing, so it records its two arguments in these globals, which are
// cleared at the end of the test.
NString gCallbackTarget;
NString gCallbackPart;

TEST_F(NHTTPFileTest, FileCallbackTakesOverTheReplacement)
{
    server.Serve({WithLength("200 OK", Fresh)});
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeDownload(msg, outcome);
    msg.FileCallback = [](NString& target, NString& partFile) {
        gCallbackTarget = target;
        gCallbackPart = partFile;
    };
    RunRequest(msg);
    EXPECT_STREQ(gCallbackTarget.c_str(), local.c_str());
    EXPECT_STREQ(gCallbackPart.c_str(), part.c_str());
    // With a callback set, the manager only hands over the two paths. data.bin keeps Old, and the
    // finished body stays in the part file.
    EXPECT_EQ(ReadAll(local), Old);
    EXPECT_EQ(ReadAll(part), Fresh);
    gCallbackTarget = "";
    gCallbackPart = "";
}
} // namespace

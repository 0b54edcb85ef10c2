/*
 * Tests how the HTTP manager builds requests and handles responses, against a scripted local
 * server. Built calls AllocSendStringFromMessage directly to compare exact request bytes. The
 * other tests run whole requests through the fixture and compare the events recorded in an
 * NHTTPOutcome. Requests with bad fields are refused before any connection is made. Responses are
 * delivered only when the status, framing and body are all whole. Memory caps, timeouts and
 * progress steps are checked with worked sizes.
 */
#include "NHTTPTestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The exact bytes MakeGet's message produces: the header lines in this order, a Range from 0 even
// for a full fetch, and Referer last.
const std::string Get = "GET /file HTTP/1.1\r\n"
                        "Host: 127.0.0.1\r\n"
                        "Accept-Encoding: identity;q=1.0, *;q=0.0\r\n"
                        "TE: identity, chunked\r\n"
                        "Connection: Close\r\n"
                        "Range: bytes=0-\r\n"
                        "Referer: http://example.invalid/\r\n"
                        "\r\n";

// Copies exactly length bytes and frees the array with delete[]. On refusal it returns a marker
// text that no built request can equal.
std::string Built(const NHTTPMsg& msg)
{
    char* out = nullptr;
    int length = -1;
    if (!NHTTPMgr::AllocSendStringFromMessage(&msg, out, length))
        return "(refused)";
    std::string request(out, static_cast<size_t>(length));
    delete[] out;
    return request;
}

using NHTTPRequestTest = NHTTPTest;

TEST_F(NHTTPRequestTest, SendsTheHeadLinesInOrderFromAnHTTPThread)
{
    server.Serve({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeGet(msg, outcome);
    RunRequest(msg);
    EXPECT_EQ(server.Request(), Get);
    EXPECT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"}));
    // rfind at position 0 checks that the reporting thread's name starts with "HTTP Thread".
    EXPECT_EQ(outcome.ThreadName.rfind("HTTP Thread", 0), 0u) << outcome.ThreadName;
}

TEST_F(NHTTPRequestTest, BuildsPostAndOptionalLines)
{
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeGet(msg, outcome);
    EXPECT_EQ(Built(msg), Get);

    // A user name without a password sends no credentials at all.
    NHTTPMsg::SetText(msg.UserName, "player");
    EXPECT_EQ(Built(msg), Get);

    // A null Referer drops that line, and RangeStart 1234 shows up as "bytes=1234-".
    NHTTPMsg::SetText(msg.Referer, nullptr);
    msg.RangeStart = 1234;
    EXPECT_EQ(Built(msg), "GET /file HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: identity;q=1.0, *;q=0.0\r\n"
                          "TE: identity, chunked\r\nConnection: Close\r\nRange: bytes=1234-\r\n\r\n");

    msg.RangeStart = 0;
    msg.Method = NHTTPMsg::MethodPost;
    // POST adds Content-Type, which is text/plain unless set, then Content-Length and the body. A
    // CRLF follows the body, outside the 7 bytes the length counts.
    msg.SetBody("a=x%20y", 7);
    const std::string post = "POST /file HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: identity;q=1.0, *;q=0.0\r\n"
                             "TE: identity, chunked\r\nConnection: Close\r\nRange: bytes=0-\r\n";
    EXPECT_EQ(Built(msg), post + "Content-Type: text/plain\r\nContent-Length: 7\r\n\r\na=x%20y\r\n");
    NHTTPMsg::SetText(msg.ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(Built(msg),
              post + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\na=x%20y\r\n");
}

TEST_F(NHTTPRequestTest, PostSendsTheBodyAfterTheHead)
{
    server.Serve({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeGet(msg, outcome);
    msg.Method = NHTTPMsg::MethodPost;
    msg.SetBody("b=2", 3);
    RunRequest(msg);
    const std::string request = server.Request();
    EXPECT_NE(request.find("\r\nContent-Length: 3\r\n\r\nb=2\r\n"), std::string::npos) << request;
    // An empty body still counts as a body, and arrives as an empty text.
    EXPECT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"}));
    EXPECT_EQ(outcome.ExpectedSize, 0);
    EXPECT_FALSE(outcome.DataNull);
}

TEST_F(NHTTPRequestTest, RefusesUnsafeFieldsWithoutSendingAnything)
{
    enum Field
    {
        Host,
        Path,
        Referer,
        ContentType,
        UserName,
        Password,
    };
    struct Case
    {
        Field Where;
        const char* Text;
    };
    // Each of the six fields gets CR, LF, a control byte, DEL, and CRLF followed by a header line.
    // Then come the host and path shapes that are refused: an empty host, a port, a user part, a
    // space or a slash in the host; a path without a leading slash, an empty path or one with a
    // space; a user name with a colon.
    std::vector<Case> cases;
    for (Field where : {Host, Path, Referer, ContentType, UserName, Password})
    {
        for (const char* bad : {"a\rb", "a\nb", "a\x01z", "a\x7fz", "x\r\nX-Injected: 1"})
            cases.push_back({where, bad});
    }
    cases.push_back({Host, ""});
    cases.push_back({Host, "example.invalid:81"});
    cases.push_back({Host, "user@example.invalid"});
    cases.push_back({Host, "a b"});
    cases.push_back({Host, "a/b"});
    cases.push_back({Path, "file"});
    cases.push_back({Path, ""});
    cases.push_back({Path, "/a b"});
    cases.push_back({UserName, "a:b"});

    for (const Case& c : cases)
    {
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeGet(msg, outcome);
        msg.Method = NHTTPMsg::MethodPost;
        msg.SetBody("x", 1);
        // Indexed by Field, so this table must list the fields in the enum's order.
        char** const fields[] = {&msg.Host, &msg.Path, &msg.Referer, &msg.ContentType, &msg.UserName, &msg.Password};
        NHTTPMsg::SetText(*fields[c.Where], c.Text);
        RunRequest(msg);
        EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"}) << c.Where << " " << c.Text;
        // No pending connection at the server shows the refusal happened before connecting.
        EXPECT_FALSE(server.HasPendingConnection()) << c.Where << " " << c.Text;
    }
}

TEST_F(NHTTPRequestTest, RefusesCredentialsOverPlainTCPAndOtherUnsendableRequests)
{
    struct Case
    {
        const char* Name;
        void (*Change)(NHTTPMsg&);
    };
    const Case cases[] = {
        {"user name and password",
         [](NHTTPMsg& m) {
             NHTTPMsg::SetText(m.UserName, "player");
             NHTTPMsg::SetText(m.Password, "secret");
         }},
        {"no host", [](NHTTPMsg& m) { NHTTPMsg::SetText(m.Host, nullptr); }},
        {"no path", [](NHTTPMsg& m) { NHTTPMsg::SetText(m.Path, nullptr); }},
        {"unknown method", [](NHTTPMsg& m) { m.Method = 3; }},
        {"negative range", [](NHTTPMsg& m) { m.RangeStart = -1; }},
        {"post without its body",
         [](NHTTPMsg& m) {
             m.Method = NHTTPMsg::MethodPost;
             m.BodyLength = 4;
         }},
    };
    for (const Case& c : cases)
    {
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeGet(msg, outcome);
        c.Change(msg);
        RunRequest(msg);
        EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"}) << c.Name;
        EXPECT_FALSE(server.HasPendingConnection()) << c.Name;
    }
}

struct ResponseCase
{
    const char* Name;
    NHTTPTestServer::Script Script;
    bool Succeeds;
    std::string Body; // for successes
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const ResponseCase& c, std::ostream* os)
{
    *os << c.Name;
}

// count header lines, each under a name of its own.
std::string DistinctHeaders(int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += "X-Header-" + std::to_string(i) + ": value\r\n";
    return all;
}

const std::string Ok = "HTTP/1.1 200 OK\r\n";

// 302 ends in nodata like 404 and 500. A chunked header outranks Content-Length, and with neither
// header the body runs to the close. The last two rows put the header cap at 64 lines: 63 distinct
// headers plus Content-Length pass, while 64 plus Content-Length fail.
const ResponseCase ResponseCases[] = {
    {"text body", {Ok + "Content-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello"}, true, "hello"},
    {"binary body with a zero byte",
     {Ok + "Content-Type: image/png\r\nContent-Length: 5\r\n\r\n" + std::string("ab\0cd", 5)},
     true,
     std::string("ab\0cd", 5)},
    {"two chunks", {Ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"}, true,
     "hello world"},
    {"chunked wins over a length",
     {Ok + "Content-Length: 3\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
     true,
     "hello"},
    {"neither header: read to the close", {Ok + "Content-Type: text/plain\r\n\r\nup to the end"}, true,
     "up to the end"},
    {"header names in any case", {"HTTP/1.0 200 OK\r\ncontent-LENGTH: 2\r\n\r\nhi"}, true, "hi"},
    {"404", {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"}, false, ""},
    {"500", {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"}, false, ""},
    {"redirect", {"HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"}, false, ""},
    {"short body", {Ok + "Content-Length: 10\r\n\r\nhello"}, false, ""},
    {"chunked body cut off", {Ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"}, false, ""},
    {"malformed chunk size", {Ok + "Transfer-Encoding: chunked\r\n\r\nxyz\r\nhello\r\n0\r\n\r\n"}, false, ""},
    {"unknown transfer coding", {Ok + "Transfer-Encoding: gzip\r\n\r\nabc"}, false, ""},
    {"malformed length", {Ok + "Content-Length: 5x\r\n\r\nhello"}, false, ""},
    {"negative length", {Ok + "Content-Length: -1\r\n\r\nhello"}, false, ""},
    {"not a status line", {"HTTP/2 200\r\nContent-Length: 2\r\n\r\nhi"}, false, ""},
    {"no head at all", {"just some bytes"}, false, ""},
    {"immediate close", {"", false}, false, ""},
    {"oversized head", {Ok + "X-Filler: " + std::string(20000, 'x') + "\r\nContent-Length: 2\r\n\r\nhi"}, false,
     ""},
    {"as many headers as allowed", {Ok + DistinctHeaders(63) + "Content-Length: 2\r\n\r\nhi"}, true, "hi"},
    {"too many headers", {Ok + DistinctHeaders(64) + "Content-Length: 2\r\n\r\nhi"}, false, ""},
};

class NHTTPResponseTest : public NHTTPTest, public ::testing::WithParamInterface<ResponseCase>
{
};

TEST_P(NHTTPResponseTest, DeliversOnlyWholeSuccessfulBodies)
{
    const ResponseCase& c = GetParam();
    server.Serve(c.Script);
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeGet(msg, outcome);
    RunRequest(msg);
    if (!c.Succeeds)
    {
        EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"});
        return;
    }
    ASSERT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"}));
    ASSERT_FALSE(outcome.DataNull);
    ASSERT_EQ(outcome.ExpectedSize, static_cast<int>(c.Body.size()));
    // The body, and a terminating zero after it whatever its type.
    EXPECT_EQ(outcome.Data, c.Body + std::string(1, '\0'));
    const int size = static_cast<int>(c.Body.size());
    // The final report gives the body size as both count and total.
    EXPECT_EQ(outcome.Progress.back(), (NHTTPOutcome::ProgressReport{size, size, NHTTPMsg::ProgressDone}));
}

INSTANTIATE_TEST_SUITE_P(Responses, NHTTPResponseTest, ::testing::ValuesIn(ResponseCases),
                         [](const ::testing::TestParamInfo<ResponseCase>& info) {
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(NHTTPRequestTest, BodiesBeyondTheMemoryCapAreRefused)
{
    // The cap is inclusive: a 100-byte body completes and a 101-byte one ends in nodata.
    NHTTPMgr::MaxMemoryBody = 100;
    for (const int size : {100, 101})
    {
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeGet(msg, outcome);
        RunWith({Ok + "Content-Length: " + std::to_string(size) + "\r\n\r\n" + std::string(size, 'b')}, msg);
        EXPECT_EQ(outcome.Events.front(), size <= 100 ? "completion" : "nodata") << size;
    }
}

TEST_F(NHTTPRequestTest, RefusedConnectionReportsNoData)
{
    NHTTPMgr::Port = NHTTPTestServer::ClosedPort();
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeGet(msg, outcome);
    RunRequest(msg);
    EXPECT_EQ(outcome.Events, std::vector<std::string>{"nodata"});
}

TEST_F(NHTTPRequestTest, StalledServerTimesOutWithinItsLimit)
{
    const std::string partial = Ok + "Content-Length: 100\r\n\r\nfirst bytes";
    // The server sends either nothing or the head plus 11 of 100 declared bytes, then stalls; both
    // cases must time out.
    for (const std::string& sent : {std::string(), partial})
    {
        // Each run gets its own server and port, so a stalled connection does not carry into the
        // next.
        NHTTPTestServer local;
        NHTTPMgr::Port = local.Port();
        NHTTPTestServer::Script script{sent};
        script.StallAfter = true;
        local.Serve(script);
        NHTTPMsg msg;
        NHTTPOutcome outcome;
        MakeGet(msg, outcome);
        msg.Timeout = 0.5f;
        const auto start = std::chrono::steady_clock::now();
        RunRequest(msg);
        EXPECT_EQ(outcome.Events, (std::vector<std::string>{"timeout", "nodata"})) << sent.size();
        // With a 0.5 s limit the timeout must be reported within 1.5 s of the start.
        EXPECT_LT(outcome.TimeoutAt - start, std::chrono::milliseconds(1500)) << sent.size();
    }
}

TEST_F(NHTTPRequestTest, ProgressReportsFollowTheBlocks)
{
    // 3500 bytes in all, head included, read in blocks of 1024.
    std::string head = Ok + "Content-Type: application/octet-stream\r\nContent-Length: 0000\r\n\r\n";
    // The head is 81 bytes, so the body is 3419. That is four digits, the same width as "0000", so
    // replacing the placeholder keeps the head at 81 bytes.
    const int bodySize = 3500 - static_cast<int>(head.size());
    head.replace(head.find("0000"), 4, std::to_string(bodySize));
    ASSERT_EQ(head.size() + bodySize, 3500u);
    server.Serve({head + std::string(static_cast<size_t>(bodySize), 'p')});
    NHTTPMsg msg;
    NHTTPOutcome outcome;
    MakeGet(msg, outcome);
    msg.ProgressStep = 1000;
    RunRequest(msg);
    const int headSize = static_cast<int>(head.size());
    // The first report counts the whole first block while no length is known yet. Later reports
    // count body bytes only: 1967 and 2991 of 3419, then a final report at 3419.
    const std::vector<NHTTPOutcome::ProgressReport> expected = {
        {1024, -1, NHTTPMsg::ProgressBeforeLength},
        {2048 - headSize, bodySize, NHTTPMsg::ProgressWithLength},
        {3072 - headSize, bodySize, NHTTPMsg::ProgressWithLength},
        {bodySize, bodySize, NHTTPMsg::ProgressDone},
    };
    EXPECT_EQ(outcome.Progress, expected);
}

TEST_F(NHTTPRequestTest, RequestMutexOutlivesEitherHolder)
{
    server.Serve({Ok + "Content-Length: 2\r\n\r\nhi"});
    NHTTPOutcome outcome;
    {
        // The caller may drop its message while the request runs.
        NHTTPMsg msg;
        MakeGet(msg, outcome);
        // msg goes out of scope while the thread may still run. WaitForNoThreads then lets the
        // outcome be read.
        ASSERT_NE(NHTTPMgr::LaunchHTTPThread(msg), nullptr);
    }
    WaitForNoThreads();
    EXPECT_EQ(outcome.Events, (std::vector<std::string>{"completion", "progress 2"}));

    // And keep a mutex that stays usable after the request ended.
    NHTTPMsg msg;
    NHTTPOutcome second;
    MakeGet(msg, second);
    RunWith({Ok + "Content-Length: 2\r\n\r\nhi"}, msg);
    // After the request, the message's mutex can still be locked and unlocked, both returning 0.
    EXPECT_EQ(SDL_LockMutex(msg.RequestMutex), 0);
    EXPECT_EQ(SDL_UnlockMutex(msg.RequestMutex), 0);
}
} // namespace

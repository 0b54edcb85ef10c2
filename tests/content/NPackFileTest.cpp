/*
 * Tests a pack container through its public calls: the exact byte layout of written packs, reading
 * current, legacy and malformed packs, editing with compaction, saving copies, dumping entries,
 * and writes that fail partway. Packs are either built by the writer or assembled as raw bytes
 * with the support helpers CurrentHeader, StoredEntry and PackBytes, then placed in a per-case
 * temporary folder. Results are read back with a fresh reader or as raw file bytes, so the checks
 * see the file on disk rather than an editor's memory. Some cases set two global fault hooks, the
 * pack write function and the atomic file's byte limit, and TearDown resets them.
 */
#include "content/NPackFile.h"
#include "core/NFileIO.h"

#include "ContentTestSupport.h"
#include "core/NAtomicFile.h"
#include "support/CutSaves.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace content_test;

namespace
{
class PackTest : public TempFolderTest
{
protected:
    // Both hooks are restored even when a case stops midway, since a leftover write hook or byte
    // limit would make later cases' writes fail.
    void TearDown() override
    {
        NPackFile::SetWriteFunction(nullptr);
        NAtomicFile::FailWritesAfterBytes = -1;
        TempFolderTest::TearDown();
    }

    // The entry's bytes read by name, checking the NUL a read adds.
    static std::string Entry(NPackFile& pack, const char* name)
    {
        void* data = nullptr;
        int size = 0;
        // A miss must leave data null and size -1. A hit hands over a new[] buffer with one NUL
        // past the size, which this helper frees.
        if (!pack.GetEntry(name, data, size))
        {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, -1);
            return "<absent>";
        }
        EXPECT_EQ(static_cast<char*>(data)[size], '\0');
        std::string out(static_cast<char*>(data), size);
        delete[] static_cast<char*>(data);
        return out;
    }

    // Every entry of the pack at path, read by a fresh reader.
    static std::vector<PackItem> Contents(const std::string& path)
    {
        std::vector<PackItem> items;
        // A fresh reader sees only what is on disk, not any unfinished state of an editor.
        NPackFile pack;
        EXPECT_TRUE(pack.OpenForRead(path.c_str()));
        for (const NPackFileContent& entry : pack.GetDirectory())
            items.push_back({entry.name, Entry(pack, entry.name)});
        pack.Close();
        return items;
    }

    // Builds the two-entry pack most cases start from: "first.txt" with 10 bytes, then
    // "second.bin" with 20.
    std::string WriteTwoEntryPack(const std::string& name)
    {
        NPackFile pack;
        const std::string path = Path(name);
        EXPECT_TRUE(pack.OpenForWrite(path.c_str()));
        EXPECT_TRUE(pack.AddEntryFromData("first.txt", "0123456789", 10));
        EXPECT_TRUE(pack.AddEntryFromData("second.bin", "abcdefghijklmnopqrst", 20));
        EXPECT_TRUE(pack.Close());
        return path;
    }
};

} // namespace

TEST_F(PackTest, WrittenPackHasTheExactLayout)
{
    const std::string path = WriteTwoEntryPack("two.npk");
    const std::string bytes = ReadFile(path);
    // 558 = 16 header bytes + 10 + 20 data bytes + two 256-byte directory entries.
    // CurrentHeader(46, 512) places the directory right after the data, at 16 + 30.
    ASSERT_EQ(bytes.size(), 558u);
    const std::string expected = CurrentHeader(46, 512) + "0123456789" + "abcdefghijklmnopqrst" +
                                 StoredEntry("first.txt", 16, 10) + StoredEntry("second.bin", 26, 20);
    EXPECT_EQ(bytes, expected);
    // Nothing left beside the pack.
    EXPECT_EQ(ListRoot(), std::vector<std::string>{"two.npk"});
}

TEST_F(PackTest, DeletingAndClosingSqueezesTheGap)
{
    const std::string path = WriteTwoEntryPack("two.npk");
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForEdit(path.c_str()));
    // Lookup ignores case, so "FIRST.TXT" removes "first.txt" and the second delete finds nothing.
    ASSERT_TRUE(pack.DeleteEntry("FIRST.TXT"));
    EXPECT_FALSE(pack.DeleteEntry("first.txt"));
    ASSERT_TRUE(pack.Close());

    const std::string bytes = ReadFile(path);
    // Closing rewrites the pack without the deleted entry: 292 = 16 + 20 + 256, with "second.bin"
    // moved from offset 26 to 16.
    ASSERT_EQ(bytes.size(), 292u);
    EXPECT_EQ(bytes, CurrentHeader(36, 256) + "abcdefghijklmnopqrst" + StoredEntry("second.bin", 16, 20));
    EXPECT_EQ(ListRoot(), std::vector<std::string>{"two.npk"});
}

TEST_F(PackTest, DeletingWithinTheWritingSessionGivesTheSameBytes)
{
    NPackFile pack;
    const std::string path = Path("one.npk");
    ASSERT_TRUE(pack.OpenForWrite(path.c_str()));
    ASSERT_TRUE(pack.AddEntryFromData("first.txt", "0123456789", 10));
    ASSERT_TRUE(pack.AddEntryFromData("second.bin", "abcdefghijklmnopqrst", 20));
    ASSERT_TRUE(pack.DeleteEntry("first.txt"));
    ASSERT_TRUE(pack.Close());
    EXPECT_EQ(ReadFile(path), CurrentHeader(36, 256) + "abcdefghijklmnopqrst" + StoredEntry("second.bin", 16, 20));
}

TEST_F(PackTest, EditingAppendsAfterTheKeptEntries)
{
    const std::string path = WriteTwoEntryPack("two.npk");
    const std::string extra = WriteFile("extra.dat", "XYZ");
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForEdit(path.c_str()));
    ASSERT_TRUE(pack.AddEntryFromFile(extra.c_str(), "dir/extra.dat"));
    EXPECT_EQ(Entry(pack, "dir/extra.dat"), "XYZ"); // readable before the pack is finished
    ASSERT_TRUE(pack.Close());
    // The new entry goes after the kept data, at 16 + 30 = 46, and the directory follows at 49
    // with 3 * 256 bytes.
    EXPECT_EQ(ReadFile(path), CurrentHeader(49, 768) + "0123456789" + "abcdefghijklmnopqrst" + "XYZ" +
                                  StoredEntry("first.txt", 16, 10) + StoredEntry("second.bin", 26, 20) +
                                  StoredEntry("dir/extra.dat", 46, 3));
}

TEST_F(PackTest, CurrentAndLegacyFormsReadTheSame)
{
    const std::vector<PackItem> items = {{"a.txt", "alpha"}, {"Sub/B.dat", std::string("b\0b", 3)}, {"empty", ""}};
    std::string unknownMagic = PackBytes(items, true);
    unknownMagic.replace(0, 4, "JUNK"); // read with the legacy layout
    const struct { const char* name; std::string bytes; int version; } forms[] = {
        {"current.npk", PackBytes(items), 2},
        {"legacy.npk", PackBytes(items, true), 0},
        {"unknown.npk", unknownMagic, 0},
    };
    for (const auto& form : forms)
    {
        SCOPED_TRACE(form.name);
        const std::string path = WriteFile(form.name, form.bytes);
        NPackFile pack;
        ASSERT_TRUE(pack.OpenForRead(path.c_str()));
        // The magic picks the layout. The current form gives version 2 and the legacy form 0, and
        // an unrecognised magic is read as legacy with version 0. Lookups ignore case in every
        // form.
        EXPECT_EQ(pack.GetHeader().version, form.version);
        EXPECT_EQ(pack.GetDirectory().count, 3u);
        EXPECT_EQ(Entry(pack, "A.TXT"), "alpha");
        EXPECT_EQ(Entry(pack, "sub/b.dat"), std::string("b\0b", 3));
        EXPECT_EQ(Entry(pack, "empty"), "");
        EXPECT_EQ(pack.GetFileSizeP("SUB/b.DAT"), 3);
        // "a.txt2" shares a prefix with "a.txt" but does not match; names are compared whole.
        EXPECT_EQ(Entry(pack, "a.txt2"), "<absent>");
        EXPECT_EQ(pack.GetFileSizeP("missing"), -1);
        EXPECT_TRUE(pack.Close());
    }
}

TEST_F(PackTest, FirstEntryOfADuplicatedNameWins)
{
    const std::string path = WriteFile("dup.npk", PackBytes({{"same.txt", "first"}, {"SAME.TXT", "second"}}));
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(path.c_str()));
    // Both names match "Same.Txt" when case is ignored, and Find gives the lower index, 0.
    EXPECT_EQ(pack.Find("Same.Txt"), 0);
    EXPECT_EQ(Entry(pack, "SAME.txt"), "first");
}

TEST_F(PackTest, EmptyAndShortPacksReadAsEmpty)
{
    const struct { const char* name; std::string bytes; } cases[] = {
        {"empty-valid.npk", CurrentHeader(16, 0)},
        {"zero-length.npk", ""},
        {"short.npk", ".npk\x02"},
        {"unknown-magic.npk", std::string("JUNKJUNK", 8)},
    };
    for (const auto& c : cases)
    {
        NPackFile pack;
        // None of these is an error: a zero-length, truncated or unknown-magic file opens and
        // simply has no entries.
        ASSERT_TRUE(pack.OpenForRead(WriteFile(c.name, c.bytes).c_str())) << c.name;
        EXPECT_EQ(pack.GetDirectory().count, 0u) << c.name;
        EXPECT_FALSE(pack.FileExistsP("anything")) << c.name;
    }
}

TEST_F(PackTest, DirectorySizeNotAMultipleOf256ReadsWholeEntriesOnly)
{
    // Only whole 256-byte entries are taken from the directory, so the 128 bytes appended after it
    // are never parsed as a third entry.
    std::string bytes = PackBytes({{"a", "1"}, {"b", "2"}});
    // Claim 2.5 entries; the half entry's bytes are present but not read.
    bytes.replace(12, 4, std::string("\x80\x02\x00\x00", 4));
    bytes += std::string(128, 'z');
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(WriteFile("odd.npk", bytes).c_str()));
    EXPECT_EQ(pack.GetDirectory().count, 2u);
    EXPECT_EQ(Entry(pack, "b"), "2");
}

TEST_F(PackTest, HostilePackIsReadSafelyAndReported)
{
    // Header, 8 data bytes at 16, then a directory of hostile entries with a
    // sound one among them. The file is 16 + 8 + 7 * 256 bytes long.
    const uint32_t fileLength = 16 + 8 + 7 * 256;
    // The file is 16 + 8 + 7 * 256 = 1816 bytes. Bytes 16 to 19 hold "AAAA" and 20 to 23 hold
    // "BBBB", so the sound entry at 20 reads "BBBB" and the unterminated one at 16 reads "AAAA".
    std::string directory;
    directory += StoredEntry("beyond", fileLength, 1);                // starts past the end
    directory += StoredEntry("straddles", fileLength - 4, 8);         // runs past the end
    directory += StoredEntry("wraps", 0xFFFFFFF0u, 0x20);             // offset + size wraps in 32 bits
    directory += StoredEntry("huge", 16, 0xFFFFFFFFu);                // absurd size
    directory += StoredEntry(std::string(248, 'n'), 16, 4);           // name without NUL
    directory += StoredEntry("good", 20, 4);
    directory += StoredEntry("also-huge", 0, 0x80000000u);
    // The claimed directory size 0xFFFFFF00 far exceeds the 1792 directory bytes present, which
    // the first log message reports. The entries that are present are still examined one by one.
    std::string bytes = CurrentHeader(24, 0xFFFFFF00u) + "AAAABBBB" + directory;
    ASSERT_EQ(bytes.size(), fileLength);

    testing::internal::CaptureStderr();
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(WriteFile("hostile.npk", bytes).c_str()));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("directory runs past the end"), std::string::npos) << log;
    EXPECT_NE(log.find("point outside the file"), std::string::npos) << log;
    EXPECT_NE(log.find("not terminated"), std::string::npos) << log;

    for (const char* name : {"beyond", "straddles", "wraps", "huge", "also-huge"})
    {
        EXPECT_FALSE(pack.FileExistsP(name)) << name;
        EXPECT_EQ(Entry(pack, name), "<absent>") << name;
    }
    EXPECT_EQ(Entry(pack, "good"), "BBBB");
    // The unterminated name is cut to the 247 bytes that fit with a NUL.
    EXPECT_EQ(Entry(pack, std::string(247, 'n').c_str()), "AAAA");
    // Only "good" and the cut name remain. Every entry whose byte range leaves the file is
    // dropped, not kept.
    EXPECT_EQ(pack.GetDirectory().count, 2u);
}

TEST_F(PackTest, DirectoryBeyondTheFileReadsAsEmpty)
{
    testing::internal::CaptureStderr();
    NPackFile pack;
    // The directory offset 0x7FFFFFFF lies far past the 20-byte file, so no directory bytes are
    // read.
    ASSERT_TRUE(pack.OpenForRead(WriteFile("far.npk", CurrentHeader(0x7FFFFFFF, 256) + "data").c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("beyond the end"), std::string::npos);
    EXPECT_EQ(pack.GetDirectory().count, 0u);
}

TEST_F(PackTest, ReadingByIndexWalksTheDirectory)
{
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(WriteFile("walk.npk", PackBytes({{"x", "1"}, {"y", "22"}})).c_str()));
    void* data = nullptr;
    int size = 0;
    // The return value is 1 for index 0, and 0 for the last index and for out-of-range ones, so it
    // is no success flag. A miss shows as null data and size -1.
    EXPECT_EQ(pack.GetEntry(0, data, size), 1);
    // Reading size + 1 bytes also checks the NUL the read appends.
    EXPECT_EQ(std::string(static_cast<char*>(data), size + 1), std::string("1\0", 2));
    delete[] static_cast<char*>(data);
    EXPECT_EQ(pack.GetEntry(1, data, size), 0);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "22");
    delete[] static_cast<char*>(data);
    EXPECT_EQ(pack.GetEntry(2, data, size), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(pack.GetEntry(-1, data, size), 0);

    char* name = nullptr;
    EXPECT_EQ(pack.GetEntryDetails(1, name, size), 0);
    EXPECT_STREQ(name, "y");
    EXPECT_EQ(size, 2);
    delete[] name;
}

TEST_F(PackTest, ListFilesFiltersBySuffixIgnoringCase)
{
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(
        WriteFile("list.npk", PackBytes({{"a.txt", "a"}, {"b.gam", "b"}, {"c.GAM", "c"}})).c_str()));
    // Patterns of the form "*.ext" filter by suffix, ignoring case. Here "*", the empty pattern
    // and a plain file name all list every entry in directory order.
    const struct { const char* pattern; std::vector<std::string> names; } cases[] = {
        {"*.gam", {"b.gam", "c.GAM"}},
        {"*.TXT", {"a.txt"}},
        {"*", {"a.txt", "b.gam", "c.GAM"}},
        {"", {"a.txt", "b.gam", "c.GAM"}},
        {"b.gam", {"a.txt", "b.gam", "c.GAM"}},
        {"*.none", {}},
    };
    for (const auto& c : cases)
    {
        NUtilVector<NString> out;
        pack.ListFiles(out, c.pattern);
        std::vector<std::string> names;
        for (const NString& name : out)
            names.push_back(name.c_str());
        EXPECT_EQ(names, c.names) << c.pattern;
    }
}

TEST_F(PackTest, PopenStreamShowsOnlyTheEntry)
{
    NPackFile pack;
    const std::string path = WriteFile("stream.npk", PackBytes({{"a", "before"}, {"b", "payload"}, {"c", "after"}}));
    ASSERT_TRUE(pack.OpenForRead(path.c_str()));

    FILE* stream = nullptr;
    // popen returns 0 and a stream bounded to the entry. Reads stop after its 7 bytes, the size is
    // 7, and SEEK_END counts from the entry's end, so -3 lands on "oad".
    ASSERT_EQ(pack.popen(&stream, "B"), 0);
    ASSERT_NE(stream, nullptr);
    char buffer[64] = {};
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, stream), 7u);
    EXPECT_EQ(std::string(buffer, 7), "payload");
    EXPECT_TRUE(feof(stream));
    EXPECT_EQ(GetFileSize(stream), 7);
    EXPECT_EQ(fseek(stream, -3, SEEK_END), 0);
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, stream), 3u);
    EXPECT_EQ(std::string(buffer, 3), "oad");
    char* whole = nullptr;
    EXPECT_EQ(ReadFileToBuffer(stream, whole), 7);
    EXPECT_STREQ(whole, "payload");
    delete[] whole;
    fclose(stream);

    // The buffer's address serves as a sentinel: a failing popen must return 2 and leave the
    // caller's pointer as it was.
    FILE* untouched = reinterpret_cast<FILE*>(&buffer);
    EXPECT_EQ(pack.popen(&untouched, "missing"), 2);
    EXPECT_EQ(untouched, reinterpret_cast<FILE*>(&buffer));

    // A closed pack reports "not found", never success without a stream.
    ASSERT_TRUE(pack.Close());
    EXPECT_EQ(pack.popen(&untouched, "b"), 2);
    EXPECT_EQ(untouched, reinterpret_cast<FILE*>(&buffer));
}

TEST_F(PackTest, GetFileInfoGivesOffsetSizeAndContainer)
{
    const std::string path = WriteFile("info.npk", PackBytes({{"a", "12345"}, {"b", "xy"}}));
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(path.c_str()));
    int size = 0;
    int offset = 0;
    const char* container = nullptr;
    ASSERT_TRUE(pack.GetFileInfo("B", size, offset, container));
    EXPECT_EQ(size, 2);
    // Offset 21 is the 16-byte header plus the 5 bytes of "12345" stored before "b". The container
    // is the pack's own path.
    EXPECT_EQ(offset, 21);
    EXPECT_EQ(std::string(container), path);
    EXPECT_FALSE(pack.GetFileInfo("c", size, offset, container));
    EXPECT_EQ(size, -1);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(container, nullptr);
}

TEST_F(PackTest, ClosedPackAnswersNoLookupsButKeepsItsDirectory)
{
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(WriteFile("c.npk", PackBytes({{"a", "1"}})).c_str()));
    ASSERT_TRUE(pack.Close());
    EXPECT_FALSE(pack.Close());
    // After Close, Find still answers from the kept directory, while the existence, size and data
    // lookups all report a miss. GetEntryDetails still gives the stored name.
    EXPECT_EQ(pack.Find("a"), 0);
    EXPECT_FALSE(pack.FileExistsP("a"));
    EXPECT_EQ(pack.GetFileSizeP("a"), -1);
    EXPECT_EQ(Entry(pack, "a"), "<absent>");
    void* data = nullptr;
    int size = 0;
    pack.GetEntry(0, data, size);
    EXPECT_EQ(data, nullptr);
    char* name = nullptr;
    pack.GetEntryDetails(0, name, size);
    EXPECT_STREQ(name, "a");
    delete[] name;
}

TEST_F(PackTest, AFailedOpenLeavesTheClosedPackAsItWas)
{
    const std::string path = WriteTwoEntryPack("two.npk");
    struct Case
    {
        const char* what;
        std::function<bool(NPackFile&)> open;
    };
    const std::string missing = Path("missing.npk");
    const std::string nowhere = Path("no-such-folder/new.npk");
    const Case cases[] = {
        {"read a missing pack", [&](NPackFile& p) { return p.OpenForRead(missing.c_str()); }},
        {"edit a missing pack", [&](NPackFile& p) { return p.OpenForEdit(missing.c_str()); }},
        {"write into a missing folder", [&](NPackFile& p) { return p.OpenForWrite(nowhere.c_str()); }},
        // Readable, but its folder takes no working copy, even for root.
        {"edit where no file can be made", [](NPackFile& p) { return p.OpenForEdit("/proc/version"); }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a closed pack that remembers a path and a two-entry directory. The
        // failed open must leave both in place, so that a plain reopen works.
        NPackFile pack;
        ASSERT_TRUE(pack.OpenForRead(path.c_str()));
        ASSERT_TRUE(pack.Close());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.open(pack)) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(pack.IsOpen()) << c.what;
        EXPECT_STREQ(pack.GetPath(), path.c_str()) << c.what;
        EXPECT_EQ(pack.GetDirectory().count, 2u) << c.what;
        // It opens again as before.
        EXPECT_TRUE(pack.OpenForRead(pack.GetPath())) << c.what;
        EXPECT_EQ(Entry(pack, "first.txt"), "0123456789") << c.what;
    }
}

TEST_F(PackTest, WritingNeedsAWritablePackAndFittingNames)
{
    const std::string path = WriteTwoEntryPack("two.npk");
    NPackFile reader;
    ASSERT_TRUE(reader.OpenForRead(path.c_str()));
    // A reader refuses a second open and every change. A pack that was never opened refuses adds
    // and refuses opening a missing target.
    EXPECT_FALSE(reader.OpenForRead(path.c_str()));
    EXPECT_FALSE(reader.AddEntryFromData("n", "x", 1));
    EXPECT_FALSE(reader.DeleteEntry("first.txt"));

    NPackFile closed;
    EXPECT_FALSE(closed.AddEntryFromData("n", "x", 1));
    EXPECT_FALSE(closed.OpenForRead(Path("missing.npk").c_str()));
    EXPECT_FALSE(closed.OpenForEdit(Path("missing.npk").c_str()));
    EXPECT_FALSE(closed.OpenForWrite(Path("no-such-folder/new.npk").c_str()));

    NPackFile writer;
    ASSERT_TRUE(writer.OpenForWrite(Path("new.npk").c_str()));
    // Names up to 247 bytes are accepted and 248 is refused, matching the 247 bytes that fit with
    // a NUL. Empty and null names and negative sizes are refused too.
    EXPECT_FALSE(writer.AddEntryFromData(std::string(248, 'n').c_str(), "x", 1));
    EXPECT_TRUE(writer.AddEntryFromData(std::string(247, 'n').c_str(), "x", 1));
    EXPECT_FALSE(writer.AddEntryFromData("", "x", 1));
    EXPECT_FALSE(writer.AddEntryFromData(nullptr, "x", 1));
    EXPECT_FALSE(writer.AddEntryFromData("neg", "x", -1));
    EXPECT_FALSE(writer.AddEntryFromFile(Path("missing.dat").c_str(), "m"));
    EXPECT_FALSE(writer.AddEntryFromFile(root.c_str(), "folder")); // a folder is no file
    // Only the 247-byte name was added; every refused call left the directory unchanged.
    EXPECT_EQ(writer.GetDirectory().count, 1u);
    EXPECT_TRUE(writer.Close());
}

TEST_F(PackTest, OverlappingAndEmptyEntriesSurviveCompaction)
{
    // Hand-made: a gap before the data, two entries sharing bytes, an empty
    // entry in the middle of a gap, and the directory not at the end.
    const std::string body = std::string("gapgap") + "ABCDEFGH" + "gap" + "tail";
    // The body is 21 bytes, so the directory starts at 37. "whole" covers bytes 22 to 29, "inner"
    // is its bytes 24 to 27, "none" sits at 31 inside the second gap, and "tail" is at 33.
    const std::string bytes = CurrentHeader(16 + static_cast<uint32_t>(body.size()), 4 * 256) + body +
                              StoredEntry("whole", 22, 8) + StoredEntry("inner", 24, 4) +
                              StoredEntry("none", 31, 0) + StoredEntry("tail", 33, 4) + "trailing junk";
    const std::string path = WriteFile("overlap.npk", bytes);

    NPackFile pack;
    ASSERT_TRUE(pack.OpenForEdit(path.c_str()));
    ASSERT_TRUE(pack.Close());
    const std::vector<PackItem> expected = {{"whole", "ABCDEFGH"}, {"inner", "CDEF"}, {"none", ""}, {"tail", "tail"}};
    EXPECT_EQ(Contents(path), expected);
    const std::string finished = ReadFile(path);
    // Compaction keeps the shared bytes once. The 8 bytes of "whole" and "inner" plus the 4 of
    // "tail" give 12 data bytes, and the trailing junk is gone.
    EXPECT_EQ(finished.size(), 16u + 12 + 4 * 256);
    EXPECT_EQ(finished.substr(16, 12), "ABCDEFGHtail");
}

TEST_F(PackTest, EditedLegacyPackMovesItsDataPastTheNewHeader)
{
    // In the legacy form the first entry starts at byte 12, inside what becomes
    // the 16-byte header.
    const std::string path = WriteFile("old.npk", PackBytes({{"a", "first"}, {"b", "second"}}, true));
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForEdit(path.c_str()));
    ASSERT_TRUE(pack.Close());
    // The edited legacy pack comes out byte for byte as the current form of the same entries.
    EXPECT_EQ(ReadFile(path), PackBytes({{"a", "first"}, {"b", "second"}}));
}

TEST_F(PackTest, SaveAsLeavesTheSourceUntouched)
{
    const std::string source = WriteTwoEntryPack("two.npk");
    const std::string before = ReadFile(source);

    NPackFile pack;
    ASSERT_TRUE(pack.OpenForEdit(source.c_str()));
    ASSERT_TRUE(pack.AddEntryFromData("third", "333", 3));
    ASSERT_TRUE(pack.DeleteEntry("first.txt"));
    const std::string copy = Path("copy.npk");
    ASSERT_TRUE(pack.SaveAs(copy.c_str()));
    // SaveAs writes the finished copy, closes the pack and points it at the copy, and the source
    // file stays byte-identical.
    EXPECT_FALSE(pack.IsOpen());
    EXPECT_STREQ(pack.GetPath(), copy.c_str());

    EXPECT_EQ(ReadFile(source), before);
    const std::vector<PackItem> expected = {{"second.bin", "abcdefghijklmnopqrst"}, {"third", "333"}};
    EXPECT_EQ(Contents(copy), expected);
    EXPECT_EQ(ListRoot(), (std::vector<std::string>{"copy.npk", "two.npk"}));

    // A pack open for reading saves a finished copy too.
    NPackFile reader;
    ASSERT_TRUE(reader.OpenForRead(source.c_str()));
    ASSERT_TRUE(reader.SaveAs(Path("again.npk").c_str()));
    EXPECT_EQ(ReadFile(Path("again.npk")), before);
    EXPECT_EQ(ReadFile(source), before);
}

namespace
{
// Lets the first `budget` bytes through, then fails every write, like a disk
// that fills up or a process stopped midway.
size_t gBudget = 0;
// Writes min(size, budget) bytes and returns that count. A caller asking for 8 with a budget of 2
// sees a short write of 2, and every later write returns 0.
size_t LimitedWrite(const void* data, size_t size, FILE* stream)
{
    const size_t allowed = size < gBudget ? size : gBudget;
    gBudget -= allowed;
    return fwrite(data, 1, allowed, stream);
}
} // namespace

TEST_F(PackTest, InterruptedFinishLeavesTheOldPackReadable)
{
    const std::string path = WriteTwoEntryPack("two.npk");
    const std::string before = ReadFile(path);
    const std::vector<PackItem> old = Contents(path);

    NPackFile pack;
    ASSERT_TRUE(pack.OpenForEdit(path.c_str()));
    ASSERT_TRUE(pack.AddEntryFromData("third", "333", 3));
    ASSERT_TRUE(pack.DeleteEntry("second.bin"));
    // Editing so far has not touched the pack.
    EXPECT_EQ(ReadFile(path), before);

    // The finished pack is 16 + 13 + 512 bytes; a finish cut short anywhere
    // says so and keeps the pack open for another try.
    const size_t cuts = ExpectEveryCutSaveLeavesTheFile(path, [&] {
        // Each failed finish must say the pack is unchanged, keep it open and writable for another
        // Close, and leave the old entries readable.
        testing::internal::CaptureStderr();
        const bool closed = pack.Close();
        const std::string said = testing::internal::GetCapturedStderr();
        if (!closed)
        {
            EXPECT_NE(said.find("unchanged"), std::string::npos) << said;
            EXPECT_TRUE(pack.IsOpen() && pack.IsWritable());
            EXPECT_EQ(Contents(path), old);
        }
        return closed;
    });
    // The count is compared with the finished size, 16 + 13 + 512 = 541: "first.txt" and "third"
    // hold 10 + 3 data bytes, plus two directory entries.
    EXPECT_EQ(cuts, 16u + 13 + 512);
    EXPECT_FALSE(pack.IsOpen());
    const std::vector<PackItem> now = {{"first.txt", "0123456789"}, {"third", "333"}};
    EXPECT_EQ(Contents(path), now);
    EXPECT_EQ(ReadFile(path).size(), 16u + 13 + 512);
    EXPECT_EQ(ListRoot(), std::vector<std::string>{"two.npk"});
}

TEST_F(PackTest, RewritingAPackKeepsTheOldOneUntilFinished)
{
    const std::string path = WriteTwoEntryPack("two.npk");
    const std::string before = ReadFile(path);
    {
        NPackFile pack;
        ASSERT_TRUE(pack.OpenForWrite(path.c_str()));
        EXPECT_EQ(ReadFile(path), before); // opening for writing truncates nothing
        NPackFile::SetWriteFunction(&LimitedWrite);
        // With a budget of 2, only 2 of the 8 data bytes get through, so the add fails and the
        // directory stays empty. A budget of 8 lets the retry through whole.
        gBudget = 2;
        EXPECT_FALSE(pack.AddEntryFromData("new", "new data", 8)); // a failed add adds nothing
        EXPECT_EQ(pack.GetDirectory().count, 0u);
        gBudget = 8;
        EXPECT_TRUE(pack.AddEntryFromData("new", "new data", 8));
        NPackFile::SetWriteFunction(nullptr);
        // A limit of 100 bytes makes the replace at Close fail; -1 is the value TearDown restores.
        NAtomicFile::FailWritesAfterBytes = 100;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(pack.Close());
        testing::internal::GetCapturedStderr();
        NAtomicFile::FailWritesAfterBytes = -1;
        EXPECT_EQ(ReadFile(path), before);
        // The pack is abandoned here: destroyed without finishing.
    }
    // Destroying the unfinished writer leaves the original pack and no stray working file beside
    // it.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(ListRoot(), std::vector<std::string>{"two.npk"});
}

TEST_F(PackTest, DumpWritesEntriesInsideTheDumpFolderOnly)
{
    const std::string path = WriteFile(
        "dump.npk", PackBytes({{"top.txt", "top"},
                               {"sub/dir/deep.txt", "deep"},
                               {"../escape.txt", "bad"},
                               {"sub/../../escape2.txt", "bad"},
                               {"/tmp/absolute.txt", "bad"},
                               {"back\\slash.txt", "bad"},
                               {"Skipped.TXT", "skip"}}));
    NPackFile pack;
    ASSERT_TRUE(pack.OpenForRead(path.c_str()));
    NUtilVector<NString> excluded;
    excluded.push(NString("skipped.txt"));
    testing::internal::CaptureStderr();
    // Names that escape upward, are absolute or hold a backslash are refused and make the dump
    // return false, but the other entries are still written. Excluded names match ignoring case,
    // so "Skipped.TXT" is not written.
    EXPECT_FALSE(pack.DumpAllContent(excluded)); // some entries were refused
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("../escape.txt"), std::string::npos) << log;

    NString folder;
    ASSERT_TRUE(GetLocalAppDataPath(folder, "DRUX Core", "Content Dump/", false));
    const std::string dump = folder.c_str();
    // The dump folder lies inside the temporary home, so the existence checks below stay within
    // the test's own files.
    EXPECT_EQ(dump.rfind(dataHome, 0), 0u);
    EXPECT_EQ(ReadFile(dump + "top.txt"), "top");
    EXPECT_EQ(ReadFile(dump + "sub/dir/deep.txt"), "deep");
    EXPECT_FALSE(Exists(dump + "Skipped.TXT"));
    EXPECT_FALSE(Exists(dump + "back\\slash.txt"));
    EXPECT_FALSE(Exists(dump + "../escape.txt"));
    EXPECT_FALSE(Exists(dump + "../../escape2.txt"));
    EXPECT_FALSE(Exists("/tmp/absolute.txt"));

    // A dump replaces an earlier one whole or not at all.
    const std::string again = WriteFile("again.npk", PackBytes({{"top.txt", "the top entry, rewritten"}}));
    NPackFile second;
    ASSERT_TRUE(second.OpenForRead(again.c_str()));
    testing::internal::CaptureStderr();
    const size_t cuts =
        ExpectEveryCutSaveLeavesTheFile(dump + "top.txt", [&] { return second.DumpAllContent(excluded); });
    testing::internal::GetCapturedStderr();
    // 24 is the length of "the top entry, rewritten", the only file this dump writes.
    EXPECT_EQ(cuts, 24u);
    EXPECT_EQ(ReadFile(dump + "top.txt"), "the top entry, rewritten");

    NPackFile closed;
    // A pack that was never opened has nothing to dump and reports failure.
    EXPECT_FALSE(closed.DumpAllContent(excluded));
}

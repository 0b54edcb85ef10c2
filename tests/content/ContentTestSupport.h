/*
 * Builds pack bytes by hand and gives each test a fresh temporary folder. PutU16 and PutU32 write
 * little-endian fields, and GetU32 reads one back for checks. The two header builders, StoredEntry
 * and PackBytes compose a pack, so a test can take a well-formed one or assemble fields out of
 * order or out of bounds itself. TempFolderTest makes the folder in SetUp and removes it in
 * TearDown, flagging a failed removal.
 */
#pragma once
// Helpers for the content tests: a fixture around the shared temporary
// per-user folder with file helpers, and a builder for pack bytes laid out by
// hand, hostile ones included.

#include <gtest/gtest.h>

#include "support/TempUserFolder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace content_test
{
inline void PutU16(std::string& out, uint16_t v)
{
    // Low byte first, then high byte.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

inline void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline uint32_t GetU32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    // Walks the bytes from the highest address down, so byte at+0 ends as the lowest byte. at()
    // throws std::out_of_range past the end.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

// One directory entry as stored: name (cut or NUL-padded to 248 bytes),
// offset, size.
inline std::string StoredEntry(const std::string& name, uint32_t offset, uint32_t size)
{
    // Always 256 bytes: 248 name bytes, then the offset and the size.
    std::string out = name.substr(0, 248);
    out.resize(248, '\0');
    PutU32(out, offset);
    PutU32(out, size);
    return out;
}

inline std::string CurrentHeader(uint32_t directoryOffset, uint32_t directorySize)
{
    // 16 bytes: the 4-byte magic, two 16-bit fields, the directory offset and the directory size.
    std::string out = ".npk";
    PutU16(out, 2);
    PutU16(out, 0);
    PutU32(out, directoryOffset);
    PutU32(out, directorySize);
    return out;
}

inline std::string LegacyHeader(uint32_t directoryOffset, uint32_t directorySize)
{
    // 12 bytes: the magic, the directory offset and the directory size.
    std::string out = "npk.";
    PutU32(out, directoryOffset);
    PutU32(out, directorySize);
    return out;
}

struct PackItem
{
    std::string name;
    std::string data;
    bool operator==(const PackItem&) const = default;
};

inline void PrintTo(const PackItem& item, std::ostream* os)
{
    *os << item.name << "=" << testing::PrintToString(item.data);
}

// A well-formed pack as the writer lays it out: header, data back to back,
// directory at the end.
inline std::string PackBytes(const std::vector<PackItem>& items, bool legacy = false)
{
    // The first item's data starts right after the header, so its offset equals the header size.
    const uint32_t headerSize = legacy ? 12 : 16;
    std::string data;
    std::string directory;
    for (const PackItem& item : items)
    {
        directory += StoredEntry(item.name, headerSize + static_cast<uint32_t>(data.size()),
                                 static_cast<uint32_t>(item.data.size()));
        data += item.data;
    }
    const uint32_t directoryOffset = headerSize + static_cast<uint32_t>(data.size());
    const uint32_t directorySize = static_cast<uint32_t>(directory.size());
    return (legacy ? LegacyHeader(directoryOffset, directorySize) : CurrentHeader(directoryOffset, directorySize)) +
           data + directory;
}

class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Held in an optional so TearDown can remove the folder and destroy the object at a chosen
        // point.
        userFolder.emplace("content-test");
        ASSERT_TRUE(userFolder->IsValid());
        root = userFolder->Root() + "/";
        dataHome = userFolder->DataHome();
    }

    void TearDown() override
    {
        if (userFolder)
        {
            EXPECT_TRUE(userFolder->Remove()) << root;
        }
        userFolder.reset();
    }

    std::string Path(const std::string& name) const { return root + name; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        EXPECT_TRUE(WriteAll(path, bytes)) << path;
        return path;
    }

    static std::string ReadFile(const std::string& path)
    {
        // "<missing>" lets a comparison tell an absent file from an empty one.
        if (!Exists(path))
            return "<missing>";
        return ReadAll(path);
    }

    static bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    void MakeFolder(const std::string& name) const { ASSERT_EQ(mkdir(Path(name).c_str(), 0777), 0) << name; }

    // Names in the temporary folder, for spotting leftovers.
    std::vector<std::string> ListRoot() const { return userFolder->List(); }

    std::optional<TempUserFolder> userFolder;
    std::string root;
    std::string dataHome;
};
} // namespace content_test

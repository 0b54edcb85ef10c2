#pragma once
// Helpers for the content tests: a temporary folder that also stands in for
// the user's home (so the per-user folder lands inside it), file helpers, and
// a builder for pack bytes laid out by hand, hostile ones included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace content_test
{
inline void PutU16(std::string& out, uint16_t v)
{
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
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

// One directory entry as stored: name (cut or NUL-padded to 248 bytes),
// offset, size.
inline std::string StoredEntry(const std::string& name, uint32_t offset, uint32_t size)
{
    std::string out = name.substr(0, 248);
    out.resize(248, '\0');
    PutU32(out, offset);
    PutU32(out, size);
    return out;
}

inline std::string CurrentHeader(uint32_t directoryOffset, uint32_t directorySize)
{
    std::string out = ".npk";
    PutU16(out, 2);
    PutU16(out, 0);
    PutU32(out, directoryOffset);
    PutU32(out, directorySize);
    return out;
}

inline std::string LegacyHeader(uint32_t directoryOffset, uint32_t directorySize)
{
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
        char templ[] = "/tmp/content-test-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = std::string(templ) + "/";
        dataHome = root + "data/";
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        setenv("HOME", root.c_str(), 1);
    }

    void TearDown() override
    {
        const std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    std::string Path(const std::string& name) const { return root + name; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        FILE* file = fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr)
        {
            fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return path;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::string out;
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr)
            return "<missing>";
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
            out.append(buffer, got);
        fclose(file);
        return out;
    }

    static bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    void MakeFolder(const std::string& name) const { ASSERT_EQ(mkdir(Path(name).c_str(), 0777), 0) << name; }

    // Names in the temporary folder, for spotting leftovers.
    std::vector<std::string> ListRoot() const;

    std::string root;
    std::string dataHome;
};

inline std::vector<std::string> TempFolderTest::ListRoot() const
{
    std::vector<std::string> names;
    DIR* folder = opendir(root.c_str());
    while (folder != nullptr)
    {
        const dirent* item = readdir(folder);
        if (item == nullptr)
            break;
        if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
            names.push_back(item->d_name);
    }
    if (folder != nullptr)
        closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace content_test

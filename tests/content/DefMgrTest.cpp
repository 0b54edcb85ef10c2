/*
 * Tests for the definition cache: GetDefMapRef loads a cooked file by name through the stream
 * manager the first time it is asked for and then returns the same NDefFile reference. Names
 * differing only in case share one entry. A missing or damaged file is cached as an empty tree and
 * never read again, and references stay valid while the cache grows. TearDown destroys the cache
 * before the stream manager.
 */
#include "content/NDefMgr.h"
#include "content/NStreamMgr.h"

#include "ContentTestSupport.h"
#include "DefFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace content_test;
using namespace def_test;

namespace
{
class DefMgrTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
    }

    void TearDown() override
    {
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // Writes a cooked file into the temporary folder by full path, which the cache then reads by
    // its bare name.
    void Save(const char* name, const NDefFileNode& root) const
    {
        NDefFile file;
        file.Root = root;
        ASSERT_TRUE(file.SaveCooked(Path(name).c_str()));
    }
};
} // namespace

TEST_F(DefMgrTest, PathsInAnyLetterCaseShareOneTreeLoadedOnce)
{
    Save("Blob.ndd", MakeNode("Blob", {{"Colour", "green"}}));
    const NDefFile& first = NDefMgr::GetInstance()->GetDefMapRef(NHashedString("Blob.ndd"));
    ASSERT_STREQ(first.Root.GetKeyValue(NHashedString("Colour")).c_str(), "green");

    // Replaced on disk: a second load would see the new tree.
    Save("Blob.ndd", MakeNode("Other"));
    // A different letter case reaches the same cached object, and the content shows that the file
    // was not read again.
    const NDefFile& second = NDefMgr::GetInstance()->GetDefMapRef(NHashedString("BLOB.NDD"));
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(Describe(second.Root), Describe(MakeNode("Blob", {{"Colour", "green"}})));
    EXPECT_EQ(NDefMgr::GetInstance()->DefMap.count, 1);
}

TEST_F(DefMgrTest, MissingAndDamagedFilesGiveAnEmptyTreeThatStaysCached)
{
    // Bytes that the reader refuses, so this name caches as an empty tree.
    WriteFile("Damaged.ndd", std::string(".ndd\x01\x00\x02\x00\x04\x00\x00\x00Ro", 14));
    for (const char* name : {"Missing.ndd", "Damaged.ndd"})
    {
        SCOPED_TRACE(name);
        const NDefFile& tree = NDefMgr::GetInstance()->GetDefMapRef(NHashedString(name));
        EXPECT_EQ(Describe(tree.Root), "NULL()[]");
        // A good file appearing later is not read: the first answer stands.
        Save(name, MakeNode("Late", {{"Key", "Value"}}));
        const NDefFile& again = NDefMgr::GetInstance()->GetDefMapRef(NHashedString(name));
        EXPECT_EQ(&again, &tree);
        EXPECT_EQ(Describe(again.Root), "NULL()[]");
    }
}

TEST_F(DefMgrTest, EarlierReferencesStayValidWhileManyMoreFilesLoad)
{
    const NDefFileNode kept = MakeNode("Kept", {{"Key", "Value"}}, {MakeNode("Child", {{"n", "1"}})});
    Save("kept.ndd", kept);
    const NDefFile& reference = NDefMgr::GetInstance()->GetDefMapRef(NHashedString("kept.ndd"));
    // The address of a child is taken before 300 more loads to check that entries never move.
    const NDefFileNode* child = &reference.Root.Children[0];
    for (int i = 0; i < 300; ++i)
    {
        const std::string name = "file" + std::to_string(i) + ".ndd";
        // Only every third file exists; the rest are cached as empty trees but still count as
        // entries.
        if (i % 3 == 0)
            Save(name.c_str(), MakeNode("Generated", {{"Index", std::to_string(i).c_str()}}));
        NDefMgr::GetInstance()->GetDefMapRef(NHashedString(name.c_str()));
    }
    // 300 generated names plus kept.ndd give 301 entries.
    EXPECT_EQ(NDefMgr::GetInstance()->DefMap.count, 301);
    EXPECT_EQ(&NDefMgr::GetInstance()->GetDefMapRef(NHashedString("KEPT.ndd")), &reference);
    EXPECT_EQ(&reference.Root.Children[0], child);
    EXPECT_EQ(Describe(reference.Root), Describe(kept));
    // 42 is divisible by 3, so file42.ndd exists and holds its index.
    EXPECT_STREQ(NDefMgr::GetInstance()->GetDefMapRef(NHashedString("file42.ndd")).Root.GetKeyValue(
                     NHashedString("Index")).c_str(),
                 "42");
}

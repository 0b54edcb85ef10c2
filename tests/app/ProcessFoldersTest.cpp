// The executable's folder and the working folder, read whatever their length.

#include "app/NStartup.h"

#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Compares canonical paths, so links or dot segments in either spelling do not matter; the folder
// must end with a slash.
TEST(ProcessFolders, TheExecutableFolderEndsWithASlash)
{
    NString folder;
    ASSERT_TRUE(NStartup::ReadExecutableFolder(folder));
    EXPECT_EQ(std::filesystem::canonical(folder.c_str()), std::filesystem::canonical(GRISUM_TEST_BINARY_FOLDER));
    EXPECT_EQ(std::string(folder.c_str()).back(), '/');
}

TEST(ProcessFolders, AWorkingFolderLongerThanAnyFixedBufferIsReadWhole)
{
    TempUserFolder temp("grisum-folders");
    ASSERT_TRUE(temp.IsValid());
    // Deeper than 260 and 512 bytes, made one level at a time.
    std::filesystem::path deep(temp.Root());
    while (deep.string().size() < 700)
        deep /= std::string(60, 'd');
    std::filesystem::create_directories(deep);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(deep);

    NString working;
    const bool read = NStartup::ReadWorkingFolder(working);
    // The old working folder is restored before the ASSERT, which would otherwise return and leave
    // the process deep inside the temporary tree.
    std::filesystem::current_path(before);
    ASSERT_TRUE(read);
    // The temporary root may be reached through a symbolic link, so the result is compared with
    // the resolved path.
    EXPECT_EQ(std::string(working.c_str()), std::filesystem::canonical(deep).string());
}

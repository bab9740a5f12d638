#include <filesystem>

#include "engine/platform/Files.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class FilesTest : public WorldFixture {};

TEST_F(FilesTest, ReadOfWhatIsNoReadableFileIsEmptyNotAnError)
{
    LogCapture log;
    std::filesystem::create_directories(dataDir() / "folder");
    for (const char* name : {"missing.json", "folder"}) {
        SCOPED_TRACE(name);
        const std::string path = (dataDir() / name).string();
        EXPECT_FALSE(Files::read(path).has_value());
        EXPECT_FALSE(Files::readText(path).has_value());
    }
}

} // namespace

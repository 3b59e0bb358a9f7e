// Resources: loading by path through registered loaders, the cache, missing resources.
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A resource holding a text file's content; "BAD" in the file makes its loader fail.
class TextAsset : public Resource {
public:
    std::string text;
};
// Shares "txt" with TextAsset but is not registered for "text", so the two types can find
// different files for one path.
class OtherAsset : public Resource {};
// Gets no loader at all, which is how the test of failures reaches the "no loader" error.
class UnloadableAsset : public Resource {};

// Global because the loader is registered once for the suite and outlives each fixture; the
// fixture's constructor sets it back to zero.
int gLoads = 0; // loader calls, to tell a cache hit from a reload

class ResourcesTest : public ::testing::Test {
protected:
    // Registration is static on Resources, not tied to one object, so doing it once serves each
    // fixture's instance and also the second Resources made in the adoption test.
    static void SetUpTestSuite() {
        Resources::RegisterLoader(typeid(TextAsset), {"txt", "text"},
                                  [](const std::string& filePath) -> std::shared_ptr<Resource> {
                                      // Counted before the read, so a load that fails counts as
                                      // well.
                                      ++gLoads;
                                      auto r = std::make_shared<TextAsset>();
                                      // Returning null and throwing, just below, are the two ways
                                      // a loader can fail, and both must reach the caller as a
                                      // null resource.
                                      if (!ReadWholeFile(filePath, r->text) || r->text == "BAD")
                                          return nullptr;
                                      if (r->text == "THROW")
                                          throw std::runtime_error("boom");
                                      return r;
                                  });
        Resources::RegisterLoader(typeid(OtherAsset), {"txt"}, [](const std::string&) {
            return std::make_shared<OtherAsset>();
        });
    }

    ResourcesTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("gunstand_res_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root / "generated/Texture");
        fs::create_directories(root / "content/Texture");
        // The order of these two calls is the search order: a file under generated hides one of
        // the same path under content.
        resources.AddSearchPath((root / "generated").string());
        resources.AddSearchPath((root / "content").string());
        // The counter is shared by the whole program and still holds the previous test's loads.
        gLoads = 0;
        Log::AddSink(log);
    }
    ~ResourcesTest() override {
        Log::RemoveSink(log);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void Write(const std::string& relative, const std::string& text) {
        // An output stream does not create folders, so the parent must exist already; the
        // constructor makes only the two Texture folders and their parents.
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    fs::path root;
    Resources resources;
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(ResourcesTest, LoadsOnceFromTheFirstFolderAndExtensionThatHoldsIt) {
    Write("content/Texture/Fire.txt", "content");
    Write("generated/Texture/Fire.text", "generated, second extension");
    Write("content/Texture/Only.text", "only");

    // Both extensions are tried in one folder before the next folder: generated has no Fire.txt
    // but has Fire.text, and that ends the search before content/Texture/Fire.txt is looked at.
    auto fire = resources.Load<TextAsset>("Texture/Fire");
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->text, "generated, second extension") << "folders are searched first";
    EXPECT_EQ(fire->path(), "Texture/Fire");
    EXPECT_EQ(resources.Load<TextAsset>("Texture/Fire"), fire) << "cached";
    // The untyped call shares the cache with Load, so the same object comes back without another
    // loader call.
    EXPECT_EQ(resources.LoadAny("Texture/Fire", typeid(TextAsset)), fire);
    EXPECT_EQ(gLoads, 1);

    auto only = resources.Load<TextAsset>("Texture/Only");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->text, "only");

    // The same path as another type is its own entry, with that type's extensions.
    auto other = resources.Load<OtherAsset>("Texture/Fire");
    ASSERT_TRUE(other);
    // The two pointers have unrelated types, so they are compared as plain addresses.
    EXPECT_NE(static_cast<const void*>(other.get()), static_cast<const void*>(fire.get()));
    EXPECT_EQ(resources.Load<OtherAsset>("Texture/Only"), nullptr) << "no .txt for it";
    // Fire and Only as TextAsset plus Fire as OtherAsset. The failed lookup just above does not
    // count.
    EXPECT_EQ(resources.cachedCount(), 3u);
}

TEST_F(ResourcesTest, FailuresYieldNullAndLogOncePerPath) {
    Write("content/Broken.txt", "BAD");
    Write("content/Throws.txt", "THROW");
    struct Case {
        const char* path;
        // A type_index, because the type_info that typeid yields cannot be copied into a struct.
        std::type_index type;
        const char* inLine;
    };
    // One row for each way to fail: no file found, a loader returning null, a loader throwing,
    // whose message is passed on, and a type without a loader.
    const Case cases[] = {
        {"Texture/Missing", typeid(TextAsset), "'Texture/Missing' not found"},
        {"Broken", typeid(TextAsset), "could not load"},
        {"Throws", typeid(TextAsset), "Throws.txt': boom"},
        {"Anything", typeid(UnloadableAsset), "no loader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log->Clear();
        // Asked three times but logged once, so a failure must be remembered just as a success is.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(resources.LoadAny(c.path, c.type), nullptr);
        EXPECT_EQ(log->ErrorCount(), 1);
        EXPECT_TRUE(log->ContainsPart(c.inLine));
    }
    // Appearing later does not help a path already known missing: the cache holds until Clear.
    Write("content/Texture/Missing.txt", "now here");
    EXPECT_EQ(resources.Load<TextAsset>("Texture/Missing"), nullptr);
    // Forgets the remembered failures too, so the next call searches the disk again.
    resources.Clear();
    ASSERT_TRUE(resources.Load<TextAsset>("Texture/Missing"));
}

TEST_F(ResourcesTest, AddedResourcesAreFoundByTheirOwnType) {
    auto made = std::make_shared<TextAsset>();
    made->text = "in memory";
    resources.Add("Generated/Stripe", made);
    EXPECT_EQ(resources.Load<TextAsset>("Generated/Stripe"), made);
    // Add stamps the path on the resource, as loading does.
    EXPECT_EQ(made->path(), "Generated/Stripe");
    EXPECT_EQ(gLoads, 0);

    // Replacing wins over a file of the same path.
    Write("content/Texture/Fire.txt", "file");
    // Loaded first so that Add meets an entry already in the cache, not just an unread file.
    ASSERT_TRUE(resources.Load<TextAsset>("Texture/Fire"));
    auto replacement = std::make_shared<TextAsset>();
    resources.Add("Texture/Fire", replacement);
    EXPECT_EQ(resources.Load<TextAsset>("Texture/Fire"), replacement);

    // A null resource is refused with a logged error, not an exception.
    resources.Add("Null", nullptr);
    EXPECT_EQ(log->ErrorCount(), 1);
}

// What another Resources loaded (on another thread, before this one existed) is taken as if
// loaded here: found without a load, a missing path not reported again, and what this one
// already holds kept; the loaded ones can still be dropped when unused, as loaded ones are.
TEST_F(ResourcesTest, AdoptedResourcesCountAsLoadedHere) {
    Write("content/Texture/Fire.txt", "fire");
    Write("content/Texture/Mine.txt", "mine");
    auto mine = resources.Load<TextAsset>("Texture/Mine");
    ASSERT_TRUE(mine);
    Resources other;
    other.AddSearchPath((root / "content").string());
    auto fire = other.Load<TextAsset>("Texture/Fire");
    ASSERT_TRUE(fire);
    // The other cache now has its own, separate copy of Mine, which must lose to the one held
    // here.
    EXPECT_TRUE(other.Load<TextAsset>("Texture/Mine"));
    EXPECT_EQ(other.Load<TextAsset>("Texture/Missing"), nullptr);
    EXPECT_EQ(log->ErrorCount(), 1);
    // Three so far: Mine here, then Fire and Mine in the other. The missing path never reached a
    // loader.
    const int loads = gLoads;

    resources.Adopt(std::move(other));
    // Reading a moved-from object is deliberate here: Adopt has to leave it empty.
    EXPECT_EQ(other.cachedCount(), 0u);
    EXPECT_EQ(resources.Load<TextAsset>("Texture/Fire"), fire);
    EXPECT_EQ(resources.Load<TextAsset>("Texture/Mine"), mine);
    // The failure was adopted along with the resources, which is why the error count below stays
    // at 1.
    EXPECT_EQ(resources.Load<TextAsset>("Texture/Missing"), nullptr);
    EXPECT_EQ(gLoads, loads);
    EXPECT_EQ(log->ErrorCount(), 1);
    // Once the test lets go of Fire, only the cache holds it. Mine is still held by the local
    // pointer, so exactly one entry can be dropped.
    fire.reset();
    EXPECT_EQ(resources.DropUnused(), 1u);
}

// The files loaded together may take so much decoded and no more: one past the budget is one
// line and left out, as if missing (not read again); memory let go makes room again.
TEST_F(ResourcesTest, DecodedSizeStaysWithinTheBudget) {
    class BigAsset : public Resource {
    public:
        std::size_t DecodedBytes() const override { return std::size_t{3} << 20; }
    };
    Resources::RegisterLoader(typeid(BigAsset), {"big"}, [](const std::string&) {
        ++gLoads;
        return std::make_shared<BigAsset>();
    });
    for (const char* name : {"a", "b", "c"})
        Write(std::string("content/Texture/") + name + ".big", "x");
    resources.SetDecodedBudget(std::size_t{7} << 20);
    auto a = resources.Load<BigAsset>("Texture/a");
    auto b = resources.Load<BigAsset>("Texture/b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(resources.decodedBytes(), std::size_t{6} << 20);
    EXPECT_EQ(resources.Load<BigAsset>("Texture/c"), nullptr) << "9 MiB would pass the 7";
    EXPECT_EQ(resources.Load<BigAsset>("Texture/c"), nullptr);
    EXPECT_EQ(log->ErrorCount(), 1);
    EXPECT_TRUE(log->ContainsPart("past the 7 MiB"));
    EXPECT_EQ(gLoads, 3) << "a refused file is not read again";
    b.reset();
    EXPECT_EQ(resources.DropUnused(), 1u);
    EXPECT_EQ(resources.decodedBytes(), std::size_t{3} << 20);
    EXPECT_NE(resources.Load<BigAsset>("Texture/c"), nullptr) << "the room is there again";
    EXPECT_EQ(resources.decodedBytes(), std::size_t{6} << 20);
    // A file's resource replaced by an added one no longer counts.
    resources.Add("Texture/a", std::make_shared<BigAsset>());
    a.reset();
    EXPECT_EQ(resources.decodedBytes(), std::size_t{3} << 20);
}

TEST_F(ResourcesTest, FindFileSearchesTheFoldersInOrder) {
    fs::create_directories(root / "content/config");
    // Placed in the second search folder, so the first has to be passed over.
    Write("content/config/build.json", "{}");
    EXPECT_EQ(resources.FindFile("config/build.json"),
              (root / "content/config/build.json").string());
    // Not finding a file gives an empty string, so callers have to test for that before opening
    // it.
    EXPECT_EQ(resources.FindFile("config/none.json"), "");
}

} // namespace
} // namespace engine

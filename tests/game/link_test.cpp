/*
 * Drives Link through a recording platform: each test fills a link's public fields, calls an open
 * method and reads back what reached OpenURL. Between them the tests settle which of two links
 * Link::Instance keeps, which address OpenMore passes on for given fields and company name, and
 * what a refused address leaves behind. The table test reuses one link, so it clears the recorded
 * calls before each row.
 */
#include "game/menus/link.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class LinkTest : public GameFixture {
protected:
    Link& MakeLink(const char* rate, const char* more, bool goPlayStore) {
        auto& link = Make("Link").AddComponent<Link>();
        link.rate = rate;
        link.more = more;
        link.goPlayStore = goPlayStore;
        return link;
    }
};

TEST_F(LinkTest, TheFirstLinkStaysAndALaterCopyRemovesItself) {
    Link& first = MakeLink("first-rate", "first-more", false);
    EXPECT_TRUE(first.gameObject().keptOnLoad());
    Link& second = MakeLink("second-rate", "second-more", false);
    // Taken before the step, since the second object is gone after it and the plain reference
    // `second` must not be used from then on.
    engine::ObjectRef secondObject(&second.gameObject());
    h().Step();
    EXPECT_FALSE(secondObject) << "removed at the end of its first frame";
    ASSERT_EQ(Link::Instance.get(), &first);
    Link::Instance->OpenRate();
    EXPECT_EQ(h().platform()->LastArgument("OpenURL"), "first-rate");
    Link::Instance->OpenMore();
    EXPECT_EQ(h().platform()->LastArgument("OpenURL"), "first-more");
}

TEST_F(LinkTest, OpenMoreUrls) {
    struct Case {
        const char* more;
        bool goPlayStore;
        const char* company;
        const char* opened;
    };
    const Case cases[] = {
        {"more-url", true, "Palo Games Studio", "market://search?q=Palo Games Studio"},
        {"more-url", true, "A&B", "market://search?q=A&B"},
        {"", false, "Palo Games Studio", ""},
        {"more-url", false, "Palo Games Studio", "more-url"},
    };
    Link& link = MakeLink("", "", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        link.more = c.more;
        link.goPlayStore = c.goPlayStore;
        h().platform()->SetCompanyName(c.company);
        h().platform()->ClearCalls();
        link.OpenMore();
        // One call is expected even in the row with the empty address: OpenMore passes it on
        // instead of skipping the call.
        EXPECT_EQ(h().platform()->CountOf("OpenURL"), 1);
        EXPECT_EQ(h().platform()->LastArgument("OpenURL"), c.opened);
    }
}

TEST_F(LinkTest, ARefusedUrlIsLoggedByThePlatformAndNothingElse) {
    Link& link = MakeLink("market://details?id=x", "", true);
    h().platform()->SetOpenURLResult(false);
    link.OpenRate();
    link.OpenMore();
    EXPECT_EQ(h().ErrorCount(), 2) << "one refusal line each";
    EXPECT_EQ(Link::Instance.get(), &link);
}

} // namespace
} // namespace game::test

#include <gtest/gtest.h>

#include "flow/run.h"
#include "platform/dosfile.h"
#include "support/test_support.h"

TEST(RunSpine, FailedGraphicsStartPrintsTheErrorAndEndsWithOne) {
    test::TempDir dir;
    auto s = std::make_unique<test::Session>(test::keys(""));
    s->host.fail_graphics("No available video device");
    dos::bind_host(&s->host);
    dos::set_current_directory(dir.path());
    EXPECT_EQ(run(), 1);
    dos::bind_host(nullptr);
    EXPECT_EQ(s->host.console(), "Graphics error:  No available video device\nSorry...");
}

#include "moravel/base/error.h"

#include <gtest/gtest.h>

#include <string>

namespace moravel::table::base {
namespace {

TEST(ErrorTest, DefaultIsSuccess) {
  const Error ok;
  EXPECT_FALSE(ok);
  EXPECT_EQ(ok.Text(), "");
}

// The failure state is its own flag: an error built from an empty text still
// fails, and the text alone never decides it.
TEST(ErrorTest, ConstructedErrorFailsEvenWithEmptyText) {
  for (const std::string text : {"no writer", ""}) {
    SCOPED_TRACE(text);
    const Error err(text);
    EXPECT_TRUE(err);
    EXPECT_EQ(err.Text(), text);
  }
}

TEST(ErrorTest, WrapJoinsMessageAndCause) {
  struct Case {
    const char* name;
    Error err;
    const char* want;
  };
  // clang-format off
  const Case cases[] = {
      {"one level", Error::Wrap("renderer start failed", Error("no writer")),
       "renderer start failed: no writer"},
      {"nested", Error::Wrap("fetch", Error::Wrap("post", Error("timed out"))),
       "fetch: post: timed out"},
      {"empty message", Error::Wrap("", Error("cause")), ": cause"},
      {"empty cause text", Error::Wrap("outer", Error("")), "outer: "},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.err);
    EXPECT_EQ(c.err.Text(), c.want);
  }
}

TEST(ErrorTest, CopiesAreIndependentValues) {
  Error err("first");
  const Error copy = err;
  err = Error::Wrap("outer", err);
  EXPECT_EQ(copy.Text(), "first");
  EXPECT_EQ(err.Text(), "outer: first");
  err = Error();
  EXPECT_FALSE(err);
  EXPECT_TRUE(copy);
}

}  // namespace
}  // namespace moravel::table::base

/*
 * Logs to a string that the test itself holds and compares the whole trace after a run of calls,
 * so a stray, missing or misplaced line fails the check. The cases cover a logger with no buffer,
 * the switch going on and off, and what a named or copied logger takes from its source.
 */
#include "moravel/base/logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace moravel::table::base {
namespace {

TEST(LoggerTest, DefaultDiscardsEvenWhenSwitchedOn) {
  Logger logger;
  logger.Enable(true);
  EXPECT_FALSE(logger.Enabled());
  logger.Log("dropped");  // no buffer: must be a harmless no-op
  // Named passes on the null buffer along with the "on" flag, and Enabled needs both.
  const Logger sub = logger.Named("blueprint");
  EXPECT_FALSE(sub.Enabled());
  sub.Log("dropped");
}

TEST(LoggerTest, WritesOneNamedLinePerCallOnlyWhileEnabled) {
  auto trace = std::make_shared<std::string>();
  Logger logger(trace, "table");
  EXPECT_FALSE(logger.Enabled());  // off until switched on
  logger.Log("before");
  EXPECT_EQ(*trace, "");

  logger.Enable(true);
  logger.Log("render start");
  // An empty message still makes a line, "[table] " with its trailing space.
  logger.Log("");
  logger.Log("cols=3");
  logger.Enable(false);
  logger.Log("after");
  EXPECT_EQ(*trace, "[table] render start\n[table] \n[table] cols=3\n");
}

TEST(LoggerTest, NamedAndCopiedLoggersShareTheBufferButNotTheSwitch) {
  auto trace = std::make_shared<std::string>();
  Logger table(trace, "table");
  table.Enable(true);
  Logger blueprint = table.Named("blueprint");  // inherits "on"
  Logger copy = table;
  EXPECT_EQ(blueprint.Name(), "blueprint");
  EXPECT_EQ(copy.Name(), "table");

  copy.Enable(false);
  table.Log("a");
  blueprint.Log("b");
  copy.Log("hidden");
  EXPECT_EQ(*trace, "[table] a\n[blueprint] b\n");

  table.Enable(false);
  blueprint.Log("c");  // its own switch is still on
  EXPECT_EQ(*trace, "[table] a\n[blueprint] b\n[blueprint] c\n");
  EXPECT_FALSE(table.Named("off").Enabled());  // inherits "off"
}

}  // namespace
}  // namespace moravel::table::base

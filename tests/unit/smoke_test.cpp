#include <gtest/gtest.h>
#include "platform/keyboard.hpp"
TEST(KeyCode, PacksScanAndCharacter) { EXPECT_EQ(platform::make_key(28, 13), 0x1C0D); }

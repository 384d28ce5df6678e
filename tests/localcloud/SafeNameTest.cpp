/*
 * Checks which strings SafeName::IsValid accepts as a single file name, with the length limit
 * tested on both sides: kMaxLength characters pass and one more is refused.
 */
#include "localcloud/SafeName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using localcloud::SafeName;

TEST(SafeName, AcceptsPlainFileNames) {
    for (const std::string name : {"legal", "109_retention_rewards", "song-1.png", "Song.3.JPEG", "a", "a.b.c",
                                   "x-", "_", "0"}) {
        EXPECT_TRUE(SafeName::IsValid(name)) << name;
    }
    EXPECT_TRUE(SafeName::IsValid(std::string(SafeName::kMaxLength, 'a')));
}

TEST(SafeName, RefusesNamesThatCouldLeaveTheDirectory) {
    // The explicit length 3 keeps the zero byte; without it the string would end there and become
    // the valid name "a".
    const std::vector<std::string> names = {
        "", ".", "..", "../x", "x/..", "a..b", "...", ".hidden", "a/b", "/abs", "a\\b", "..\\x",
        std::string("a\0b", 3), "a b", "a\tb", "a\nb", "caf\xC3\xA9", "x:y", "~", "a%2Fb", "*", "a?",
        std::string(SafeName::kMaxLength + 1, 'a'),
    };
    for (const std::string& name : names) {
        EXPECT_FALSE(SafeName::IsValid(name)) << name;
    }
}

}  // namespace

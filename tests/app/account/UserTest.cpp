// The user record's constructors and ResetUser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/account/User.h"

namespace {

// Checks the user record in its empty, named and reset states, and the order in which Fields
// visits its members. The empty state is spelled out once here and used both for a default-built
// record and for one that was filled and then reset.
void ExpectEmpty(const User& u) {
    EXPECT_EQ(u.name, "");
    EXPECT_EQ(u.email, "");
    EXPECT_EQ(u.avatar, "");
    EXPECT_EQ(u.pianoType, "");
    EXPECT_EQ(u.birthMonth, "");
    EXPECT_EQ(u.birthYear, 0);
    EXPECT_EQ(u.keyboardSize, 0);
    EXPECT_EQ(u.yearsPlayPiano, 0);
    EXPECT_FALSE(u.isInterestedInAppBelow13);
    EXPECT_FALSE(u.wantsToBuyPiano);
    EXPECT_FALSE(u.isInterestedGames);
}

TEST(UserTest, ConstructorsAndReset) {
    ExpectEmpty(User());

    // Given a name and an email, the constructor also fills avatar and pianoType with defaults.
    // ResetUser does not return to these: it goes back to the fully empty state.
    User u("Ada", "ada@example.org");
    EXPECT_EQ(u.name, "Ada");
    EXPECT_EQ(u.email, "ada@example.org");
    EXPECT_EQ(u.avatar, "Zorvik");
    EXPECT_EQ(u.pianoType, "Not defined");
    EXPECT_EQ(u.birthYear, 0);
    EXPECT_FALSE(u.isInterestedGames);

    u.birthMonth = "June";
    u.birthYear = 2000;
    u.keyboardSize = 88;
    u.yearsPlayPiano = 5;
    u.isInterestedInAppBelow13 = u.wantsToBuyPiano = u.isInterestedGames = true;
    const User* before = &u;
    u.ResetUser();
    EXPECT_EQ(&u, before);
    ExpectEmpty(u);
}

// The visitor passed to Fields. The call operator is a template because the record mixes strings,
// integers and booleans. It holds a reference, so the vector must outlive it.
struct CollectNames {
    std::vector<std::string>& out;
    template <class T>
    void operator()(const char* n, T&) {
        out.emplace_back(n);
    }
};

TEST(UserTest, FieldsAreVisitedInRecordOrder) {
    User u;
    std::vector<std::string> names;
    CollectNames collect{names};
    u.Fields(collect);
    EXPECT_EQ(names,
              (std::vector<std::string>{"name", "email", "avatar", "pianoType", "birthMonth",
                                        "birthYear", "isInterestedInAppBelow13", "wantsToBuyPiano",
                                        "isInterestedGames", "keyboardSize", "yearsPlayPiano"}));
}

}  // namespace

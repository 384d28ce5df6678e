/*
 * Holds the profile as plain values and lists its members once, in Fields, for any visitor that
 * walks the record.
 */
#pragma once
// The learner's profile. Unset strings are empty; fields in the order of the record's JSON form.
#include <cstdint>
#include <string>
#include <utility>

struct User {
    std::string name;
    std::string email;
    std::string avatar;
    std::string pianoType;
    std::string birthMonth;
    int32_t birthYear = 0;
    bool isInterestedInAppBelow13 = false;
    bool wantsToBuyPiano = false;
    bool isInterestedGames = false;
    int32_t keyboardSize = 0;
    int32_t yearsPlayPiano = 0;

    User() = default;
    // Unlike the default constructor, this one fills in a starting avatar and piano type, so
    // ResetUser, which assigns a default User, leaves those two empty.
    User(std::string userName, std::string userEmail)
        : name(std::move(userName)), email(std::move(userEmail)), avatar("Zorvik"), pianoType("Not defined") {}

    void ResetUser() { *this = User(); }

    // The visitor gets modifiable members, so one list can serve reading and writing. These names
    // differ from some settings keys: birthMonth here is userBirthMonth in the store.
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("email", email);
        v("avatar", avatar);
        v("pianoType", pianoType);
        v("birthMonth", birthMonth);
        v("birthYear", birthYear);
        v("isInterestedInAppBelow13", isInterestedInAppBelow13);
        v("wantsToBuyPiano", wantsToBuyPiano);
        v("isInterestedGames", isInterestedGames);
        v("keyboardSize", keyboardSize);
        v("yearsPlayPiano", yearsPlayPiano);
    }
};

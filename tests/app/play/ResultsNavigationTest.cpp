// Which song "Play next" brings: the next of the song's dashboard row, the first of the next
// row after a row's last, the first of all after the last row.
#include <gtest/gtest.h>

#include "app/play/ResultsNavigation.h"

namespace {

Joystick::PianoSong Song(const char* id, const char* category, const char* link = "song") {
    Joystick::PianoSong s;
    s.id = id;
    s.category_id = category;
    s.action_link = link;
    return s;
}

TEST(ResultsNavigationTest, NextSongFollowsTheRowsThenTheNextRowThenTheFirst) {
    const std::vector<Joystick::PianoSong> songs = {
        Song("a1", "a"), Song("b1", "b"), Song("a2", "a"), Song("x1", "x"),
        Song("c1", "c"), Song("b2", "b"), Song("nolink", "c", ""), Song("a1", "a"),
    };
    const std::vector<std::string> rows = {"a", "b", "c"};
    struct Case {
        const char* current;
        const char* next;
    } cases[] = {
        {"a1", "a2"}, {"a2", "b1"}, {"b1", "b2"}, {"b2", "c1"}, {"c1", "a1"},
        {"x1", "a1"},  // not on a row: the first song
        {"", "a1"},
    };
    for (const Case& c : cases) {
        const Joystick::PianoSong* next = ResultsNavigation::NextSong(songs, rows, c.current);
        ASSERT_NE(next, nullptr) << c.current;
        EXPECT_EQ(next->id, c.next) << c.current;
    }
    EXPECT_EQ(ResultsNavigation::NextSong({}, rows, "a1"), nullptr);
    EXPECT_EQ(ResultsNavigation::NextSong(songs, {}, "a1"), nullptr);
}

}  // namespace

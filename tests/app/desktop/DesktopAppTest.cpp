// The app in a window, used as a learner uses it: it opens on its first page, clicks lead to
// the on-screen piano, the start button starts the song, bars fall, and the PC keyboard plays
// the keys, scoring as a finger does.
#include <algorithm>

#include "DesktopAppFixture.h"
#include "app/desktop/KeyLabels.h"
#include "app/play/KeyboardMaker.h"
#include "engine/render/PngWriter.h"

namespace desktop_app_test {
namespace {

// Pixels of the falling bars' hand colours: right hand blue, left hand orange (lit or not).
int BarPixels(const engine::RasterImage& image) {
    int n = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const int r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
        const bool blue = b > 180 && r < 110 && g > 100;
        const bool orange = r > 190 && g > 80 && g < 200 && b < 90;
        if (blue || orange) ++n;
    }
    return n;
}

// The PC key (position name) that plays `note` at `octave`, or empty.
std::string PhysicalFor(const std::string& note, int octave) {
    PcKeyboardPiano::Mapping found{"", -1};
    for (const auto& m : PcKeyboardPiano::kLayout)
        if (PcKeyboardPiano::NoteName(octave, m.semitone) == note) found = m;
    return std::string(found.physical);
}

std::vector<std::string> MappedNotes(int octave) {
    std::vector<std::string> notes;
    for (const auto& m : PcKeyboardPiano::kLayout)
        if (auto n = PcKeyboardPiano::NoteName(octave, m.semitone); !n.empty()) notes.push_back(n);
    return notes;
}

TEST_F(DesktopAppTest, OpensOnTheDashboardAndShowsIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    StepFrames(3);
    // The page is drawn through the page camera: its background, not an empty black frame.
    const engine::RasterImage& frame = app_->Shell().LastFrame();
    ASSERT_FALSE(frame.Empty());
    EXPECT_EQ(frame.width, app_->Shell().Window().DrawableWidth());
    const size_t centre = (static_cast<size_t>(frame.height - 10) * frame.width + 10) * 4;
    EXPECT_GT(frame.rgba[centre] + frame.rgba[centre + 1] + frame.rgba[centre + 2], 0) << "the page's background, not black";
    ASSERT_NE(app_->Runtime().Find("Menu: Classics"), nullptr);
    // The engine's sounds stream to the live device (silent here), block after block.
    EXPECT_TRUE(app_->LiveAudio().RatesMatch());
    const uint64_t streamed = app_->LiveAudio().StreamEnd();
    StepFrames(3);
    EXPECT_GT(app_->LiveAudio().StreamEnd(), streamed);
    // No play scene: no overlay, no key labels, and PC keys touch nothing.
    EXPECT_EQ(app_->Runtime().Find("DesktopHud"), nullptr);
    PushKey(SDL_SCANCODE_Z, true);
    StepFrames(1);
    EXPECT_EQ(app_->Keyboard().Presses(), 0);
    EXPECT_EQ(app_->Input().touches().size(), 0u);
    PushKey(SDL_SCANCODE_Z, false);
    StepFrames(1);
}

TEST_F(DesktopAppTest, ClicksLeadToThePianoWhereTheSongStartsAndBarsFall) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(PlayOnScreenPiano());
    StepFrames(240);
    const auto shot = data_ / "play.png";
    ASSERT_TRUE(app_->Shell().SaveScreenshot(shot).Ok());
    engine::RasterImage shown;
    ASSERT_TRUE(app_->Shell().Window().ReadPixels(shown));
    EXPECT_GT(BarPixels(shown), 500) << "no falling bars in the window (see " << shot << ")";
    // The overlay shows the score, the keys show the PC keys that play them, and the mapping
    // has followed the view: most of its keys are on the screen.
    ASSERT_NE(app_->Runtime().Find("DesktopHud"), nullptr);
    const int octave = app_->Keyboard().Octave();
    const std::vector<std::string> mapped = MappedNotes(octave);
    EXPECT_EQ(app_->Labels().MappedCount(), static_cast<int>(mapped.size()));
    const OnScreenKeyPress::KeySet onKeys = OnScreenKeyPress::KeysOnScreen();
    const auto onScreen = std::count_if(mapped.begin(), mapped.end(), [&](const std::string& n) {
        return onKeys.test(static_cast<size_t>(engine::PianoSampleBank::KeyIndex(n)));
    });
    EXPECT_GE(2 * onScreen, static_cast<long>(mapped.size())) << "octave " << octave;
    ::Key* c = OnScreenKeyPress::KeyNamed(PcKeyboardPiano::NoteName(octave + 1, 0));
    ASSERT_TRUE(c && c->keyCanvasScript);
    EXPECT_EQ(c->keyCanvasScript->KeyName(), "Q");
    const std::string below = octave > 0 ? PcKeyboardPiano::NoteName(octave - 1, 0) : "C8";
    ::Key* unmapped = OnScreenKeyPress::KeyNamed(below);
    ASSERT_TRUE(unmapped && unmapped->keyCanvasScript);
    EXPECT_EQ(unmapped->keyCanvasScript->KeyName(), below) << "an unmapped key keeps its note name";
}

TEST_F(DesktopAppTest, APcKeyPressesItsKeyAndScoresWhenItsBarIsInTheZone) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(PlayOnScreenPiano());
    const std::string note = WaitForBarOn(
        [&](const std::string& n) { return !PhysicalFor(n, app_->Keyboard().Octave()).empty(); });
    ASSERT_FALSE(note.empty()) << "no bar of a mapped note reached the keyboard";
    const int octave = app_->Keyboard().Octave();
    ::Key* key = OnScreenKeyPress::KeyNamed(note);
    const SDL_Scancode scancode = SDL_GetScancodeFromName(PhysicalFor(note, octave).c_str());
    ASSERT_NE(scancode, SDL_SCANCODE_UNKNOWN) << note;

    const float before = Score();
    PushKey(scancode, true);
    StepFrames(3);
    EXPECT_TRUE(key->IsKeyPresed) << note;
    EXPECT_GT(Score(), before) << "pressing " << note << " with its bar in the zone scores";
    EXPECT_EQ(app_->Keyboard().Presses(), 1);
    // Auto-repeat of the held key is no new press.
    PushKey(scancode, true, true);
    StepFrames(2);
    EXPECT_EQ(app_->Keyboard().Presses(), 1);
    PushKey(scancode, false);
    StepFrames(3);
    EXPECT_FALSE(key->IsKeyPresed) << "the key comes up with the PC key";
}

TEST_F(DesktopAppTest, OctaveKeysMoveTheMappingAndItsLabels) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Before the song starts, so the view does not move the mapping meanwhile.
    ASSERT_NO_FATAL_FAILURE(OpenOnScreenPiano());
    struct Step {
        SDL_Scancode key;
        int octave;
        const char* labelledC;  // the note labelled "Z" then
    };
    const Step steps[] = {
        {SDL_SCANCODE_EQUALS, 4, "C4"}, {SDL_SCANCODE_PAGEUP, 5, "C5"},
        {SDL_SCANCODE_PAGEUP, 6, "C6"}, {SDL_SCANCODE_PAGEUP, 6, "C6"},
        {SDL_SCANCODE_MINUS, 5, "C5"},  {SDL_SCANCODE_PAGEDOWN, 4, "C4"},
    };
    for (const Step& s : steps) {
        PushKey(s.key, true);
        PushKey(s.key, false);
        StepFrames(2);
        EXPECT_EQ(app_->Keyboard().Octave(), s.octave);
        ::Key* k = OnScreenKeyPress::KeyNamed(s.labelledC);
        ASSERT_TRUE(k && k->keyCanvasScript);
        EXPECT_EQ(k->keyCanvasScript->KeyName(), "Z") << s.labelledC;
    }
    EXPECT_EQ(OnScreenKeyPress::KeyNamed("C3")->keyCanvasScript->KeyName(), "C3");
}

TEST_F(DesktopAppTest, ClosingTheWindowSavesTheSettings) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenDashboard());
    app_->Settings().SetString("DesktopTestKey", "kept");
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = app_->Shell().Window().Id();
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(app_->Run(), 0);
    EXPECT_TRUE(app_->Shell().Finished());
    app_.reset();
    engine::SettingsStore reread;
    ASSERT_TRUE(reread.Open(engine::DataDirectory::SettingsFile()).ok);
    EXPECT_EQ(reread.GetString("DesktopTestKey"), "kept");
}

}  // namespace
}  // namespace desktop_app_test

#pragma once
// Where the results popup's buttons lead: "Replay" plays the song again from its count-in,
// "Play next" fetches the next song of the song's dashboard row (or the first of the next
// row) and plays it in the same play scene, "Main menu" goes back to the dashboard page the
// song was chosen on. A song brought in by "Play next" starts by itself once its bars are
// built.
#include <string>
#include <vector>

#include "app/core/session/PianoSong.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class ResultsNavigation : public engine::Component {
public:
    // Scene settings: the play's start control, the dashboard's rows (categories, in page
    // order) and the play scene loaded for the next song.
    engine::Ref<engine::Button> startControl;
    std::vector<std::string> rowCategories;
    std::string playScene;

    // Set when the next song's scene is loading; the scene that finds it set starts its song.
    static inline bool startOnArrival = false;

    void Update() override;

    void Replay();
    void PlayNext();
    void MainMenu();

    // The song after `current` in the rows' order (the first of the next row after a row's
    // last, the very first after the last row); null when there is none.
    [[nodiscard]] static const Joystick::PianoSong* NextSong(const std::vector<Joystick::PianoSong>& songs,
                                                            const std::vector<std::string>& rows,
                                                            const std::string& current);

private:
    void Arrived(const std::string& link);
    bool requested_ = false;
};

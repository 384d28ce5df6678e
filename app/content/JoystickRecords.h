#pragma once
// Plain records of the remote-configuration client: the request body, a stored answer, what a
// request reports to its caller, and the song list as the JSON mapper fills it.
#include <functional>
#include <string>
#include <vector>

#include "app/core/session/PianoSong.h"

namespace Joystick {

// The request's parameters; the service takes none, so it is written as an empty object.
struct JoystickBodyParams {
    template <class V>
    void Fields(V&) {}
};

// Body of every configuration request: {"u": <device id>, "p": {}}.
struct JoystickBody {
    std::string u;
    JoystickBodyParams p;

    template <class V>
    void Fields(V& v) {
        v("u", u);
        v("p", p);
    }
};

// One successful answer. URL holds the remote configuration name that was asked for.
struct Payloads {
    std::string URL;
    std::string PAYLOADDATA;
};

// What a request reports to its caller.
//   success: Config, Success = true, Payload
//   failure: Config, Error, IsRecall (true: the caller may ask again); URL on the final failure
struct CallBack {
    std::string URL;
    bool IsRecall = false;
    std::string Config;
    std::string Error;
    bool Success = false;
    Payloads Payload;
};

// A request's success or error callback; an empty function means "not given".
using CallBackFn = std::function<void(const CallBack&)>;

// The song list answer's data: {"songs": [entry, ...]}.
struct SongsDataModel {
    std::vector<PianoSong> songs;

    template <class V>
    void Fields(V& v) {
        v("songs", songs);
    }
};

// The whole song list answer: {"data": {"songs": [...]}}; other members are ignored.
struct SongsModel {
    SongsDataModel data;

    template <class V>
    void Fields(V& v) {
        v("data", data);
    }
};

}  // namespace Joystick

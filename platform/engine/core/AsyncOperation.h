#pragma once
// A scene load in progress. The scene replaces the current one at the start of a frame once
// it is ready and `allowSceneActivation` is set; a later load request supersedes this one, which
// then ends without activating.
namespace engine {

class AsyncOperation {
public:
    bool allowSceneActivation = true;

    // 0.9 while held back (ready, waiting for activation), 1 once done.
    [[nodiscard]] float progress() const { return done_ ? 1.0f : 0.9f; }
    [[nodiscard]] bool isDone() const { return done_; }
    // True when a later load took over before this one activated.
    [[nodiscard]] bool superseded() const { return superseded_; }
    [[nodiscard]] int sceneIndex() const { return sceneIndex_; }

private:
    friend class Runtime;
    explicit AsyncOperation(int sceneIndex) : sceneIndex_(sceneIndex) {}
    int sceneIndex_;
    bool done_ = false;
    bool superseded_ = false;
};

}  // namespace engine

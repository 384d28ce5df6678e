#pragma once
// Progress bar of the point-cloud scan: animates its fill towards loadValue / max.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class MusicNoteLoader : public engine::Component {
public:
    static inline engine::Ref<MusicNoteLoader> instance;

    engine::Ref<engine::Image> loaderImg;
    float max = 0;
    float loadValue = 0;

    void Start() override;
    void UpdateLoader(float val);
    [[nodiscard]] bool FillCompleted() const;

private:
    engine::Task FillLoader();
};

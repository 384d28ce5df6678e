#include "app/play/SettingsControl.h"

#include "app/core/session/SingleInstance.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

void SettingsControl::Awake() { ClaimInstance(instance, this); }

void SettingsControl::defaultSettings() {
    if (useOnce) return;
    // The hand, sound and video switches come with the in-play menu; until then the defaults
    // count as applied, so a later music start does not apply them again.
    useOnce = true;
}

void SettingsControl::TrainingScreenRatio() {
    engine::Log::Info("SettingsControl : training screen ratio");
    ytPosition = {JoystickConfigs::yt_Scale_X, JoystickConfigs::yt_Scale_Y, JoystickConfigs::yt_Scale_Z};
    ytSize = JoystickConfigs::yt_Size;
    if (YT_CanvasScreen) {
        engine::Transform& t = YT_CanvasScreen->transform();
        t.localScale = t.localScale * ytSize;
        t.localPosition = ytPosition;
    }
    // One step of the fade-in, at the moment of the call.
    if (mat) {
        engine::Color c = mat->GetColor(kScreenColour);
        c.a += 8 * engine::Time::deltaTime;
        mat->SetColor(kScreenColour, c);
    }
}
